/*
 * Tests correctReadBackImage, which replaces out-of-range fields of a ParameterImage with fixed
 * values and leaves everything else alone. The data-driven test sets one named field through the
 * setField and field helpers, corrects the image, and demands both the expected value and an image
 * otherwise identical to the input. The randomised test fills whole images with random bytes. It
 * then checks that every shown field lands in range, that the other byte spans come back unchanged
 * and that a second correction changes nothing.
 */
#include <QtTest>

#include <random>

#include "model/imagecorrection.h"
#include "tests/imagefields.h"

using namespace korv;
using namespace korv::test;

// The corrections applied to an image read back from the device, without a window.
class TstImageCorrection : public QObject {
    Q_OBJECT
private slots:
    void correctsOneField_data();
    void correctsOneField();
    void arbitraryImageEndsInRangeAndKeepsTheRest();
};

void TstImageCorrection::correctsOneField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("reported");
    QTest::addColumn<bool>("resetPending");
    QTest::addColumn<int>("kept");

    // Each row gives field, channel and band (0-based), the value read back, whether a reset is
    // pending, and what must remain. In-range values stay. Gains over 240 fall to 120, and Q
    // outside 4..100 becomes 30. Equaliser frequencies outside 20..20000 take a value that depends
    // on the band: 20 for band 1, 800 for band 17, 20000 for band 31.
    QTest::newRow("gain 240 kept") << "EQ_Gain" << 2 << 7 << 240 << false << 240;
    QTest::newRow("gain 241") << "EQ_Gain" << 2 << 7 << 241 << false << 120;
    QTest::newRow("gain 61800") << "EQ_Gain" << 5 << 30 << 61800 << false << 120;
    QTest::newRow("Q 0") << "EQ_Q" << 0 << 0 << 0 << false << 30;
    QTest::newRow("Q 3") << "EQ_Q" << 1 << 3 << 3 << false << 30;
    QTest::newRow("Q 4 kept") << "EQ_Q" << 1 << 3 << 4 << false << 4;
    QTest::newRow("Q 100 kept") << "EQ_Q" << 1 << 3 << 100 << false << 100;
    QTest::newRow("Q 255") << "EQ_Q" << 1 << 3 << 255 << false << 30;
    QTest::newRow("band 1 at 0 Hz") << "EQ_Freq" << 3 << 0 << 0 << false << 20;
    QTest::newRow("band 17 at 19 Hz") << "EQ_Freq" << 3 << 16 << 19 << false << 800;
    QTest::newRow("band 31 at 20001 Hz") << "EQ_Freq" << 4 << 30 << 20001 << false << 20000;
    QTest::newRow("band 12 at 20 Hz kept") << "EQ_Freq" << 0 << 11 << 20 << false << 20;
    // A role above 20 takes a value per channel: 11 on CH3 and 19 on CH6, matching the default
    // roles listed in tst_imagediff.
    QTest::newRow("role 20 kept") << "CH_Name" << 1 << 0 << 20 << false << 20;
    QTest::newRow("role 21 on CH3") << "CH_Name" << 2 << 0 << 21 << false << 11;
    QTest::newRow("role 255 on CH6") << "CH_Name" << 5 << 0 << 255 << false << 19;
    // High-pass frequencies out of range become 20, while the low-pass rows below replace them
    // with 20000.
    QTest::newRow("high-pass 0 Hz") << "HPF_Freq" << 0 << 0 << 0 << false << 20;
    QTest::newRow("high-pass 20001 Hz") << "HPF_Freq" << 1 << 0 << 20001 << false << 20;
    QTest::newRow("high-pass 24 Hz kept") << "HPF_Freq" << 1 << 0 << 24 << false << 24;
    // A pending reset raises a high-pass at 24 Hz to 20 but keeps 25. The low-pass row keeps 24
    // even after a reset, so this rule applies to the high-pass only.
    QTest::newRow("high-pass 24 Hz after reset") << "HPF_Freq" << 1 << 0 << 24 << true << 20;
    QTest::newRow("high-pass 25 Hz after reset kept") << "HPF_Freq" << 1 << 0 << 25 << true << 25;
    // Filter types above 2 become 0, and slopes above 7 become 3.
    QTest::newRow("high-pass type 3") << "HPF_Type" << 2 << 0 << 3 << false << 0;
    QTest::newRow("high-pass type 2 kept") << "HPF_Type" << 2 << 0 << 2 << false << 2;
    QTest::newRow("high-pass slope 255") << "HPF_Slope" << 3 << 0 << 255 << false << 3;
    QTest::newRow("high-pass slope 7 kept") << "HPF_Slope" << 3 << 0 << 7 << false << 7;
    QTest::newRow("low-pass 0 Hz") << "LPF_Freq" << 4 << 0 << 0 << false << 20000;
    QTest::newRow("low-pass 65535 Hz") << "LPF_Freq" << 4 << 0 << 65535 << false << 20000;
    QTest::newRow("low-pass 24 Hz after reset kept") << "LPF_Freq" << 4 << 0 << 24 << true << 24;
    QTest::newRow("low-pass type 200") << "LPF_Type" << 5 << 0 << 200 << false << 0;
    QTest::newRow("low-pass slope 8") << "LPF_Slope" << 5 << 0 << 8 << false << 3;
    // Volumes above 600 are capped at 600. Delay over 500, phase over 1, mute over 1 and input
    // source over 2 all fall to 0.
    QTest::newRow("volume 600 kept") << "CH_Vol" << 0 << 0 << 600 << false << 600;
    QTest::newRow("volume 700") << "CH_Vol" << 3 << 0 << 700 << false << 600;
    QTest::newRow("delay 500 kept") << "CH_Delay" << 1 << 0 << 500 << false << 500;
    QTest::newRow("delay 501") << "CH_Delay" << 1 << 0 << 501 << false << 0;
    QTest::newRow("phase 1 kept") << "CH_Phase" << 4 << 0 << 1 << false << 1;
    QTest::newRow("phase 2") << "CH_Phase" << 4 << 0 << 2 << false << 0;
    QTest::newRow("mute 255") << "CH_Mute" << 5 << 0 << 255 << false << 0;
    QTest::newRow("input source 2 kept") << "Input_Source" << 0 << 0 << 2 << false << 2;
    QTest::newRow("input source 3") << "Input_Source" << 0 << 0 << 3 << false << 0;
    QTest::newRow("master volume 601") << "Total_Vol" << 0 << 0 << 601 << false << 600;
}

