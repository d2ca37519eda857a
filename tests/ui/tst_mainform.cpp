/*
 * Checks the static layout that the form's setupUi builds on a plain widget, before any window
 * logic runs. setupUi is called once in initTestCase, and every later test only reads the shared
 * host and form. The data-driven tests use each row's tag as the object name to look up, so a tag
 * must match a widget's objectName exactly. Together the tests pin geometry, class, text, fonts,
 * slider ranges, focus, sibling order, style sheets, the style helpers in korv::style, the
 * embedded images and the embedded toolkit configuration.
 */
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "curve/dragpushbutton.h"
#include "forms/mainform.h"
#include "forms/styles.h"

using korv::MainForm;

// The form built once on a bare widget, checked against its inventory.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so all tests see the same fully built form and none of
    // them changes it.
    void initTestCase();

    void window();
    // Each row is keyed by object name, and child() resolves the name through host.
    void widgets_data();
    void widgets();
    // Pairs each named form member with its spelled-out name, so a member wired to the wrong
    // widget is caught.
    void membersCarryTheirNames();
    // Counts the direct children of host; any widget added or removed by the form changes the
    // expected total.
    void objectNamesAreUnique();
    // Walks the band, channel and scale arrays so that index i maps to widget number i + 1.
    void familiesInOrder();
    void fonts_data();
    void fonts();
    void sliders_data();
    void sliders();
    void fieldSettings();
    void focusPolicies();
    // Separator lines are progress bars that are full and two pixels thick.
    void gridLines();
    // Relies on sibling order in host.children(), which decides which widgets paint on top.
    void stacking();

    // Every selector in a widget's sheet must name that widget's own class and objectName.
    void sheetsSelectTheirOwnWidget();
    void sheetDetails_data();
    void sheetDetails();
    void styleStrings_data();
    void styleStrings();

    // Collects every url(...) from the sheets, including marker styles that no form widget
    // carries.
    void referencedImagesExist();
    void images_data();
    void images();
    void toolkitConfiguration();

private:
    // Searches recursively below host and returns null when no widget has that name, so each
    // caller checks the result first.
    QWidget *child(const QString &name) const { return host.findChild<QWidget *>(name); }

    // Owns every widget that setupUi creates; form only keeps pointers into these children.
    QWidget host;
    // Filled in by setupUi(&host) in initTestCase, and read directly by the tests that need typed
    // members or families.
    MainForm form;
};

void TestMainForm::initTestCase()
{
    // Builds the whole widget tree under host. Every test depends on this call having run.
    form.setupUi(&host);
}

void TestMainForm::window()
{
    QCOMPARE(host.objectName(), QStringLiteral("Veltrano"));
    // Equal minimum and maximum sizes fix the window at 1260 by 686, so the absolute geometries
    // below stay valid.
    QCOMPARE(host.minimumSize(), QSize(1260, 686));
    QCOMPARE(host.maximumSize(), QSize(1260, 686));
    QCOMPARE(host.styleSheet(), QStringLiteral("#Veltrano\n{\nbackground-color: rgb(57, 57, 57);\n\tborder: 4px "
                                               "solid rgb(150, 150, 150);\n}"));
}

