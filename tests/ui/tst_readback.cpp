/*
 * Drives the main window through a simulated device link and checks what it does with a device
 * image read back on connect. Each test builds a WindowFixture, writes values into the fixture's
 * device image, then ticks the link until read-back completes. The payloads the device received
 * must all be requests, so corrections land only in the window's image and widgets while the
 * device image keeps what it reported. Data-driven rows pair a reported value with the value kept
 * and, where a widget shows it, the expected text. Other tests cover master mute, the noise-gate
 * menu, the input buttons and holding off painting until the scene names arrive.
 */
#include <QtTest>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "imagefields.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Runs the link until the image and the scene names are read; returns what the device received.
QByteArrayList readBack(WindowFixture &f)
{
    // The 200-tick cap bounds the loop, so a link that never completes still returns and leaves
    // the checks to the caller.
    for (int i = 0; i < 200 && !f.link().readBackComplete(); ++i)
        f.tick();
    // f.sent() accumulates since the fixture started or was last cleared, so this is everything
    // sent, not only during this loop.
    return f.sent();
}

// An empty payload counts as not a request; an empty list passes.
bool onlyRequests(const QByteArrayList &payloads)
{
    for (const QByteArray &p : payloads)
        if (p.isEmpty() || uint8_t(p[0]) != kClassRequest)
            return false;
    return true;
}

// Detects the lit look only by this colour string in the widget's own style sheet; a colour coming
// from a parent or a palette is not seen.
bool lit(const QWidget *w)
{
    return w->styleSheet().contains(QLatin1String("rgb(204, 204, 204)"));
}

}  // namespace

// A device image read back through the link: values the window cannot show are
// corrected in the window's image and widgets, and nothing goes back to the device.
class TstReadBack : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each test once per row of the table built by its same-named _data function.
    void correctsWhatTheWindowCannotShow_data();
    void correctsWhatTheWindowCannotShow();
    void everythingAtOnceSendsNothingAndSelectsChannel1();
    void refreshOutsideTheLinkSendsNothingEither();
    void highPass24HzAfterFactoryReset_data();
    void highPass24HzAfterFactoryReset();
    void masterMuteOnlyWhenAllSixMuted_data();
    void masterMuteOnlyWhenAllSixMuted();
    void noiseGateEntry_data();
    void noiseGateEntry();
    void inputButtons_data();
    void inputButtons();
    void paintingWaitsForTheSceneNames();
};

