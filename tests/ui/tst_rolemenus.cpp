/*
 * Checks the per-channel role menus of the main window. Choosing an entry stores its role code in
 * the window's image, applies that role's crossover preset to the channel's filters and sends a
 * roles frame plus filter frames to the device. Roles held by some channel must be disabled and
 * ticked in every menu, codes 19 and 20 may repeat, choosing a ticked entry changes nothing, and
 * pressing a role button only selects its channel. Local helpers build the expected frames byte by
 * byte.
 */
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Starting filter values differ from the preset values, so any change a preset makes shows; the
// types must come through every preset untouched.
constexpr uint8_t kStartHpType = 1, kStartHpSlope = 5, kStartLpType = 2, kStartLpSlope = 6;
constexpr uint16_t kStartHpHz = 1000, kStartLpHz = 5000;

QByteArray rolesFrame(const QList<int> &roles)
{
    // The two header bytes are followed by one role-code byte per channel, in channel order.
    QByteArray b{"\x05\x17", 2};
    for (int r : roles)
        b += char(r);
    return b;
}

// 05 06 / 05 07: channel, type, frequency low byte first, slope, off.
QByteArray filterFrame(char code, int ch, int type, int hz, int slope, int off)
{
    // hz is split low byte first, so 3000 (0x0BB8) gives 0xB8 then 0x0B; off is 1 when the filter
    // is switched off.
    return QByteArray{"\x05", 1} + code + char(ch) + char(type) + char(hz & 0xFF) + char(hz >> 8) + char(slope) +
           char(off);
}

QList<int> roles(const ParameterImage &img)
{
    // Role codes of all channels in channel order, for comparing with whole-list literals.
    QList<int> r;
    for (int ch = 0; ch < kChannels; ++ch)
        r << img.chName(ch);
    return r;
}
}  // namespace

// The role menus of the real window: presets, frames, uniqueness and ticks.
class TstRoleMenus : public QObject {
    Q_OBJECT
private slots:
    void presetFromMenu_data();
    void presetFromMenu();
    void heldRolesAreGreyedAndTickedEverywhere();
    void singleSubwooferAndOffMayRepeat();
    void tickedEntryChosenAgainDoesNothing();
    void roleButtonSelectsItsChannel();
};

void TstRoleMenus::presetFromMenu_data()
{
    // The same code can give different presets on different channels: code 2 puts CH1's high-pass
    // at 20 Hz off with low-pass 150, but CH3's at 30 Hz on with low-pass 90.
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("hpHz");
    QTest::addColumn<bool>("hpOn");
    QTest::addColumn<int>("hpSlope");
    QTest::addColumn<int>("lpHz");
    QTest::addColumn<bool>("lpOn");
    QTest::addColumn<int>("lpSlope");
    QTest::addColumn<QString>("buttonText");

    // Every channel starts with high-pass 1000 Hz on at slope 5, low-pass 5000 Hz on at slope 6.
    QTest::newRow("CH1 front-left woofer") << 0 << 2 << 20 << false << 5 << 150 << true << 3 << "前左低频";
    QTest::newRow("CH3 front-left woofer") << 2 << 2 << 30 << true << 5 << 90 << true << 3 << "前左低频";
    QTest::newRow("CH6 front-right woofer") << 5 << 6 << 20 << false << 5 << 300 << true << 3 << "前右低频";
    QTest::newRow("CH4 front-right woofer") << 3 << 6 << 30 << true << 5 << 90 << true << 3 << "前右低频";
    QTest::newRow("CH6 front-left mid") << 5 << 1 << 150 << true << 3 << 3000 << true << 3 << "前左中频";
    QTest::newRow("CH2 front-left mid") << 1 << 1 << 300 << true << 3 << 3000 << true << 3 << "前左中频";
    QTest::newRow("CH1 rear-left mid") << 0 << 9 << 300 << true << 3 << 3000 << true << 3 << "后左中频";
    QTest::newRow("CH2 front-right tweeter") << 1 << 4 << 3000 << true << 3 << 20000 << false << 6 << "前右高频";
    QTest::newRow("CH5 rear-right woofer") << 4 << 14 << 20 << false << 5 << 300 << true << 3 << "后右低频";
    QTest::newRow("CH4 rear-left full range") << 3 << 11 << 20 << false << 5 << 20000 << false << 6 << "后左全频";
    QTest::newRow("CH5 centre") << 4 << 16 << 300 << true << 5 << 3000 << true << 3 << "中置";
    QTest::newRow("CH2 left subwoofer") << 1 << 17 << 30 << true << 5 << 90 << true << 3 << "左超低";
    QTest::newRow("CH3 right subwoofer") << 2 << 18 << 30 << true << 5 << 90 << true << 3 << "右超低";
    QTest::newRow("CH6 single subwoofer") << 5 << 19 << 30 << true << 5 << 90 << true << 3 << "单通道超低";
    // Code 20 leaves every filter at its starting value.
    QTest::newRow("CH4 off keeps the filters") << 3 << 20 << int(kStartHpHz) << true << int(kStartHpSlope)
                                               << int(kStartLpHz) << true << int(kStartLpSlope) << "关闭";
}