void TestMainForm::widgets_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    // A null QString skips the text check, while an empty but non-null "" asserts that the
    // widget's text really is empty.
    QTest::addColumn<QString>("text");  // null: the widget shows no text of its own

    // Default-constructed, so it is null, unlike "", and marks rows whose text is not compared.
    const QString none;
    // The row name doubles as the object name that widgets() looks up.
    auto row = [](const char *name, const char *cls, QRect geometry, const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(cls) << geometry << text;
    };

    // equaliser columns: first, inner and last band of every kind
    row("Edit_EQ_Freq_1", "QLineEdit", {36, 280, 35, 16}, "20000");
    // Column x for band 31 is 36 + 34 * 30 = 1056, which matches the spacing that familiesInOrder
    // checks.
    row("Edit_EQ_Freq_31", "QLineEdit", {1056, 280, 35, 16}, "20000");
    row("Edit_EQ_Q_16", "QLineEdit", {546, 298, 35, 16}, "3.0");
    row("Edit_EQ_Gain_31", "QLineEdit", {1056, 316, 35, 16}, "0.0");
    row("Slider_EQ_Gain_Bar_1", "QSlider", {42, 340, 18, 101}, none);
    row("Slider_EQ_Gain_Bar_19", "QSlider", {655, 340, 18, 101}, none);
    row("Slider_EQ_Gain_Bar_31", "QSlider", {1064, 340, 18, 101}, none);
    // LED buttons are expected to have empty text, not just unchecked text.
    row("BT_LED_1", "QPushButton", {44, 446, 15, 15}, "");
    row("BT_LED_24", "QPushButton", {828, 446, 15, 15}, "");
    row("BT_LED_31", "QPushButton", {1066, 446, 15, 15}, "");
    row("Edit_Label_1", "QLineEdit", {74, 186, 18, 18}, "31");
    row("Edit_Label_7", "QLineEdit", {228, 184, 18, 18}, "31");
    row("Edit_Label_16", "QLineEdit", {444, 190, 18, 18}, "31");
    row("Edit_Label_21", "QLineEdit", {576, 188, 18, 18}, "31");
    row("Edit_Label_31", "QLineEdit", {814, 192, 18, 18}, "31");
    row("label_9", "QLabel", {6, 280, 30, 16}, "频率");
    row("label_10", "QLabel", {6, 298, 30, 16}, "Q 值");
    row("label_11", "QLabel", {6, 318, 30, 16}, "增益");

    // channel strips
    row("BT_CH1", "QPushButton", {64, 470, 52, 18}, "CH1");
    row("BT_CH6", "QPushButton", {970, 470, 52, 18}, "CH6");
    row("BT_CH_NAME_1", "QPushButton", {40, 492, 98, 19}, "前左全频");
    row("BT_CH_NAME_2", "QPushButton", {217, 492, 101, 19}, "前右全频");
    row("BT_CH_NAME_5", "QPushButton", {759, 492, 101, 19}, "中置");
    row("BT_CH_NAME_6", "QPushButton", {944, 492, 101, 19}, "单超低");
    row("Edit_CHVol_4", "QLineEdit", {584, 514, 48, 16}, "0.0dB");
    row("Slider_CHVol_Bar_4", "QSlider", {590, 538, 18, 140}, none);
    row("BT_Phase_3", "QPushButton", {476, 538, 52, 24}, "正相");
    row("BT_Mute_5", "QPushButton", {840, 576, 52, 24}, "静音");
    row("BT_Sync_A011", "QPushButton", {116, 614, 52, 24}, "同步");
    row("BT_Sync_A061", "QPushButton", {1018, 614, 52, 24}, "同步");
    row("Edit_CHDelay_1", "QLineEdit", {116, 664, 52, 16}, "0ms");
    row("Edit_CHDelay_6", "QLineEdit", {1020, 664, 52, 16}, "0ms");
    // Its form position is on the right; the running window moves it, as tst_mainwindow shows.
    row("CH_Frame", "QFrame", {905, 469, 192, 213}, none);

    // right-hand panel and master section
    row("label", "QLabel", {1160, 56, 95, 16}, "高通滤波器");
    row("label_3", "QLabel", {1106, 80, 37, 16}, "类型");
    row("label_4", "QLabel", {1106, 106, 37, 16}, "频率");
    row("label_5", "QLabel", {1106, 132, 37, 16}, "斜率");
    row("BT_HPF_TYPE", "QPushButton", {1150, 80, 100, 17}, "巴特沃斯");
    row("Edit_HPF_Freq", "QLineEdit", {1150, 106, 100, 16}, "20");
    row("BT_HPF_FREQ_UP", "QPushButton", {1276, 108, 7, 6}, "");
    row("BT_HPF_FREQ_DOWN", "QPushButton", {1276, 115, 7, 6}, "");
    row("BT_HPF_SLOPE", "QPushButton", {1150, 134, 100, 17}, "关闭");
    row("label_12", "QLabel", {1160, 166, 95, 16}, "低通滤波器");
    row("label_7", "QLabel", {1106, 192, 37, 16}, "类型");
    row("label_6", "QLabel", {1106, 218, 37, 16}, "频率");
    row("label_8", "QLabel", {1106, 244, 37, 16}, "斜率");
    row("BT_LPF_TYPE", "QPushButton", {1150, 190, 100, 17}, "巴特沃斯");
    row("Edit_LPF_Freq", "QLineEdit", {1150, 216, 100, 16}, "20000");
    row("BT_LPF_FREQ_UP", "QPushButton", {1276, 210, 7, 6}, "");
    row("BT_LPF_FREQ_DOWN", "QPushButton", {1276, 217, 7, 6}, "");
    row("BT_LPF_SLOPE", "QPushButton", {1150, 244, 100, 17}, "关闭");
    row("BT_PEQ", "QPushButton", {1100, 280, 71, 24}, "参量均衡");
    row("BT_GEQ", "QPushButton", {1178, 280, 71, 24}, "图示均衡");
    row("BT_EQ_BYPASS", "QPushButton", {1100, 330, 71, 24}, "直通均衡");
    row("BT_EQ_RESET", "QPushButton", {1178, 330, 71, 24}, "重置均衡");
    row("BT_MATRIX", "QPushButton", {1100, 380, 71, 24}, "音源设置");
    row("BT_LINK", "QPushButton", {1178, 380, 71, 24}, "左右联调");
    row("label_13", "QLabel", {1110, 442, 65, 27}, "延时单位");
    row("BT_Unit", "QPushButton", {1184, 444, 71, 19}, "cm");
    row("label_16", "QLabel", {1126, 476, 95, 16}, "      总音量");
    row("Edit_Total", "QLineEdit", {1140, 514, 57, 19}, "0.0dB");
    row("Slider_Total_Bar", "QSlider", {1158, 538, 18, 140}, none);
    row("BT_MainMute", "QPushButton", {1188, 648, 52, 24}, "总静音");
    row("BT_INPUT_HI", "QPushButton", {1088, 540, 71, 24}, "高电平");
    row("BT_INPUT_LOW", "QPushButton", {866, 120, 71, 24}, "低电平");
    row("BT_INPUT_BT", "QPushButton", {954, 146, 71, 24}, "蓝牙");
    row("BT_INPUT_COAX", "QPushButton", {1090, 606, 71, 24}, "同轴");
    row("BT_INPUT_OPT", "QPushButton", {1274, 382, 71, 24}, "光纤");

    // title bar and curve area
    row("label_14", "QLabel", {8, 12, 156, 28}, "");
    row("label_2", "QLabel", {184, 16, 121, 25}, "Korvelonia");
    row("BT_SENCE", "QPushButton", {308, 18, 81, 22}, "  场景");
    row("BT_OPTION", "QPushButton", {404, 18, 81, 22}, "  选项");
    row("BT_CONNECT", "QPushButton", {502, 18, 81, 22}, "已断开");
    row("TickBar", "QProgressBar", {740, 34, 355, 10}, none);
    row("BT_MIN", "QPushButton", {1190, 12, 27, 27}, "");
    row("BT_CLOSE", "QPushButton", {1220, 12, 27, 27}, "");
    row("checkBox", "QCheckBox", {42, 256, 75, 16}, "CH1曲线");
    row("checkBox_3", "QCheckBox", {182, 256, 75, 16}, "CH3曲线");
    row("checkBox_6", "QCheckBox", {392, 256, 75, 16}, "CH6曲线");
    row("label_15", "QLabel", {524, 72, 205, 75}, "    直通");
    row("Edit_L_1", "QLineEdit", {2, 48, 31, 18}, "+20");
    row("Edit_L_3", "QLineEdit", {2, 228, 31, 18}, "-20");
    row("Edit_L_4", "QLineEdit", {32, 238, 31, 18}, "20");
    row("Edit_L_9", "QLineEdit", {724, 238, 31, 18}, "2k");
    row("Edit_L_12", "QLineEdit", {1066, 238, 31, 18}, "20k");
    row("Edit_L_13", "QLineEdit", {6, 336, 31, 18}, "+20");
    row("Edit_L_15", "QLineEdit", {6, 424, 31, 18}, "-20");

    // grid and separator lines
    row("progressBar", "QProgressBar", {4, 50, 1255, 2}, none);
    row("progressBar_4", "QProgressBar", {1096, 50, 2, 420}, none);
    row("progressBar_9", "QProgressBar", {904, 468, 2, 212}, none);
    row("progressBar_10", "QProgressBar", {1096, 470, 2, 212}, none);
    row("progressBar_18", "QProgressBar", {36, 52, 2, 220}, none);
    row("progressBar_28", "QProgressBar", {36, 98, 1060, 2}, none);
    row("progressBar_20", "QProgressBar", {38, 142, 1060, 2}, none);
    row("progressBar_27", "QProgressBar", {980, 50, 2, 190}, none);
    row("progressBar_16", "QProgressBar", {1258, 340, 160, 2}, none);

    // password overlay
    row("Password_Lable", "QLabel", {1250, 55, 1252, 632}, "");
    row("Edit_Password", "QLineEdit", {550, 262, 103, 27}, "********");
    row("label_17", "QLabel", {440, 260, 101, 25}, "请输入密码:");
    row("label_18", "QLabel", {442, 306, 387, 25}, "提示：请输入8位密码，然后按回车进行联机。");
}