void TstReadBack::correctsWhatTheWindowCannotShow_data()
{
    // name, ch and band pick the field for setField and field; reported goes into the device
    // image, kept is what the window's image must hold, and an empty widget name skips the widget
    // check.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("widget");  // shows the kept value in its text
    QTest::addColumn<QString>("text");

    // Equaliser and crossover values are shown for channel 1, which is current afterwards.
    QTest::newRow("gain 241") << "EQ_Gain" << 0 << 4 << 241 << 120 << "Edit_EQ_Gain_5"
                              << "0.0";
    // 240 is the top gain kept and 241 becomes 120; the expected texts fit (gain - 120) / 10, so
    // 240 shows 12.0 and 120 shows 0.0.
    QTest::newRow("gain 240 kept") << "EQ_Gain" << 0 << 4 << 240 << 240 << "Edit_EQ_Gain_5"
                                   << "12.0";
    // Q is kept from 4 to 100 and otherwise becomes 30; the text is Q / 10, so 4 shows 0.4 and 30
    // shows 3.0.
    QTest::newRow("Q 3") << "EQ_Q" << 0 << 6 << 3 << 30 << "Edit_EQ_Q_7"
                         << "3.0";
    QTest::newRow("Q 4 kept") << "EQ_Q" << 0 << 6 << 4 << 4 << "Edit_EQ_Q_7"
                              << "0.4";
    QTest::newRow("Q 100 kept") << "EQ_Q" << 0 << 6 << 100 << 100 << "Edit_EQ_Q_7"
                                << "10.0";
    QTest::newRow("Q 101") << "EQ_Q" << 0 << 6 << 101 << 30 << "Edit_EQ_Q_7"
                           << "3.0";
    // An out-of-range band frequency becomes that band's default, 50 for band 5 and 20000 for band
    // 31; 20 itself is kept.
    QTest::newRow("band 5 at 19 Hz") << "EQ_Freq" << 0 << 4 << 19 << 50 << "Edit_EQ_Freq_5"
                                     << "50";
    QTest::newRow("band 31 at 20001 Hz") << "EQ_Freq" << 0 << 30 << 20001 << 20000 << "Edit_EQ_Freq_31"
                                         << "20000";
    QTest::newRow("band 12 at 20 Hz kept") << "EQ_Freq" << 0 << 11 << 20 << 20 << "Edit_EQ_Freq_12"
                                           << "20";
    // An out-of-range role becomes the channel's default role (11 on CH3, 19 on CH6); 20 is a
    // valid code and stays.
    QTest::newRow("role 21 on CH3") << "CH_Name" << 2 << 0 << 21 << 11 << "BT_CH_NAME_3"
                                    << "后左全频";
    QTest::newRow("role 255 on CH6") << "CH_Name" << 5 << 0 << 255 << 19 << "BT_CH_NAME_6"
                                     << "单通道超低";
    QTest::newRow("role off kept") << "CH_Name" << 1 << 0 << 20 << 20 << "BT_CH_NAME_2"
                                   << "关闭";
    // High-pass below 20 or above 20000 becomes 20, while low-pass out of range becomes 20000.
    QTest::newRow("high-pass 10 Hz") << "HPF_Freq" << 0 << 0 << 10 << 20 << "Edit_HPF_Freq"
                                     << "20";
    QTest::newRow("high-pass 20001 Hz") << "HPF_Freq" << 0 << 0 << 20001 << 20 << "Edit_HPF_Freq"
                                        << "20";
    QTest::newRow("high-pass 24 Hz kept") << "HPF_Freq" << 0 << 0 << 24 << 24 << "Edit_HPF_Freq"
                                          << "24";
    // Types above 2 become 0 and slopes above 7 become 3; the slope text is -6 * (slope + 1)
    // dB/Oct, so 3 shows -24 and 7 shows -48.
    QTest::newRow("high-pass type 3") << "HPF_Type" << 0 << 0 << 3 << 0 << "BT_HPF_TYPE"
                                      << "巴特沃斯";
    QTest::newRow("high-pass type 2 kept") << "HPF_Type" << 0 << 0 << 2 << 2 << "BT_HPF_TYPE"
                                           << "贝塞尔";
    QTest::newRow("high-pass slope 8") << "HPF_Slope" << 0 << 0 << 8 << 3 << "BT_HPF_SLOPE"
                                       << "-24dB/Oct";
    QTest::newRow("high-pass slope 7 kept") << "HPF_Slope" << 0 << 0 << 7 << 7 << "BT_HPF_SLOPE"
                                            << "-48dB/Oct";
    QTest::newRow("low-pass 10 Hz") << "LPF_Freq" << 0 << 0 << 10 << 20000 << "Edit_LPF_Freq"
                                    << "20000";
    QTest::newRow("low-pass 30000 Hz") << "LPF_Freq" << 0 << 0 << 30000 << 20000 << "Edit_LPF_Freq"
                                       << "20000";
    QTest::newRow("low-pass type 200") << "LPF_Type" << 0 << 0 << 200 << 0 << "BT_LPF_TYPE"
                                       << "巴特沃斯";
    QTest::newRow("low-pass slope 9") << "LPF_Slope" << 0 << 0 << 9 << 3 << "BT_LPF_SLOPE"
                                      << "-24dB/Oct";
    // Volumes above 600 become 600; the text fits (vol - 600) / 10 dB, so 599 shows -0.1dB.
    QTest::newRow("volume 700 on CH4") << "CH_Vol" << 3 << 0 << 700 << 600 << "Edit_CHVol_4"
                                       << "0.0dB";
    QTest::newRow("volume 601 on CH5") << "CH_Vol" << 4 << 0 << 601 << 600 << "Edit_CHVol_5"
                                       << "0.0dB";
    QTest::newRow("volume 599 kept") << "CH_Vol" << 4 << 0 << 599 << 599 << "Edit_CHVol_5"
                                     << "-0.1dB";
    // Delays above 500 become 0, and phase above 1 becomes 0.
    QTest::newRow("delay 501 on CH2") << "CH_Delay" << 1 << 0 << 501 << 0 << "Edit_CHDelay_2"
                                      << "0cm";
    QTest::newRow("delay 500 kept") << "CH_Delay" << 1 << 0 << 500 << 500 << "Edit_CHDelay_2"
                                    << "500cm";
    QTest::newRow("phase 2 on CH5") << "CH_Phase" << 4 << 0 << 2 << 0 << "BT_Phase_5"
                                    << "正相";
    QTest::newRow("phase 1 kept") << "CH_Phase" << 4 << 0 << 1 << 1 << "BT_Phase_5"
                                  << "反相";
    // Mute and input source have no text widget here, so these rows check only the images.
    QTest::newRow("mute 2 on CH6") << "CH_Mute" << 5 << 0 << 2 << 0 << ""
                                   << "";
    QTest::newRow("input source 3") << "Input_Source" << 0 << 0 << 3 << 0 << ""
                                    << "";
    // The master volume follows the same 600 ceiling and text rule as a channel volume.
    QTest::newRow("master volume 700") << "Total_Vol" << 0 << 0 << 700 << 600 << "Edit_Total"
                                       << "0.0dB";
    QTest::newRow("master volume 100 kept") << "Total_Vol" << 0 << 0 << 100 << 100 << "Edit_Total"
                                            << "-50.0dB";
}