void TstRoleMenus::presetFromMenu()
{
    QFETCH(int, ch);
    QFETCH(int, code);
    QFETCH(int, hpHz);
    QFETCH(bool, hpOn);
    QFETCH(int, hpSlope);
    QFETCH(int, lpHz);
    QFETCH(bool, lpOn);
    QFETCH(int, lpSlope);
    QFETCH(QString, buttonText);

    WindowFixture f;
    ParameterImage &dev = f.device.image();
    for (int i = 0; i < kChannels; ++i) {
        // 20 on every channel frees all other codes, so each entry under test is enabled.
        dev.setChName(i, 20);  // every role free
        dev.setHpfType(i, kStartHpType);
        dev.setHpfFreq(i, kStartHpHz);
        dev.setHpfSlope(i, kStartHpSlope);
        dev.setHpfOff(i, 0);
        dev.setLpfType(i, kStartLpType);
        dev.setLpfFreq(i, kStartLpHz);
        dev.setLpfSlope(i, kStartLpSlope);
        dev.setLpfOff(i, 0);
    }
    // The edited channel is muted so the test can show that a preset leaves mute alone.
    dev.setChMute(ch, 1);
    QVERIFY(f.goOnline());

    // Entries are indexed by role code.
    QAction *entry = f.window->roleMenus[ch].entry[code];
    QVERIFY(entry->isEnabled());
    entry->trigger();

    const ParameterImage &img = f.image();
    QCOMPARE(int(img.chName(ch)), code);
    QCOMPARE(int(img.hpfFreq(ch)), hpHz);
    QCOMPARE(img.hpfOff(ch) == 0, hpOn);
    QCOMPARE(int(img.hpfSlope(ch)), hpSlope);
    QCOMPARE(int(img.lpfFreq(ch)), lpHz);
    QCOMPARE(img.lpfOff(ch) == 0, lpOn);
    QCOMPARE(int(img.lpfSlope(ch)), lpSlope);
    QCOMPARE(int(img.hpfType(ch)), int(kStartHpType));
    QCOMPARE(int(img.lpfType(ch)), int(kStartLpType));
    QCOMPARE(int(img.chMute(ch)), 1);

    QList<int> expectedRoles{20, 20, 20, 20, 20, 20};
    expectedRoles[ch] = code;
    QByteArrayList frames{rolesFrame(expectedRoles)};
    // Code 20 sends only the roles frame; any other code also sends the high-pass then low-pass
    // frame, with the off byte as !On.
    if (code != 20)
        frames << filterFrame(0x06, ch, kStartHpType, hpHz, hpSlope, !hpOn)
               << filterFrame(0x07, ch, kStartLpType, lpHz, lpSlope, !lpOn);
    QCOMPARE(f.sent(), frames);
    QVERIFY(f.imagesAgree());

    // The edited channel is current and its panel shows the preset.
    MainForm &ui = f.ui();
    QCOMPARE(int(f.window->selection().currentChannel), ch);
    QCOMPARE(ui.channel[ch].role->text(), buttonText);
    QCOMPARE(ui.Edit_HPF_Freq->text(), QString::number(hpHz));
    QCOMPARE(ui.Edit_LPF_Freq->text(), QString::number(lpHz));
    // Slope text is -6 * (slope + 1), so slope 5 shows -36dB/Oct and 3 shows -24dB/Oct; a filter
    // switched off shows the off text instead.
    QCOMPARE(ui.BT_HPF_SLOPE->text(), hpOn ? QStringLiteral("-%1dB/Oct").arg(6 * (hpSlope + 1)) : "关闭");
    QCOMPARE(ui.BT_LPF_SLOPE->text(), lpOn ? QStringLiteral("-%1dB/Oct").arg(6 * (lpSlope + 1)) : "关闭");
}