void TestMainForm::widgets()
{
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // The data tag is the object name, so a row naming an absent widget fails at QVERIFY instead
    // of crashing.
    const QWidget *w = child(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // Uses the exact runtime class name, so a subclass or a different widget type fails.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->geometry(), geometry);
    // The text is read through the "text" property so that labels, edits, buttons and check boxes
    // share one path.
    if (!text.isNull())
        QCOMPARE(w->property("text").toString(), text);
}

void TestMainForm::membersCarryTheirNames()
{
// Stringifies the member name, so each pair holds both the pointer and the name it should carry.
#define MEMBER(m) qMakePair(static_cast<QWidget *>(form.m), QStringLiteral(#m))
    const QList<QPair<QWidget *, QString>> members = {
        MEMBER(label),          MEMBER(label_2),          MEMBER(label_3),
        MEMBER(label_4),        MEMBER(label_5),          MEMBER(label_6),
        MEMBER(label_7),        MEMBER(label_8),          MEMBER(label_9),
        MEMBER(label_10),       MEMBER(label_11),         MEMBER(label_12),
        MEMBER(label_13),       MEMBER(label_14),         MEMBER(label_15),
        MEMBER(label_16),       MEMBER(label_17),         MEMBER(label_18),
        MEMBER(label_19),       MEMBER(Password_Lable),   MEMBER(BT_SENCE),
        MEMBER(BT_OPTION),      MEMBER(BT_CONNECT),       MEMBER(BT_MIN),
        MEMBER(BT_CLOSE),       MEMBER(BT_PEQ),           MEMBER(BT_GEQ),
        MEMBER(BT_EQ_BYPASS),   MEMBER(BT_EQ_RESET),      MEMBER(BT_MATRIX),
        MEMBER(BT_LINK),        MEMBER(BT_Unit),          MEMBER(BT_MainMute),
        MEMBER(BT_HPF_TYPE),    MEMBER(BT_HPF_SLOPE),     MEMBER(BT_LPF_TYPE),
        MEMBER(BT_LPF_SLOPE),   MEMBER(BT_HPF_FREQ_UP),   MEMBER(BT_HPF_FREQ_DOWN),
        MEMBER(BT_LPF_FREQ_UP), MEMBER(BT_LPF_FREQ_DOWN), MEMBER(BT_INPUT_HI),
        MEMBER(BT_INPUT_LOW),   MEMBER(BT_INPUT_BT),      MEMBER(BT_INPUT_COAX),
        MEMBER(BT_INPUT_OPT),   MEMBER(Edit_HPF_Freq),    MEMBER(Edit_LPF_Freq),
        MEMBER(Edit_Total),     MEMBER(Edit_Password),    MEMBER(Slider_Total_Bar),
        MEMBER(TickBar),        MEMBER(CH_Frame),
    };
#undef MEMBER
    for (const auto &m : members) {
        // Checks null first, so an unset member reports its name instead of crashing on
        // objectName().
        QVERIFY2(m.first, qPrintable(m.second));
        QCOMPARE(m.first->objectName(), m.second);
        // Requires host as the direct parent, not a nested container.
        QCOMPARE(m.first->parentWidget(), &host);
    }
}

void TestMainForm::objectNamesAreUnique()
{
    QSet<QString> seen;
    // Only direct children are counted; widgets nested inside them are not.
    const auto all = host.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *w : all) {
        // An empty name would make widgets unreachable by child() and would defeat the uniqueness
        // check.
        QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
        QVERIFY2(!seen.contains(w->objectName()), qPrintable(w->objectName()));
        seen.insert(w->objectName());
    }
    // 53 singletons, 6 x 31 band widgets, 8 x 6 strip widgets, 6 check boxes, 15 scale captions, 27 lines
    QCOMPARE(all.size(), 53 + 6 * 31 + 8 * 6 + 6 + 15 + 27);
}

