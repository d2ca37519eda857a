/*
 * Checks how the running main window reshapes the form, each test building a fresh WindowFixture
 * from ui/uifixture.h. The window is constructed from the fixture's device and seam, and the tests
 * observe its startup state, texts, menus, curve markers, title-strip dragging and the frame sent
 * on close. Several startup values differ from the form's defaults, which shows that the window
 * rewrites them during construction. The last test drives the fixture online and compares the
 * bytes the device received.
 */
#include <QtTest>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include "curve/dragpushbutton.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startsIdleOfflineWithChannel1();
    void startupTexts_data();
    void startupTexts();
    void menusExistWithTheirEntries();
    void markersArePlacedFromTheImage();
    void flatChannelCurveLiesAt143();
    void windowDragsOnlyByTopStrip_data();
    void windowDragsOnlyByTopStrip();
    void closeNotifiesOnlyAConnectedDevice();
};

void TstMainWindow::startsIdleOfflineWithChannel1()
{
    WindowFixture f;
    Veltrano window(f.device, f.seam);
    MainForm &ui = window.form();
    // The link timer is already running right after construction, with no call to show().
    QVERIFY(window.linkTimerRunning());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(ui.TickBar->isHidden());
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.Password_Lable, ui.Edit_Password, ui.label_17, ui.label_18, ui.label_19, ui.label_15, ui.BT_INPUT_HI,
             ui.BT_INPUT_LOW, ui.BT_INPUT_BT, ui.BT_INPUT_COAX, ui.BT_HPF_FREQ_UP, ui.BT_LPF_FREQ_DOWN})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(!ui.BT_INPUT_OPT->isHidden());
    QVERIFY(!ui.BT_CONNECT->isEnabled());
    QCOMPARE(ui.BT_CONNECT->text(), QStringLiteral("已断开"));
    // The channel frame is moved from its form position at x 905 to x 4, 181 wide, while channel
    // index 0 is selected.
    QCOMPARE(ui.CH_Frame->geometry(), QRect(4, 469, 181, 213));
    QCOMPARE(window.selection().currentChannel, uint8_t(0));
    // The selected channel button uses the light background 204, 204, 204, and the others keep the
    // dark 72, 72, 73.
    QVERIFY(ui.channel[0].select->styleSheet().contains("rgb(204, 204, 204)"));
    QVERIFY(ui.channel[1].select->styleSheet().contains("rgb(72, 72, 73)"));
    QVERIFY(ui.BT_PEQ->styleSheet().contains("rgb(204, 204, 204)"));
    QVERIFY(ui.BT_INPUT_LOW->styleSheet().contains("rgb(204, 204, 204)"));
    QVERIFY(window.WindowReady);
    QVERIFY(!window.ResetPending);
    QCOMPARE(window.link().connectState(), uint8_t(0));
    // The parameter image equals a default-constructed one, so nothing has been loaded from a
    // device.
    QVERIFY(window.image() == ParameterImage());
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(ui.channel[ch].volumeSlider->value(), 600);
    QCOMPARE(ui.Slider_Total_Bar->value(), 600);
}

void TstMainWindow::startupTexts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    // Each row checks a text the window sets, which replaces the form's value. For example, band
    // 12's label becomes 12 instead of 31, and delays use cm instead of ms.
    QTest::newRow("volume CH1") << "Edit_CHVol_1"
                                << "0.0dB";
    QTest::newRow("delay CH1") << "Edit_CHDelay_1"
                               << "0cm";
    QTest::newRow("delay CH6") << "Edit_CHDelay_6"
                               << "0cm";
    QTest::newRow("band 1 frequency") << "Edit_EQ_Freq_1"
                                      << "20";
    QTest::newRow("band 18 frequency") << "Edit_EQ_Freq_18"
                                       << "1000";
    QTest::newRow("band 31 frequency") << "Edit_EQ_Freq_31"
                                       << "20000";
    QTest::newRow("band 7 Q") << "Edit_EQ_Q_7"
                              << "3.0";
    QTest::newRow("band 7 gain") << "Edit_EQ_Gain_7"
                                 << "0.0";
    QTest::newRow("band 12 label") << "Edit_Label_12"
                                   << "12";
    QTest::newRow("high-pass frequency") << "Edit_HPF_Freq"
                                         << "20";
    QTest::newRow("low-pass frequency") << "Edit_LPF_Freq"
                                        << "20000";
    QTest::newRow("high-pass type") << "BT_HPF_TYPE"
                                    << "巴特沃斯";
    QTest::newRow("high-pass slope") << "BT_HPF_SLOPE"
                                     << "关闭";
    QTest::newRow("low-pass slope") << "BT_LPF_SLOPE"
                                    << "关闭";
    QTest::newRow("role CH1") << "BT_CH_NAME_1"
                              << "前左全频";
    QTest::newRow("role CH6") << "BT_CH_NAME_6"
                              << "单通道超低";
    QTest::newRow("phase") << "BT_Phase_3"
                           << "正相";
    QTest::newRow("unit") << "BT_Unit"
                          << "cm";
}

void TstMainWindow::startupTexts()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    // A new fixture per row, so the rows do not share window state.
    WindowFixture f;
    QObject *w = f.window->findChild<QObject *>(objectName);
    QVERIFY2(w, qPrintable(objectName));
    QCOMPARE(w->property("text").toString(), text);
}