void TstRoleMenus::heldRolesAreGreyedAndTickedEverywhere()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // Defaults: CH1 holds front-left full range (3).
    for (const Veltrano::RoleMenu &rm : w.roleMenus)
        QVERIFY(!rm.entry[3]->isEnabled());

    QVERIFY(w.roleMenus[0].entry[0]->isEnabled());
    w.roleMenus[0].entry[0]->trigger();
    QCOMPARE(roles(f.image()), (QList<int>{0, 7, 11, 15, 16, 19}));

    // 19 is left out because it may repeat; entries 0 to 18 are disabled and ticked exactly when
    // held, in every menu, the holder's own included.
    const QList<int> held{0, 7, 11, 15, 16};
    for (const Veltrano::RoleMenu &rm : w.roleMenus) {
        for (int code = 0; code <= 18; ++code) {
            QCOMPARE(rm.entry[code]->isEnabled(), !held.contains(code));
            QCOMPARE(rm.entry[code]->isChecked(), held.contains(code));
        }
        // Single subwoofer can always be chosen and never shows a tick.
        QVERIFY(rm.entry[19]->isEnabled());
        QVERIFY(!rm.entry[19]->isChecked());
        QVERIFY(rm.entry[20]->isEnabled());
    }
    QCOMPARE(f.ui().channel[0].role->text(), QStringLiteral("前左高频"));
}

void TstRoleMenus::singleSubwooferAndOffMayRepeat()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;

    // Afterwards CH5 and CH6 both hold 19, and CH1 and CH2 both hold 20; the last menu used makes
    // CH2 current.
    w.roleMenus[4].entry[19]->trigger();  // CH6 is a single subwoofer already
    w.roleMenus[0].entry[20]->trigger();
    w.roleMenus[1].entry[20]->trigger();
    QCOMPARE(roles(f.image()), (QList<int>{20, 20, 11, 15, 19, 19}));
    QVERIFY(f.imagesAgree());
    for (const Veltrano::RoleMenu &rm : w.roleMenus) {
        QVERIFY(rm.entry[19]->isEnabled());
        QVERIFY(rm.entry[20]->isEnabled());
        // The codes given up are free again.
        QVERIFY(rm.entry[3]->isEnabled());
        QVERIFY(rm.entry[7]->isEnabled());
        QVERIFY(rm.entry[16]->isEnabled());
    }
    QCOMPARE(f.ui().channel[4].role->text(), QStringLiteral("单通道超低"));
    QCOMPARE(f.ui().channel[5].role->text(), QStringLiteral("单通道超低"));
    QCOMPARE(f.ui().channel[0].role->text(), QStringLiteral("关闭"));
    QCOMPARE(f.ui().channel[1].role->text(), QStringLiteral("关闭"));
    QCOMPARE(int(w.selection().currentChannel), 1);
}

void TstRoleMenus::tickedEntryChosenAgainDoesNothing()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    QAction *entry = f.window->roleMenus[2].entry[2];
    // trigger() on a checkable action toggles it, so the entry ends unticked; the window treats
    // that as no choice, sending nothing and leaving roles and the current channel as they were.
    entry->setChecked(true);  // the click unticks it
    entry->trigger();
    QCOMPARE(roles(f.image()), (QList<int>{3, 7, 11, 15, 16, 19}));
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(int(f.window->selection().currentChannel), 0);
}

void TstRoleMenus::roleButtonSelectsItsChannel()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    // The image is edited without a refresh, so the panel showing 250 proves that selecting the
    // channel repaints it from the image.
    f.image().setHpfFreq(3, 250);
    // pressed() is emitted directly; selecting a channel sends nothing.
    emit f.ui().channel[3].role->pressed();
    QCOMPARE(int(f.window->selection().currentChannel), 3);
    QCOMPARE(f.ui().Edit_HPF_Freq->text(), QStringLiteral("250"));
    QVERIFY(f.sent().isEmpty());
}

// QTEST_MAIN supplies main() and the application object; the moc include builds the Q_OBJECT class
// declared in this file.
QTEST_MAIN(TstRoleMenus)
#include "tst_rolemenus.moc"