void TestMainForm::familiesInOrder()
{
    // Index i holds band number i + 1. For example, i = 0 gives the names ending in _1 and x = 36.
    for (int i = 0; i < MainForm::kBands; ++i) {
        const MainForm::BandWidgets &b = form.band[i];
        const QString n = QString::number(i + 1);
        QCOMPARE(b.freq->objectName(), "Edit_EQ_Freq_" + n);
        QCOMPARE(b.q->objectName(), "Edit_EQ_Q_" + n);
        QCOMPARE(b.gain->objectName(), "Edit_EQ_Gain_" + n);
        QCOMPARE(b.gainSlider->objectName(), "Slider_EQ_Gain_Bar_" + n);
        QCOMPARE(b.led->objectName(), "BT_LED_" + n);
        QCOMPARE(b.label->objectName(), "Edit_Label_" + n);
        // one column per band, 34 pixels apart
        QCOMPARE(b.freq->x(), 36 + 34 * i);
        QCOMPARE(b.gain->x(), b.freq->x());
    }
    for (int c = 0; c < MainForm::kChannels; ++c) {
        const MainForm::ChannelWidgets &ch = form.channel[c];
        const QString n = QString::number(c + 1);
        QCOMPARE(ch.select->objectName(), "BT_CH" + n);
        QCOMPARE(ch.role->objectName(), "BT_CH_NAME_" + n);
        QCOMPARE(ch.phase->objectName(), "BT_Phase_" + n);
        QCOMPARE(ch.mute->objectName(), "BT_Mute_" + n);
        // Sync names embed the channel number in the middle. For example, c = 0 gives BT_Sync_A011
        // and c = 5 gives BT_Sync_A061.
        QCOMPARE(ch.sync->objectName(), "BT_Sync_A0" + n + "1");
        QCOMPARE(ch.volume->objectName(), "Edit_CHVol_" + n);
        QCOMPARE(ch.delay->objectName(), "Edit_CHDelay_" + n);
        QCOMPARE(ch.volumeSlider->objectName(), "Slider_CHVol_Bar_" + n);
        // The first curve check box has no numeric suffix, so channel 1 is special-cased.
        QCOMPARE(form.curveCheck[c]->objectName(), c == 0 ? QStringLiteral("checkBox") : "checkBox_" + n);
        // phase, mute and sync stack in one column
        QCOMPARE(ch.mute->x(), ch.phase->x());
        QCOMPARE(ch.sync->x(), ch.phase->x());
    }
    // Scale captions are numbered from 1 in array order, Edit_L_1 upward.
    for (int i = 0; i < int(form.scale.size()); ++i)
        QCOMPARE(form.scale[i]->objectName(), "Edit_L_" + QString::number(i + 1));
}

void TestMainForm::fonts_data()
{
    // An empty family is compared with the host's family, which the widget inherits when the form
    // sets none.
    QTest::addColumn<QString>("family");  // empty: the default family
    QTest::addColumn<int>("pointSize");

    const QString yahei = QStringLiteral("微软雅黑");
    const QString arial = QStringLiteral("Arial");
    QTest::newRow("Edit_EQ_Freq_1") << QString() << 8;
    QTest::newRow("Edit_EQ_Q_17") << QString() << 8;
    QTest::newRow("Edit_EQ_Gain_31") << QString() << 8;
    QTest::newRow("Edit_Label_5") << arial << 8;
    QTest::newRow("Edit_L_4") << arial << 8;
    QTest::newRow("Edit_L_14") << arial << 8;
    QTest::newRow("label_13") << arial << 10;
    QTest::newRow("label_9") << yahei << 8;
    QTest::newRow("label_8") << yahei << 9;
    QTest::newRow("label") << yahei << 10;
    QTest::newRow("label_2") << yahei << 12;
    QTest::newRow("label_15") << yahei << 36;
    QTest::newRow("BT_SENCE") << yahei << 11;
    QTest::newRow("BT_CONNECT") << yahei << 11;
    QTest::newRow("BT_Unit") << yahei << 11;
    QTest::newRow("BT_CH4") << yahei << 10;
    QTest::newRow("BT_CH_NAME_3") << yahei << 10;
    QTest::newRow("BT_Phase_2") << yahei << 10;
    QTest::newRow("BT_Mute_6") << yahei << 10;
    QTest::newRow("Edit_CHDelay_2") << yahei << 8;
    QTest::newRow("Edit_HPF_Freq") << yahei << 10;
    QTest::newRow("BT_INPUT_OPT") << yahei << 10;
    QTest::newRow("Edit_Password") << yahei << 12;
    QTest::newRow("label_18") << yahei << 14;
    QTest::newRow("label_19") << yahei << 14;
}