void TstReadBack::correctsWhatTheWindowCannotShow()
{
    QFETCH(QString, name);
    QFETCH(int, ch);
    QFETCH(int, band);
    QFETCH(int, reported);
    QFETCH(int, kept);
    QFETCH(QString, widget);
    QFETCH(QString, text);

    WindowFixture f;
    ParameterImage &dev = f.device.image();
    // Filters on, so their slope buttons show the slope.
    dev.setHpfOff(0, 0);
    dev.setLpfOff(0, 0);
    setField(dev, name, ch, band, reported);

    // The correction must not be written back: the device image still holds the reported value
    // while the window's image holds the kept one.
    QVERIFY(onlyRequests(readBack(f)));
    QCOMPARE(field(f.image(), name, ch, band), kept);
    QCOMPARE(field(f.device.image(), name, ch, band), reported);
    if (!widget.isEmpty()) {
        // Looked up by object name; the "text" property covers both line edits and buttons.
        QObject *w = f.window->findChild<QObject *>(widget);
        QVERIFY2(w, qPrintable(widget));
        QCOMPARE(w->property("text").toString(), text);
    }
}

void TstReadBack::everythingAtOnceSendsNothingAndSelectsChannel1()
{
    WindowFixture f;
    ParameterImage &dev = f.device.image();
    dev.setInputSource(9);
    dev.setTotalVol(650);
    for (int ch = 0; ch < kChannels; ++ch) {
        for (int band = 0; band < kBands; ++band) {
            // Odd bands get gain 300, which becomes 120, and even bands 60 + band, which is kept.
            // Q is 200 on every third band and 0 elsewhere, both out of range, so every Q becomes
            // 30. Frequencies alternate 0 and 65535, both out of range.
            dev.setEqGain(ch, band, uint16_t(band % 2 ? 300 : 60 + band));
            dev.setEqQ(ch, band, uint8_t(band % 3 ? 0 : 200));
            dev.setEqFreq(ch, band, uint16_t(band % 2 ? 0 : 65535));
        }
        // Role codes 30 to 35 are all out of range, so every channel falls back to kDefaultRole.
        dev.setChName(ch, uint8_t(30 + ch));
        dev.setHpfFreq(ch, 5);
        dev.setHpfType(ch, 9);
        dev.setHpfSlope(ch, 99);
        dev.setLpfFreq(ch, 40000);
        dev.setLpfType(ch, 9);
        dev.setLpfSlope(ch, 99);
        // Odd channels get 300, which is kept; even channels get 610, 810 and 1010, all above 600.
        dev.setChVol(ch, uint16_t(ch % 2 ? 300 : 610 + 100 * ch));
        dev.setChDelay(ch, uint16_t(501 + ch));
        dev.setChPhase(ch, 3);
        dev.setChMute(ch, 7);
    }
    // Copy taken before the link runs, to prove the device image is untouched afterwards.
    const ParameterImage reported = dev;

    // Synced strips and another current channel give the refreshed handlers every chance to send.
    Veltrano &w = *f.window;
    w.session().SyncOn = {true, true, true, false, true, false};
    // CH4 is current before the read-back; afterwards currentChannel must be 0 again.
    w.BT_CH_Switch(3);
    // DelayFieldActive must survive the read-back unchanged.
    w.DelayFieldActive = true;

    const QByteArrayList during = readBack(f);
    QVERIFY(f.link().online());
    QVERIFY(onlyRequests(during));
    QVERIFY(f.device.image() == reported);

    const ParameterImage &img = f.image();
    QCOMPARE(int(img.inputSource()), 0);
    QCOMPARE(int(img.totalVol()), 600);
    for (int ch = 0; ch < kChannels; ++ch) {
        for (int band = 0; band < kBands; ++band) {
            QCOMPARE(int(img.eqGain(ch, band)), band % 2 ? 120 : 60 + band);
            // The per-band gain memory follows the corrected gain, not the reported one.
            QCOMPARE(int(w.session().BandGainMemory[ch][band]), int(img.eqGain(ch, band)));
            QCOMPARE(int(img.eqQ(ch, band)), 30);
            QCOMPARE(img.eqFreq(ch, band), kDefaultBandFrequency[band]);
        }
        QCOMPARE(img.chName(ch), kDefaultRole[ch]);
        QCOMPARE(int(img.hpfFreq(ch)), 20);
        QCOMPARE(int(img.hpfType(ch)), 0);
        QCOMPARE(int(img.hpfSlope(ch)), 3);
        QCOMPARE(int(img.lpfFreq(ch)), 20000);
        QCOMPARE(int(img.lpfType(ch)), 0);
        QCOMPARE(int(img.lpfSlope(ch)), 3);
        QCOMPARE(int(img.chVol(ch)), ch % 2 ? 300 : 600);
        QCOMPARE(int(img.chDelay(ch)), 0);
        QCOMPARE(int(img.chPhase(ch)), 0);
        QCOMPARE(int(img.chMute(ch)), 0);

        // Only channel 1's select button is lit, and no phase or mute button is lit, because every
        // phase and mute was corrected to 0.
        const MainForm::ChannelWidgets &c = f.ui().channel[ch];
        QCOMPARE(c.volumeSlider->value(), ch % 2 ? 300 : 600);
        QCOMPARE(c.volume->text(), ch % 2 ? QStringLiteral("-30.0dB") : QStringLiteral("0.0dB"));
        QCOMPARE(c.delay->text(), QStringLiteral("0cm"));
        QCOMPARE(c.phase->text(), QStringLiteral("正相"));
        QVERIFY(!lit(c.mute));
        QVERIFY(!lit(c.phase));
        QCOMPARE(lit(c.select), ch == 0);
    }
    QCOMPARE(f.ui().channel[0].role->text(), QStringLiteral("前左全频"));
    QCOMPARE(f.ui().Slider_Total_Bar->value(), 600);
    QCOMPARE(int(w.selection().currentChannel), 0);
    // The channel frame must sit at this exact rectangle once channel 1 is current.
    QCOMPARE(f.ui().CH_Frame->geometry(), QRect(4, 469, 181, 213));
    // Band 1 is odd, so its gain 120 shows 0.0; band 2's gain 62 gives (62 - 120) / 10 = -5.8; Q
    // 30 shows 3.0; band 1's default frequency shows 25.
    QCOMPARE(f.ui().band[1].gain->text(), QStringLiteral("0.0"));
    QCOMPARE(f.ui().band[2].gain->text(), QStringLiteral("-5.8"));
    QCOMPARE(f.ui().band[0].q->text(), QStringLiteral("3.0"));
    QCOMPARE(f.ui().band[1].freq->text(), QStringLiteral("25"));
    QVERIFY(!w.MasterMute);
    QVERIFY(w.DelayFieldActive);
    // Sync flags set before the read-back are left as they were.
    QCOMPARE(w.session().SyncOn, (std::array<bool, kChannels>{true, true, true, false, true, false}));

    // Once applied, edits reach the device again.
    QTest::mouseClick(f.ui().channel[3].phase, Qt::LeftButton);
    // Exactly one frame follows the click, which shows that sending resumed once the image was
    // applied.
    QCOMPARE(f.sent().mid(during.size()), QByteArrayList{hex("05 0a 03 01")});
}

