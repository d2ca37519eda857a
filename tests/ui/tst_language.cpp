/*
 * Checks that switching the window between Chinese and English relabels everything it shows: named
 * labels and buttons, every menu entry, the connect label, the filter, role and phase buttons, and
 * the question and notice texts. Each test builds a fresh WindowFixture and switches language
 * through the window's englishEntry and chineseEntry actions or its Option_Sub7_Fun (English) and
 * Option_Sub6_Fun (Chinese) slots. It then compares texts, and the global Language reads 1 for
 * English and 0 for Chinese. Some tests go online first, then check that relabelling sends nothing
 * to the processor and leaves imagesAgree true.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Reads the text of a label or of any abstract button, so push buttons and check boxes both work.
// Any other object gives an empty string, so a widget of another kind fails the comparison rather
// than the cast.
QString textOf(QObject *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    return QString();
}

// Lists the action texts in menu order. An entry with no text, such as a separator, shows up as an
// empty string, which is why the expected lists below contain "".
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Every text the window shows: its labels and buttons and every entry of every menu.
QStringList allTexts(Veltrano &w)
{
    // Each label and button is written as name=text, so two widgets with the same text stay apart
    // and a change to either one shows. Menu entries follow without a key, in the order
    // findChildren returns the menus.
    QStringList texts;
    for (QObject *o : w.findChildren<QObject *>())
        if (qobject_cast<QLabel *>(o) || qobject_cast<QAbstractButton *>(o))
            texts << o->objectName() + QLatin1Char('=') + textOf(o);
    for (const QMenu *menu : w.findChildren<QMenu *>())
        texts << entries(menu);
    return texts;
}

// Flattens one channel's role menu: its own entries first, then each group submenu in the order of
// rm.groups. Two results are equal only if every entry matches in the same position.
QStringList roleMenuTexts(const Veltrano::RoleMenu &rm)
{
    QStringList texts = entries(rm.menu);
    for (const QMenu *group : rm.groups)
        texts << entries(group);
    return texts;
}
}  // namespace

// Each _data slot feeds rows to the slot of the same name, and QtTest runs that slot once per row.
class TstLanguage : public QObject {
    Q_OBJECT
private slots:
    void windowTexts_data();
    void windowTexts();
    void menuTexts();
    void connectLabelFollowsTheLink_data();
    void connectLabelFollowsTheLink();
    void filterButtons_data();
    void filterButtons();
    void halfTypedFrequencyStays();
    void roleMenusAndNamesComeBack();
    void phaseButtonsRedrawn();
    void englishTwiceIsEnglishOnce();
    void messagesUseTheNewLanguage();
};

// One row per widget, tagged with its object name. The texts are UTF-8 literals converted with
// fromUtf8 so the Chinese characters survive. Leading spaces are part of the expected text, and
// BT_CH3 and BT_Unit expect the same text in both languages.
void TstLanguage::windowTexts_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    const struct {
        const char *name, *chinese, *english;
    } rows[] = {
        {"BT_SENCE", "  场景", "Sence"},
        {"BT_OPTION", "  选项", "Option"},
        {"label_16", "主音量", "Master Vol"},
        {"BT_MainMute", "总静音", "Mute"},
        {"BT_MATRIX", "音源设置", "SourceSet"},
        {"BT_Sync_A011", "同步", "Sync"},
        {"BT_Sync_A061", "同步", "Sync"},
        {"BT_Mute_1", "静音", "Mute"},
        {"BT_Mute_6", "静音", "Mute"},
        {"checkBox", "CH1曲线", "CH1-Line"},
        {"checkBox_4", "CH4曲线", "CH4-Line"},
        {"checkBox_6", "CH6曲线", "CH6-Line"},
        {"BT_PEQ", "参量均衡", "PEQ"},
        {"BT_GEQ", "图示均衡", "GEQ"},
        {"BT_EQ_RESET", "重置均衡", "ResetEQ"},
        {"BT_EQ_BYPASS", "直通均衡", "BypassEQ"},
        {"label_3", "类型", "Type"},
        {"label_7", "类型", "Type"},
        {"label_4", "频率", "Freq"},
        {"label_6", "频率", "Freq"},
        {"label_9", "频率", "Freq"},
        {"label_5", "斜率", "Slope"},
        {"label_8", "斜率", "Slope"},
        {"label_10", "Q值", "Q"},
        {"label_11", "增益", "Gain"},
        {"label", "高通滤波器", "    HPF"},
        {"label_12", "低通滤波器", "    LPF"},
        {"BT_INPUT_HI", "高电平", "HI"},
        {"BT_INPUT_LOW", "低电平", "LOW"},
        {"BT_INPUT_BT", "蓝牙", "BT"},
        {"BT_INPUT_OPT", "光纤", "OPT"},
        {"BT_INPUT_COAX", "同轴", "COAX"},
        {"BT_LINK", "左右联调", "LR-Link"},
        {"label_13", "延时单位", "Unit"},
        {"label_15", "直通", "BYPASS"},
        {"BT_HPF_TYPE", "巴特沃斯", "Butterworth"},
        {"BT_CH_NAME_1", "前左全频", "FL-FULL"},
        {"BT_CH_NAME_6", "单通道超低", "Subwoofer"},
        {"BT_Phase_1", "正相", "0°"},
        {"BT_CH3", "CH3", "CH3"},
        {"BT_Unit", "cm", "cm"},
    };
    // Using the object name as the row tag means a failing row names its widget.
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.name << QString::fromUtf8(r.chinese) << QString::fromUtf8(r.english);
}

// Switches to English and then back to Chinese. The Chinese check therefore proves the original
// texts are restored, not merely that they never changed.
void TstLanguage::windowTexts()
{
    QFETCH(QString, objectName);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    WindowFixture f;
    QObject *w = f.window->findChild<QObject *>(objectName);
    // A missing widget fails with its name as the message instead of dereferencing null below.
    QVERIFY2(w, qPrintable(objectName));

    f.window->englishEntry->trigger();
    // Besides relabelling, the menu entry must set the global Language: 1 for English, 0 for
    // Chinese.
    QCOMPARE(Language, 1);
    QCOMPARE(textOf(w), english);
    f.window->chineseEntry->trigger();
    QCOMPARE(Language, 0);
    QCOMPARE(textOf(w), chinese);
}

void TstLanguage::menuTexts()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    w.englishEntry->trigger();
    QCOMPARE(w.noiseGateMenu->title(), QStringLiteral("Noise Gate"));
    QCOMPARE(entries(w.noiseGateMenu), (QStringList{"OFF", "L1", "L2", "L3", "L4", "L5", "L6"}));
    // The two language entries and the password entry are not relabelled; they read the same in
    // the Chinese list below. The empty string marks the separator.
    QCOMPARE(entries(w.optionMenu), (QStringList{"Noise Gate", "About", "System Reset", "Machine Upgrade", "中文", "English",
                                                 "设定联机密码", "", "Response analysis", "Undo", "Redo",
                                                 "A/B compare"}));
    QCOMPARE(entries(w.sceneMenu), (QStringList{"Sence manage", "Save single sence", "Load single sence",
                                                "Save all sence", "Load all sence", "",
                                                "Import filters…", "Export filters…"}));
    // The high-pass and low-pass menus must hold identical entries, so one loop checks both
    // through pointers to their FilterMenus.
    for (const Veltrano::FilterMenus *menus : {&w.highPassMenus, &w.lowPassMenus}) {
        QCOMPARE(entries(menus->type), (QStringList{"Butterworth", "Link", "Bessel"}));
        QCOMPARE(entries(menus->slope), (QStringList{"-6dB/Oct", "-12dB/Oct", "-18dB/Oct", "-24dB/Oct", "-30dB/Oct",
                                                     "-36dB/Oct", "-42dB/Oct", "-48dB/Oct", "OFF"}));
    }
    QCOMPARE(entries(w.unitMenu), (QStringList{"ms", "cm"}));
    // The password entry is listed in the option menu but must stay hidden.
    QVERIFY(!w.passwordEntry->isVisible());

    w.chineseEntry->trigger();
    QCOMPARE(w.noiseGateMenu->title(), QStringLiteral("噪声门"));
    QCOMPARE(entries(w.optionMenu), (QStringList{"噪声门", "关于本机", "系统复位", "机器固件升级", "中文", "English",
                                                 "设定联机密码", "", "响应分析", "撤销", "重做", "A/B 对比"}));
    QCOMPARE(entries(w.noiseGateMenu), (QStringList{"关闭", "1级", "2级", "3级", "4级", "5级", "6级"}));
    QCOMPARE(entries(w.sceneMenu), (QStringList{"机器场景管理", "保存单个场景到电脑", "加载电脑的单个场景",
                                                "保存所有场景到电脑", "加载电脑的全部场景", "",
                                                "导入滤波器…", "导出滤波器…"}));
    // In Chinese only the low-pass menus are checked. slopeEntry[8] is the ninth and last slope
    // entry, the one that reads OFF in English.
    QCOMPARE(entries(w.lowPassMenus.type), (QStringList{"巴特沃斯", "宁克", "贝塞尔"}));
    QCOMPARE(w.lowPassMenus.slopeEntry[8]->text(), QStringLiteral("关闭"));
}

void TstLanguage::connectLabelFollowsTheLink_data()
{
    // A link that never connected and one that failed a write must both show the offline text, so
    // rows 0 and 2 expect the same pair.
    QTest::addColumn<int>("state");  // 0 never connected, 1 online, 2 a write failed after connecting
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("not connected") << 0 << "OFF"
                                   << "已断开";
    QTest::newRow("online") << 1 << "Online"
                            << "已连接";
    QTest::newRow("write failed") << 2 << "OFF"
                                  << "已断开";
}

// State 2 goes online, removes the device and triggers a noise-gate write so that it fails.
// Afterwards online() is false while connectState() is 2, and the label has to follow online().
void TstLanguage::connectLabelFollowsTheLink()
{
    QFETCH(int, state);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    WindowFixture f;
    if (state >= 1)
        QVERIFY(f.goOnline());
    if (state == 2) {
        f.device.setPresent(false);
        f.window->Option_NoiseGate_Sub_Fun(2);  // the write fails
        QVERIFY(!f.link().online());
        QCOMPARE(f.link().connectState(), uint8_t(2));  // what the label must not go by
    }
    // The label is read after each relabel, once in English and once in Chinese.
    f.window->Option_Sub7_Fun();
    QCOMPARE(f.ui().BT_CONNECT->text(), english);
    f.window->Option_Sub6_Fun();
    QCOMPARE(f.ui().BT_CONNECT->text(), chinese);
}

void TstLanguage::filterButtons_data()
{
    // With off set to 1 the slope button reads OFF whatever the slope code; otherwise code 3 reads
    // -24dB/Oct and 7 reads -48dB/Oct. Type codes 0, 1 and 2 read Butterworth, Link and Bessel,
    // matching the menu order checked in menuTexts.
    QTest::addColumn<int>("off");
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("slopeText");
    QTest::addColumn<QString>("typeText");
    QTest::newRow("off") << 1 << 3 << 0 << "OFF"
                         << "Butterworth";
    QTest::newRow("on, code 3") << 0 << 3 << 1 << "-24dB/Oct"
                                << "Link";
    QTest::newRow("on, code 7") << 0 << 7 << 2 << "-48dB/Oct"
                                << "Bessel";
}

void TstLanguage::filterButtons()
{
    QFETCH(int, off);
    QFETCH(int, slope);
    QFETCH(int, type);
    QFETCH(QString, slopeText);
    QFETCH(QString, typeText);
    WindowFixture f;
    // Channel 2 is current; channel 1 keeps its defaults (off, Butterworth).
    f.image().setHpfOff(1, uint8_t(off));
    f.image().setHpfSlope(1, uint8_t(slope));
    f.image().setHpfType(1, uint8_t(type));
    f.image().setLpfOff(1, uint8_t(off));
    f.image().setLpfSlope(1, uint8_t(slope));
    f.image().setLpfType(1, uint8_t(type));
    // The switch happens before relabelling, so the English texts are those of channel index 1.
    f.window->BT_CH_Switch(1);
    f.window->Option_Sub7_Fun();
    QCOMPARE(f.ui().BT_HPF_SLOPE->text(), slopeText);
    QCOMPARE(f.ui().BT_LPF_SLOPE->text(), slopeText);
    QCOMPARE(f.ui().BT_HPF_TYPE->text(), typeText);
    QCOMPARE(f.ui().BT_LPF_TYPE->text(), typeText);
}

// Text typed into the frequency fields but not committed must survive relabelling. The stored
// high-pass frequency of channel 0 stays 20, so the typed 45 never reached the image.
void TstLanguage::halfTypedFrequencyStays()
{
    WindowFixture f;
    f.ui().Edit_HPF_Freq->setText(QStringLiteral("45"));
    f.ui().Edit_LPF_Freq->setText(QStringLiteral("80"));
    f.window->Option_Sub7_Fun();
    QCOMPARE(f.ui().Edit_HPF_Freq->text(), QStringLiteral("45"));
    QCOMPARE(f.ui().Edit_LPF_Freq->text(), QStringLiteral("80"));
    QCOMPARE(f.image().hpfFreq(0), uint16_t(20));
}

void TstLanguage::roleMenusAndNamesComeBack()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    // Each channel's role menu texts are recorded at start so the return to Chinese can be
    // compared entry by entry.
    std::array<QStringList, kChannels> atStart;
    for (int ch = 0; ch < kChannels; ++ch)
        atStart[ch] = roleMenuTexts(w.roleMenus[ch]);

    w.englishEntry->trigger();
    for (int ch = 0; ch < kChannels; ++ch) {
        const Veltrano::RoleMenu &rm = w.roleMenus[ch];
        // Each channel's top menu holds seven roles. Groups 0 to 3 list the same four speaker
        // kinds, group 4 has one entry and group 5 has three subwoofer entries.
        QCOMPARE(entries(rm.menu), (QStringList{"FL", "FR", "SL", "SR", "CEN", "SUB", "OFF"}));
        for (int g = 0; g < 4; ++g)
            QCOMPARE(entries(rm.groups[g]), (QStringList{"FULL", "Tweeter", "Midrange", "Woofer"}));
        QCOMPARE(entries(rm.groups[4]), QStringList{"CEN-FULL"});
        QCOMPARE(entries(rm.groups[5]), (QStringList{"L-Subwoofer", "R-Subwoofer", "Subwoofer"}));
    }
    // The role buttons are relabelled too: channel index 3 shows RR-FULL and index 4 shows
    // CEN-FULL.
    QCOMPARE(f.ui().channel[3].role->text(), QStringLiteral("RR-FULL"));
    QCOMPARE(f.ui().channel[4].role->text(), QStringLiteral("CEN-FULL"));

    w.chineseEntry->trigger();
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(roleMenuTexts(w.roleMenus[ch]), atStart[ch]);
    QCOMPARE(f.ui().channel[3].role->text(), QStringLiteral("后右全频"));
}

// Inverts channel index 1 before relabelling. Its button must then show the inverted text in each
// language and keep the style sheet it got when inverted, while channel 0 keeps 0°.
void TstLanguage::phaseButtonsRedrawn()
{
    WindowFixture f;
    f.window->on_BT_Phase_clicked(1);
    const QString invertedLook = f.ui().channel[1].phase->styleSheet();
    f.window->Option_Sub7_Fun();
    QCOMPARE(f.ui().channel[1].phase->text(), QStringLiteral("180°"));
    QCOMPARE(f.ui().channel[1].phase->styleSheet(), invertedLook);
    QCOMPARE(f.ui().channel[0].phase->text(), QStringLiteral("0°"));
    f.window->Option_Sub6_Fun();
    QCOMPARE(f.ui().channel[1].phase->text(), QStringLiteral("反相"));
}

void TstLanguage::englishTwiceIsEnglishOnce()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    // The first comparison proves that one English switch changes something, so the later equality
    // is not trivially true. The second switch must leave every text as it was, which catches any
    // step that appends to or toggles a text.
    const QStringList chinese = allTexts(*f.window);
    f.window->englishEntry->trigger();
    const QStringList once = allTexts(*f.window);
    QVERIFY(once != chinese);
    f.window->englishEntry->trigger();
    QCOMPARE(allTexts(*f.window), once);
    // Relabelling is the window's own business: nothing reaches the processor.
    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.imagesAgree());
}

// After switching to English, the notice title, the reset question and the connection error all
// appear in English. answers = {false} answers the reset question with false, and the seam records
// each question and notice it is shown.
void TstLanguage::messagesUseTheNewLanguage()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    f.window->englishEntry->trigger();
    QCOMPARE(noticeTitle(), QStringLiteral("Notice"));
    f.seam.answers = {false};
    f.window->Option_Sub3_Fun();
    QCOMPARE(f.seam.questions, QStringList{"Config system reset？"});

    // With the device removed, the next noise-gate write fails and raises the connection notice.
    f.device.setPresent(false);
    f.window->Option_NoiseGate_Sub_Fun(3);  // the write fails
    QCOMPARE(f.seam.notices, QStringList{"Connect error！"});

    // The title changes back as well, so it follows Language and is not fixed when the window is
    // built.
    f.window->chineseEntry->trigger();
    QCOMPARE(noticeTitle(), QStringLiteral("提示"));
}

QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