void TestMainForm::fonts()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);

    const QWidget *w = child(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // Point size is compared as well, because several rows share a family but differ in size.
    QCOMPARE(w->font().family(), family.isEmpty() ? host.font().family() : family);
    QCOMPARE(w->font().pointSize(), pointSize);
}

void TestMainForm::sliders_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    // Gain bars range over 0 to 240 and start at 120, the midpoint. Volume bars range over 0 to
    // 600 and start at 0 in the form.
    QTest::newRow("Slider_EQ_Gain_Bar_1") << 240 << 120;
    QTest::newRow("Slider_EQ_Gain_Bar_31") << 240 << 120;
    QTest::newRow("Slider_CHVol_Bar_1") << 600 << 0;
    QTest::newRow("Slider_CHVol_Bar_6") << 600 << 0;
    QTest::newRow("Slider_Total_Bar") << 600 << 0;
}

void TestMainForm::sliders()
{
    QFETCH(int, maximum);
    QFETCH(int, value);

    // Looked up as QSlider, so a widget with this name but another type yields null and fails.
    const auto *s = host.findChild<QSlider *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(s);
    QCOMPARE(s->orientation(), Qt::Vertical);
    QCOMPARE(s->minimum(), 0);
    QCOMPARE(s->maximum(), maximum);
    QCOMPARE(s->value(), value);
    // A single step of 1 means each arrow key or wheel notch moves the raw value by one unit of
    // the ranges above.
    QCOMPARE(s->singleStep(), 1);
}

void TestMainForm::fieldSettings()
{
    for (const MainForm::BandWidgets &b : form.band) {
        // Band number labels are display-only, while the frequency, Q and gain fields stay
        // editable.
        QVERIFY(b.label->isReadOnly());
        QVERIFY(!b.freq->isReadOnly() && !b.q->isReadOnly() && !b.gain->isReadOnly());
        for (const QLineEdit *e : {b.freq, b.q, b.gain, b.label})
            QCOMPARE(e->alignment(), Qt::AlignCenter);
    }
    for (const QLineEdit *e : form.scale)
        QVERIFY(e->isReadOnly());
    for (const MainForm::ChannelWidgets &ch : form.channel) {
        QCOMPARE(ch.volume->alignment(), Qt::AlignCenter);
        QCOMPARE(ch.delay->alignment(), Qt::AlignCenter);
    }
    for (const QLineEdit *e : {form.Edit_Total, form.Edit_HPF_Freq, form.Edit_LPF_Freq, form.Edit_Password})
        QCOMPARE(e->alignment(), Qt::AlignCenter);

    // The 8-character limit matches the 8-digit password that the overlay's hint text asks for.
    QCOMPARE(form.Edit_Password->maxLength(), 8);
    QCOMPARE(form.Edit_Password->echoMode(), QLineEdit::Password);

    // The connect button is checkable and starts unchecked, which is the offline state.
    QVERIFY(form.BT_CONNECT->isCheckable());
    QVERIFY(!form.BT_CONNECT->isChecked());

    for (const QPushButton *b :
         {form.BT_HPF_FREQ_UP, form.BT_HPF_FREQ_DOWN, form.BT_LPF_FREQ_UP, form.BT_LPF_FREQ_DOWN}) {
        // The step buttons repeat while held: the first repeat after 1000 ms, then every 100 ms.
        QVERIFY(b->autoRepeat());
        QCOMPARE(b->autoRepeatDelay(), 1000);
        QCOMPARE(b->autoRepeatInterval(), 100);
    }
    // The minimise button is included as a contrast, showing that repeat is not set globally.
    QVERIFY(!form.BT_MIN->autoRepeat());

    QCOMPARE(form.CH_Frame->frameShape(), QFrame::Panel);
    QCOMPARE(form.CH_Frame->frameShadow(), QFrame::Plain);
}

void TestMainForm::focusPolicies()
{
    // Recursive search. BT_Unit is the only push button allowed to take focus.
    for (const QPushButton *b : host.findChildren<QPushButton *>()) {
        const Qt::FocusPolicy expected = b == form.BT_Unit ? Qt::StrongFocus : Qt::NoFocus;
        QVERIFY2(b->focusPolicy() == expected, qPrintable(b->objectName()));
    }
    for (const QSlider *s : host.findChildren<QSlider *>())
        QVERIFY2(s->focusPolicy() == Qt::NoFocus, qPrintable(s->objectName()));
    // Every line edit must accept keyboard focus so that values can be typed.
    for (const QLineEdit *e : host.findChildren<QLineEdit *>())
        QVERIFY2(e->focusPolicy() == Qt::StrongFocus, qPrintable(e->objectName()));
}