void TstReadBack::refreshOutsideTheLinkSendsNothingEither()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    f.window->session().SyncOn = {true, true, false, false, false, false};
    // Changes made in the window's image without going through the link are shown by
    // Update_All_State but never sent, even with CH1 and CH2 synced; applyingImage stays false
    // afterwards.
    f.image().setChVol(1, 200);
    f.image().setTotalVol(100);
    f.window->Update_All_State();
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(f.ui().channel[1].volumeSlider->value(), 200);
    QVERIFY(!f.link().applyingImage());
}

void TstReadBack::highPass24HzAfterFactoryReset_data()
{
    // A reported 24 Hz is kept unless ResetPending is set, when it becomes 20; 25 Hz stays even
    // after a reset, and 10 Hz is out of range either way.
    QTest::addColumn<bool>("resetPending");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("kept");

    QTest::newRow("24 Hz, no reset") << false << 24 << 24;
    QTest::newRow("24 Hz after a reset") << true << 24 << 20;
    QTest::newRow("25 Hz after a reset") << true << 25 << 25;
    QTest::newRow("10 Hz after a reset") << true << 10 << 20;
}

void TstReadBack::highPass24HzAfterFactoryReset()
{
    QFETCH(bool, resetPending);
    QFETCH(int, reported);
    QFETCH(int, kept);

    WindowFixture f;
    f.window->ResetPending = resetPending;
    f.device.image().setHpfFreq(0, uint16_t(reported));
    // CH5 is set as well so the rule is seen on a channel that is not current; only CH1's value
    // reaches Edit_HPF_Freq.
    f.device.image().setHpfFreq(4, uint16_t(reported));
    QVERIFY(onlyRequests(readBack(f)));
    QCOMPARE(int(f.image().hpfFreq(0)), kept);
    QCOMPARE(int(f.image().hpfFreq(4)), kept);
    QCOMPARE(f.ui().Edit_HPF_Freq->text(), QString::number(kept));
}