void TstMainWindow::menusExistWithTheirEntries()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    // The option and scene buttons must carry exactly the menus the window exposes.
    QCOMPARE(f.ui().BT_OPTION->menu(), w.optionMenu);
    QCOMPARE(f.ui().BT_SENCE->menu(), w.sceneMenu);
    QStringList visible;
    // Only visible actions are collected; the password entry exists but is hidden, as checked
    // below.
    for (QAction *a : w.optionMenu->actions())
        if (a->isVisible())
            visible << a->text();
    // One entry has empty text, and its position in the list is fixed.
    QCOMPARE(visible, (QStringList{"噪声门", "关于本机", "系统复位", "机器固件升级", "中文", "English", "", "响应分析",
                                   "撤销", "重做", "A/B 对比"}));
    QVERIFY(!w.passwordEntry->isVisible());
    QCOMPARE(w.passwordEntry->text(), QStringLiteral("设定联机密码"));
    QVERIFY(w.noiseGateEntry[0]->isChecked());
    QCOMPARE(w.noiseGateEntry[0]->text(), QStringLiteral("关闭"));
    QCOMPARE(w.noiseGateEntry[6]->text(), QStringLiteral("6级"));
    QCOMPARE(w.sceneEntry[0]->text(), QStringLiteral("机器场景管理"));
    QCOMPARE(w.sceneEntry[4]->text(), QStringLiteral("加载电脑的全部场景"));
    QCOMPARE(w.highPassMenus.slopeEntry[3]->text(), QStringLiteral("-24dB/Oct"));
    QCOMPARE(w.highPassMenus.slopeEntry[8]->text(), QStringLiteral("关闭"));
    QCOMPARE(w.lowPassMenus.typeEntry[1]->text(), QStringLiteral("宁克"));
    QCOMPARE(f.ui().BT_Unit->menu(), w.unitMenu);
    // Every channel's role button gets its own menu with the same top level and submenus.
    for (int ch = 0; ch < kChannels; ++ch) {
        QCOMPARE(f.ui().channel[ch].role->menu(), w.roleMenus[ch].menu);
        QStringList top;
        for (QAction *a : w.roleMenus[ch].menu->actions())
            top << a->text();
        QCOMPARE(top, (QStringList{"前左", "前右", "后左", "后右", "中置", "超低", "关闭"}));
        QStringList frontLeft;
        for (QAction *a : w.roleMenus[ch].groups[0]->actions())
            frontLeft << a->text();
        QCOMPARE(frontLeft, (QStringList{"全频", "高频", "中频", "低频"}));
        // The flat entry index 19 must exist and carry the same text that startupTexts expects for
        // channel 6.
        QCOMPARE(w.roleMenus[ch].entry[19]->text(), QStringLiteral("单通道超低"));
    }
}

void TstMainWindow::markersArePlacedFromTheImage()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    // Markers are 11 by 11 and centred on the gain row: top = GainToY(120) - 5, where 120 is the
    // midpoint of the 0 to 240 gain range.
    QCOMPARE(w.bandMarker[0]->geometry(), QRect(FrequencyToX(20), GainToY(120) - 5, 11, 11));
    QCOMPARE(w.bandMarker[17]->geometry(), QRect(631, GainToY(120) - 5, 11, 11));
    // The band label sits 20 pixels above the gain row at the same x as its marker, 631 for band
    // 18.
    QCOMPARE(f.ui().band[17].label->geometry(), QRect(631, GainToY(120) - 20, 18, 18));
    QCOMPARE(w.highPassMarker->geometry(), QRect(36, 148, 16, 16));
    QCOMPARE(w.lowPassMarker->geometry(), QRect(1086, 148, 16, 16));
    // Each crossover line starts 4 pixels right of its marker's left edge: 36 + 4 = 40 and 1086 +
    // 4 = 1090.
    QCOMPARE(w.curves().highPassLine().x1(), 40);
    QCOMPARE(w.curves().lowPassLine().x1(), 1090);
}

void TstMainWindow::flatChannelCurveLiesAt143()
{
    WindowFixture f;
    const QPoint *points = f.window->curves().points(0);
    // Every grid point of channel index 0's curve lies at y 143 when the response is flat.
    for (int i = 0; i < kGridPoints; ++i)
        QCOMPARE(points[i].y(), 143);
    QCOMPARE(f.window->curves().points(3)[64].y(), 144);  // never computed yet
}

void TstMainWindow::windowDragsOnlyByTopStrip_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    // Presses at y 49 and above the strip start a drag; y 50 and below do not, so the strip covers
    // y 0 to 49.
    QTest::newRow("title strip") << 20 << true;
    QTest::newRow("just inside") << 49 << true;
    QTest::newRow("below the strip") << 50 << false;
    QTest::newRow("curve area") << 120 << false;
}

void TstMainWindow::windowDragsOnlyByTopStrip()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    WindowFixture f;
    Veltrano &w = *f.window;
    w.move(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();
    const QPoint local(600, pressY);
    // The global position is computed before the move, so the press and the move use the same
    // window origin.
    QMouseEvent press(QEvent::MouseButtonPress, local, w.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent is synchronous, so the window has handled the press before the move is sent.
    QApplication::sendEvent(&w, &press);
    // The cursor moves 30 px right and 1 px up; the window follows under it.
    const QPoint to(local.x() + 30, pressY - 1);
    QMouseEvent move(QEvent::MouseMove, to, w.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    // The window moves only for presses inside the strip.
    QCOMPARE(w.pos() != start, moves);
    if (moves)
        QCOMPARE(w.pos(), start + QPoint(30, -1));
}

void TstMainWindow::closeNotifiesOnlyAConnectedDevice()
{
    WindowFixture f;
    // Called directly while offline; no frame may reach the device.
    f.window->on_BT_CLOSE_clicked();
    QVERIFY(f.device.receivedFrames().empty());

    QVERIFY(f.goOnline());
    QTest::mouseClick(f.ui().BT_CLOSE, Qt::LeftButton);
    // Once online, a real click sends exactly one frame, and the list comparison also rejects any
    // extra frame.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 c1 01")});
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