void TestMainForm::gridLines()
{
    // The exact sheet shared by all separator lines and TickBar. The chunk colour fills the whole
    // bar because each line is kept at its maximum.
    const QString lineStyle = QStringLiteral(
        "QProgressBar {\n    border: 2px solid grey;\n    border-radius: 5px;\nbackground-color: rgb(217, 217, "
        "217);\n}\nQProgressBar::chunk {\n    background-color:rgb(136,136,136);\n    width: 20px;\n}");

    // 27 is the same line count used in objectNamesAreUnique.
    QCOMPARE(int(form.gridLines.size()), 27);
    QSet<QString> names;
    for (const QProgressBar *line : form.gridLines) {
        names.insert(line->objectName());
        QCOMPARE(line->minimum(), 0);
        QCOMPARE(line->maximum(), 100);
        // Value equals maximum, so the chunk covers the bar and it draws as a solid line.
        QCOMPARE(line->value(), 100);
        QVERIFY(!line->isTextVisible());
        // One dimension must be 2 pixels, which makes the bar a horizontal or vertical line.
        QVERIFY2(line->width() == 2 || line->height() == 2, qPrintable(line->objectName()));
        QCOMPARE(line->styleSheet(), lineStyle);
    }
    QSet<QString> expected{QStringLiteral("progressBar")};
    // These 26 suffixes plus the unsuffixed progressBar make 27. Missing numbers such as 11 to 15
    // are not lines.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33})
        expected.insert("progressBar_" + QString::number(n));
    QCOMPARE(names, expected);

    // TickBar shares the line style but is only partly filled at 24 of 100.
    QCOMPARE(form.TickBar->value(), 24);
    QCOMPARE(form.TickBar->maximum(), 100);
    QVERIFY(!form.TickBar->isTextVisible());
    QCOMPARE(form.TickBar->styleSheet(), lineStyle);
}

void TestMainForm::stacking()
{
    // Later siblings paint over earlier ones, so index order in this list is stacking order.
    const QObjectList order = host.children();
    // The channel frame must come before every channel select button and volume slider, so it
    // paints beneath them.
    const int frame = order.indexOf(form.CH_Frame);
    for (const MainForm::ChannelWidgets &ch : form.channel)
        QVERIFY(frame < order.indexOf(ch.select) && frame < order.indexOf(ch.volumeSlider));

    // The overlay covers everything else when shown.
    const int overlay = order.indexOf(form.Password_Lable);
    // label_19 is part of the overlay group even though the form's inventory rows do not list it.
    const QList<QWidget *> above{form.Password_Lable, form.Edit_Password, form.label_17, form.label_18, form.label_19};
    for (int i = 0; i < order.size(); ++i) {
        // Children that are not widgets cast to null, are never in above, and so must also come
        // before the overlay.
        if (!above.contains(qobject_cast<QWidget *>(order.at(i))))
            QVERIFY2(i < overlay, qPrintable(order.at(i)->objectName()));
    }
    // Every overlay widget sits at or after the overlay label, so it draws on top of it.
    for (QWidget *w : above)
        QVERIFY(order.indexOf(w) >= overlay);
}

void TestMainForm::sheetsSelectTheirOwnWidget()
{
    // Lines and lamps use the form's literal sheets without a selector.
    static const QRegularExpression selector(QStringLiteral("(\\w+)#(\\w+)"));
    for (const QWidget *w : host.findChildren<QWidget *>()) {
        // Lines and LED lamps are skipped. Every other widget, including nested ones, must have a
        // non-empty sheet.
        if (qobject_cast<const QProgressBar *>(w) || w->objectName().startsWith(QLatin1String("BT_LED_")))
            continue;
        const QString sheet = w->styleSheet();
        QVERIFY2(!sheet.isEmpty(), qPrintable(w->objectName()));
        // A sheet must contain at least one Class#name selector, and every one of them must match
        // this widget.
        auto it = selector.globalMatch(sheet);
        QVERIFY2(it.hasNext(), qPrintable(w->objectName()));
        while (it.hasNext()) {
            const auto m = it.next();
            // For example, the sheet of BT_PEQ must select QPushButton#BT_PEQ. A sheet copied from
            // another widget would fail here.
            QCOMPARE(m.captured(1), QString::fromLatin1(w->metaObject()->className()));
            QCOMPARE(m.captured(2), w->objectName());
        }
    }
}