void TstReadBack::masterMuteOnlyWhenAllSixMuted_data()
{
    // Master mute comes on only when all six mutes are exactly 1; a 2 is corrected to 0 and counts
    // as unmuted.
    QTest::addColumn<QList<int>>("mutes");
    QTest::addColumn<bool>("lit");

    QTest::newRow("six muted") << QList<int>{1, 1, 1, 1, 1, 1} << true;
    QTest::newRow("five muted") << QList<int>{1, 1, 1, 0, 1, 1} << false;
    QTest::newRow("one of six out of range") << QList<int>{1, 1, 1, 1, 1, 2} << false;
    QTest::newRow("none muted") << QList<int>{0, 0, 0, 0, 0, 0} << false;
}

void TstReadBack::masterMuteOnlyWhenAllSixMuted()
{
    QFETCH(QList<int>, mutes);
    QFETCH(bool, lit);

    WindowFixture f;
    // The window's master mute is on before the read-back; the device decides.
    QTest::mouseClick(f.ui().BT_MainMute, Qt::LeftButton);
    QVERIFY(f.window->MasterMute);
    for (int ch = 0; ch < kChannels; ++ch)
        f.device.image().setChMute(ch, uint8_t(mutes[ch]));

    QVERIFY(onlyRequests(readBack(f)));
    QCOMPARE(f.window->MasterMute, lit);
    // The global qualifier reaches the helper, since the fetched bool named lit hides it here.
    QCOMPARE(::lit(f.ui().BT_MainMute), lit);
    for (int ch = 0; ch < kChannels; ++ch)
        QCOMPARE(::lit(f.ui().channel[ch].mute), mutes[ch] == 1);

    // The master button then works from the state shown.
    f.clearSent();
    QTest::mouseClick(f.ui().BT_MainMute, Qt::LeftButton);
    QCOMPARE(f.sent().first(), lit ? hex("05 05 00 00") : hex("05 05 00 01"));
}