void TstImageCorrection::correctsOneField()
{
    QFETCH(QString, name);
    QFETCH(int, ch);
    QFETCH(int, band);
    QFETCH(int, reported);
    QFETCH(bool, resetPending);
    QFETCH(int, kept);

    ParameterImage image;
    setField(image, name, ch, band, reported);
    // expected differs from image only in the chosen field, so the whole-image comparison catches
    // a correction that changes any other byte.
    ParameterImage expected = image;
    setField(expected, name, ch, band, kept);
    correctReadBackImage(image, resetPending);
    QCOMPARE(field(image, name, ch, band), kept);
    QVERIFY2(image == expected, "a correction touched another byte");
}

void TstImageCorrection::arbitraryImageEndsInRangeAndKeepsTheRest()
{
    // The fixed seed keeps the 200 trials reproducible. Even trials correct with a reset pending
    // and odd ones without, so both paths run.
    std::mt19937 random(20261213);
    for (int trial = 0; trial < 200; ++trial) {
        ParameterImage image;
        // Each byte keeps only the low 8 bits of the generator's output.
        for (int i = 0; i < kImageSize; ++i)
            image.data()[i] = static_cast<uint8_t>(random());
        const ParameterImage reported = image;
        correctReadBackImage(image, trial % 2 == 0);

        // These bounds are the same limits the table rows exercise one field at a time.
        for (int ch = 0; ch < kChannels; ++ch) {
            for (int band = 0; band < kBands; ++band) {
                QVERIFY(image.eqGain(ch, band) <= 240);
                QVERIFY(image.eqQ(ch, band) >= 4 && image.eqQ(ch, band) <= 100);
                QVERIFY(image.eqFreq(ch, band) >= 20 && image.eqFreq(ch, band) <= 20000);
            }
            QVERIFY(image.hpfFreq(ch) >= 20 && image.hpfFreq(ch) <= 20000);
            QVERIFY(image.lpfFreq(ch) >= 20 && image.lpfFreq(ch) <= 20000);
            QVERIFY(image.hpfSlope(ch) <= 7 && image.lpfSlope(ch) <= 7);
            QVERIFY(image.hpfType(ch) <= 2 && image.lpfType(ch) <= 2);
            QVERIFY(image.chName(ch) <= 20);
            QVERIFY(image.chVol(ch) <= 600 && image.chDelay(ch) <= 500);
            QVERIFY(image.chPhase(ch) <= 1 && image.chMute(ch) <= 1);
        }
        QVERIFY(image.inputSource() <= 2 && image.totalVol() <= 600);

        // Fields the window does not show as values travel unchanged.
        for (const auto &[at, size] : std::initializer_list<std::pair<int, int>>{
                 {offset::Reserved_0, offset::Input_Source},
                 {offset::Reserved_18, offset::Total_Vol - offset::Reserved_18},
                 {offset::EQ_Bypass, kChannels},
                 {offset::HPF_Off, kChannels},
                 {offset::LPF_Off, kChannels},
                 {offset::NoiseGate_Level, kImageSize - offset::NoiseGate_Level}})
            QVERIFY(std::equal(image.data() + at, image.data() + at + size, reported.data() + at));

        // Correcting twice changes nothing more.
        ParameterImage again = image;
        // Uses the same reset flag as the first pass, so both passes apply the same rules.
        correctReadBackImage(again, trial % 2 == 0);
        QVERIFY(again == image);
    }
}

QTEST_GUILESS_MAIN(TstImageCorrection)
#include "tst_imagecorrection.moc"