void TestMainForm::sheetDetails_data()
{
    QTest::addColumn<QString>("part");
    // Each row gives a fragment that must appear somewhere in the named widget's sheet.
    auto row = [](const char *name, const char *part) { QTest::newRow(name) << QString::fromUtf8(part); };

    row("BT_PEQ", "QPushButton#BT_PEQ{background-color: rgb(72, 72, 73);color:white;border:1px groove "
                  "gray;border-radius:6px;padding:1px 4px;border-style: outset;}");
    row("BT_CH1", "QPushButton#BT_CH1{background-color: rgb(72, 72, 73);border:1px groove "
                  "gray;border-radius:6px;padding:1px 4px;border-style: outset;}");
    // Some buttons carry plain declarations with no selector; a substring match allows both forms.
    row("BT_CH3", "background-color: rgb(57, 57, 57);color:white;");
    row("BT_Mute_2", "background-color: rgb(57, 57, 57);color:white;");
    row("BT_Sync_A041", "background-color: rgb(57, 57, 57);color:white;");
    row("BT_INPUT_HI", "background-color: rgb(57, 57, 57);color:white;");
    row("BT_Phase_5", "background-color: rgb(128, 128, 128);color:white;");
    row("BT_SENCE", "QPushButton#BT_SENCE::menu-indicator{image:none;}");
    row("BT_OPTION", "QPushButton#BT_OPTION::menu-indicator{image:none;}");
    // URL fragments tie a widget to a resource image that referencedImagesExist loads.
    row("BT_HPF_TYPE", "url(:/PNG/DownNor.png)");
    row("BT_CH_NAME_4", "url(:/PNG/DownOn.png)");
    row("BT_Unit", "background-color: rgb(27, 27, 27);color:white;");
    row("BT_MIN", "url(:/PNG/MainMin.png)");
    row("BT_CLOSE", "url(:/PNG/MainClose.png)");
    row("BT_LPF_FREQ_DOWN", "url(:/PNG/UpdownDnOn.png)");
    row("label_14", "url(:/PNG/UI_LOGO.png)");
    // The form's lamp sheet contains a newline and tab before the background, which this fragment
    // reproduces.
    row("BT_LED_9", "border-radius:6px;padding:1px 5px;border-style: outset;\n\tbackground-color:white;");
    row("Edit_Total", "QLineEdit#Edit_Total{color: rgb(255, 255, 255);background-color: rgb(0, 0, "
                      "0);border-width:1;border-style:outset;}");
    row("Edit_EQ_Q_3", "color: rgb(255, 255, 255);background-color: transparent;");
    row("Edit_L_7", "border:none;");
    row("Edit_Password", "color: rgb(0, 0, 0);background-color: rgb(255, 255, 255);");
    row("checkBox", "color: rgb(255, 0, 0);background-color: rgb(57, 57, 57);");
    row("checkBox_2", "color: rgb(255, 246, 0);");
    row("checkBox_6", "color: rgb(255, 180, 0);");
    row("Slider_CHVol_Bar_2", "background: rgb(90, 90, 90);");
    row("Slider_EQ_Gain_Bar_2", "QSlider#Slider_EQ_Gain_Bar_2::add-page:vertical{background: "
                                "rgb(65,105,225);");
    row("Slider_Total_Bar", "QSlider#Slider_Total_Bar::sub-page:vertical{background: black;");
    row("label_15", "color: rgb(255, 0, 0);");
    row("label_17", "color: rgb(136, 136, 136);");
    row("label_19", "color: rgb(255, 0, 0);");
    row("label_3", "color: rgb(255, 255, 255);background-color: transparent;");
}

void TestMainForm::sheetDetails()
{
    QFETCH(QString, part);
    const QWidget *w = child(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // The failure message prints the whole sheet so that a mismatch is visible.
    QVERIFY2(w->styleSheet().contains(part), qPrintable(w->styleSheet()));
}

void TestMainForm::styleStrings_data()
{
    using namespace korv::style;
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const QString &actual, const char *expected) {
        // Expected strings are ASCII, so Latin-1 conversion is enough.
        QTest::newRow(name) << actual << QString::fromLatin1(expected);
    };

    const QString button = QStringLiteral("QPushButton");
    row("channel button dark", buttonStyle(button, QStringLiteral("BT_CH1"), false),
        "QPushButton#BT_CH1{background-color: rgb(72, 72, 73);color:white;border:1px groove gray;border-radius:6px;"
        "padding:1px 4px;border-style: outset;}");
    // The light variant swaps the dark grey 72, 72, 73 background for 204, 204, 204 and switches
    // the text colour to black.
    row("channel button light", buttonStyle(button, QStringLiteral("BT_CH1"), true),
        "QPushButton#BT_CH1{background-color: rgb(204, 204, 204);color:black;border:1px groove gray;"
        "border-radius:6px;padding:1px 4px;border-style: outset;}");
    row("input button light", buttonStyle(button, QStringLiteral("BT_INPUT_HI"), true),
        "QPushButton#BT_INPUT_HI{background-color: rgb(204, 204, 204);color:black;border:1px groove gray;"
        "border-radius:6px;padding:1px 4px;border-style: outset;}");
    // With a colour argument, the light style matches the default light style once red is swapped
    // for black. So the argument changes only the text colour.
    QTest::newRow("red light differs only in colour")
        << buttonStyle(button, QStringLiteral("BT_Mute_1"), true, Qt::red)
               .replace(QLatin1String("rgb(255, 0, 0)"), QLatin1String("black"))
        << buttonStyle(button, QStringLiteral("BT_Mute_1"), true);
    row("equaliser field", eqFieldStyle(QStringLiteral("Edit_EQ_Freq_1"), false),
        "QLineEdit#Edit_EQ_Freq_1{color: rgb(255, 255, 255);background-color: rgb(0, 0, "
        "0);border-width:1;border-style:outset;}");
    row("equaliser field grey", eqFieldStyle(QStringLiteral("Edit_EQ_Q_1"), true),
        "QLineEdit#Edit_EQ_Q_1{color: rgb(128, 128, 128);background-color: rgb(0, 0, "
        "0);border-width:1;border-style:outset;}");
    // The lamp styles differ only in the background colour: white when off, and 255, 68, 0 when
    // on.
    row("lamp off", ledStyle(false), "border-radius:6px;padding:1px 5px;border-style: outset;background-color:white;");
    row("lamp on", ledStyle(true),
        "border-radius:6px;padding:1px 5px;border-style: outset;background-color:rgb(255,68,0);");
    // The first flag picks the low-pass image and the second picks the held image.
    row("high-pass normal", crossoverMarkerStyle(false, false),
        "DragPushButton{border-image: url(:/PNG/H_Nor.png);background-color: transparent;}");
    row("high-pass held", crossoverMarkerStyle(false, true),
        "DragPushButton{border-image: url(:/PNG/H_On.png);background-color: transparent;}");
    row("low-pass normal", crossoverMarkerStyle(true, false),
        "DragPushButton{border-image: url(:/PNG/L_Nor.png);background-color: transparent;}");
    row("low-pass held", crossoverMarkerStyle(true, true),
        "DragPushButton{border-image: url(:/PNG/L_On.png);background-color: transparent;}");
    // The initial low-pass style adds a pressed rule for BT_Mark_LPF, so that marker shows its
    // held image while pressed.
    row("low-pass at construction", lowPassMarkerInitialStyle(),
        "DragPushButton{border-image: url(:/PNG/L_Nor.png);background-color: transparent;} "
        "DragPushButton#BT_Mark_LPF:pressed{border-image: url(:/PNG/L_On.png);}");
}