void TstReadBack::noiseGateEntry_data()
{
    // Levels 0 to 6 tick the matching entry; 7 and above tick nothing new, so entry 2 stays
    // checked.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("checked");

    // Entry 2 is checked before the read-back.
    QTest::newRow("off") << 0 << 0;
    QTest::newRow("level 4") << 4 << 4;
    QTest::newRow("level 6") << 6 << 6;
    QTest::newRow("level 7 leaves the menu") << 7 << 2;
    QTest::newRow("level 9 leaves the menu") << 9 << 2;
}

void TstReadBack::noiseGateEntry()
{
    QFETCH(int, level);
    QFETCH(int, checked);

    WindowFixture f;
    f.window->noiseGateEntry[2]->setChecked(true);
    f.device.image().setNoiseGateLevel(uint8_t(level));
    // The enable flag is 0 in every row, yet levels 4 and 6 still tick their own entries.
    f.device.image().setNoiseGateEn(0);
    QVERIFY(onlyRequests(readBack(f)));
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.window->noiseGateEntry[i]->isChecked(), i == checked);
    // The level itself is not corrected; the image keeps 7 or 9 even though no entry shows it.
    QCOMPARE(int(f.image().noiseGateLevel()), level);
}

void TstReadBack::inputButtons_data()
{
    // Sources 0, 1 and 2 light the high-level, low-level and optical buttons; anything above 2
    // becomes 0 and lights the high-level button, and the Bluetooth and coaxial buttons stay dark
    // in every row.
    QTest::addColumn<int>("reported");
    QTest::addColumn<QString>("selected");

    QTest::newRow("high level") << 0 << "BT_INPUT_HI";
    QTest::newRow("low level") << 1 << "BT_INPUT_LOW";
    QTest::newRow("optical") << 2 << "BT_INPUT_OPT";
    QTest::newRow("3 is out of range") << 3 << "BT_INPUT_HI";
    QTest::newRow("255 is out of range") << 255 << "BT_INPUT_HI";
}

void TstReadBack::inputButtons()
{
    QFETCH(int, reported);
    QFETCH(QString, selected);

    WindowFixture f;
    f.device.image().setInputSource(uint8_t(reported));
    QVERIFY(onlyRequests(readBack(f)));
    QCOMPARE(int(f.image().inputSource()), reported > 2 ? 0 : reported);
    MainForm &ui = f.ui();
    for (QPushButton *b : {ui.BT_INPUT_HI, ui.BT_INPUT_LOW, ui.BT_INPUT_OPT, ui.BT_INPUT_BT, ui.BT_INPUT_COAX})
        QCOMPARE(lit(b), b->objectName() == selected);
}

// The refreshed window is painted once the scene names are in, so a full repaint never
// holds their ticks back; a link lost in between, or a hold running out, paints at once.
void TstReadBack::paintingWaitsForTheSceneNames()
{
    // Both passes first tick until connectState reports 2, where the scene names are being read
    // and window updates are expected to be off.
    for (const bool unplug : {false, true}) {
        WindowFixture f;
        for (int i = 0; i < 200 && f.link().connectState() != 2; ++i)
            f.tick();
        QCOMPARE(f.link().connectState(), uint8_t(2));
        QVERIFY(f.link().readingSceneNames());
        QVERIFY(!f.window->updatesEnabled());
        if (unplug) {
            f.device.setPresent(false);
            // Four ticks are expected to be enough for the link to notice the device gone and drop
            // offline.
            f.tick(4);
            QVERIFY(!f.link().online());
        } else {
            // At most 40 ticks for the scene names to finish.
            for (int i = 0; i < 40 && f.link().readingSceneNames(); ++i)
                f.tick();
            QVERIFY(!f.link().readingSceneNames());
        }
        QVERIFY(f.window->updatesEnabled());
    }
    // A processor that never names its scenes: the hold runs out by itself.
    WindowFixture f;
    for (int i = 0; i < 200 && f.link().connectState() != 2; ++i)
        f.tick();
    // No tick runs after this point; QTRY_VERIFY_WITH_TIMEOUT only spins the event loop for up to
    // 2000 ms, so updates must come back on a timer of the window's own.
    f.device.leaveUnanswered(1 << 20);
    QVERIFY(!f.window->updatesEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(f.window->updatesEnabled(), 2000);
}

// QTEST_MAIN supplies main() and the application object, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstReadBack)
#include "tst_readback.moc"