void TestMainForm::styleStrings()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestMainForm::referencedImagesExist()
{
    // Marker styles are applied at run time rather than by the form, so they are added by hand to
    // cover their images. L_Nor comes in through the initial low-pass style.
    QStringList sheets{host.styleSheet(),
                       DragPushButton::kBandMarkerStyle,
                       korv::style::lowPassMarkerInitialStyle(),
                       korv::style::crossoverMarkerStyle(false, true),
                       korv::style::crossoverMarkerStyle(false, false),
                       korv::style::crossoverMarkerStyle(true, true)};
    for (const QWidget *w : host.findChildren<QWidget *>())
        sheets << w->styleSheet();

    // Captures everything between url( and the next closing parenthesis.
    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    // A set, so an image referenced by many sheets counts once.
    QSet<QString> images;
    for (const QString &sheet : sheets) {
        auto it = url.globalMatch(sheet);
        while (it.hasNext())
            images.insert(it.next().captured(1));
    }
    // Exactly 14 distinct images. Adding or dropping a reference changes this count.
    QCOMPARE(images.size(), 14);
    for (const QString &image : images) {
        // Every URL must point into the :/PNG/ resource prefix and load as a pixmap.
        QVERIFY2(image.startsWith(QLatin1String(":/PNG/")), qPrintable(image));
        QVERIFY2(!QPixmap(image).isNull(), qPrintable(image));
    }
}

void TestMainForm::images_data()
{
    // QSize() is invalid, and images() then skips the size comparison for that row.
    QTest::addColumn<QSize>("size");  // invalid: any size

    // Sizes that must match the widget or dialog the picture fills.
    QTest::newRow("MainClose.png") << QSize(27, 27);
    QTest::newRow("MainMin.png") << QSize(27, 27);
    QTest::newRow("UI_LOGO.png") << QSize(156, 28);
    QTest::newRow("Marker.png") << QSize(11, 11);
    QTest::newRow("H_Nor.png") << QSize(16, 16);
    QTest::newRow("H_On.png") << QSize(16, 16);
    QTest::newRow("L_Nor.png") << QSize(16, 16);
    QTest::newRow("L_On.png") << QSize(16, 16);
    QTest::newRow("SenceManage.png") << QSize(563, 311);
    QTest::newRow("UpdownUpNor.png") << QSize(7, 6);
    QTest::newRow("UpdownUpOn.png") << QSize(7, 6);
    QTest::newRow("UpdownDnNor.png") << QSize(7, 6);
    QTest::newRow("UpdownDnOn.png") << QSize(7, 6);
    QTest::newRow("DownNor.png") << QSize();
    QTest::newRow("DownOn.png") << QSize();
    QTest::newRow("checkbox-checked.png") << QSize();
    QTest::newRow("checkbox-unchecked.png") << QSize();
}

void TestMainForm::images()
{
    QFETCH(QSize, size);
    // The data tag is the file name under :/PNG/.
    const QPixmap image(QStringLiteral(":/PNG/") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(!image.isNull());
    if (size.isValid())
        QCOMPARE(image.size(), size);
}

void TestMainForm::toolkitConfiguration()
{
    // Qt reads a qt.conf embedded at this resource path, so the file must be compiled into the
    // resources.
    QFile conf(QStringLiteral(":/qt/etc/qt.conf"));
    QVERIFY(conf.open(QIODevice::ReadOnly | QIODevice::Text));
    // Splits on newlines only; Text mode has already turned CRLF endings into LF.
    const QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
    const int section = lines.indexOf(QStringLiteral("[Platforms]"));
    QVERIFY(section >= 0);
    // The argument line must match exactly and appear somewhere after the [Platforms] header. A
    // later section header between them is not checked.
    QVERIFY(lines.indexOf(QStringLiteral("WindowsArguments = dpiawareness=0")) > section);
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
