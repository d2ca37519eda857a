/*
 * Tests the role tables behind roleName, crossoverPreset and applyCrossoverPreset. crossoverPreset
 * maps a role code and a 0-based channel to high-pass and low-pass settings, or to nothing.
 * applyCrossoverPreset writes such a preset onto one channel of a ParameterImage. roleName gives
 * each code a Chinese and an English name. Each *_data slot fills a table of rows, and its
 * matching slot runs once per row on the fetched values.
 */
#include <QtTest>

#include "model/roles.h"

using namespace korv;

namespace {
// The slope value that makes applyCrossoverPreset leave a channel's stored slope as it is. With
// keep, the high-pass slope 6 below survives the preset.
constexpr int keep = CrossoverPreset::kKeepSlope;
}  // namespace

class TstRoles : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void noPresetForOffOrUnknownCodes_data();
    void noPresetForOffOrUnknownCodes();
    void applyingKeepsTypesAndUnnamedSlopes();
    void names_data();
    void names();
};

void TstRoles::presets_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("hpHz");
    QTest::addColumn<bool>("hpOn");
    QTest::addColumn<int>("hpSlope");
    QTest::addColumn<int>("lpHz");
    QTest::addColumn<bool>("lpOn");
    QTest::addColumn<int>("lpSlope");

    // Channels are 0-based, and messages add 1. So outer is CH1 and CH6 and inner is CH2..CH5;
    // codes 1, 2 and 6 get different presets on the two groups.
    const QList<int> all{0, 1, 2, 3, 4, 5};
    const QList<int> outer{0, 5};
    const QList<int> inner{1, 2, 3, 4};
    // Full-range codes keep both filters off at the band edges, 20 Hz and 20 kHz, and leave both
    // slopes untouched.
    QTest::newRow("full range") << QList<int>{3, 7, 11, 15} << all << 20 << false << keep << 20000 << false << keep;
    QTest::newRow("tweeters") << QList<int>{0, 4, 8, 12} << all << 3000 << true << 3 << 20000 << false << keep;
    QTest::newRow("front-left mid, CH1 and CH6") << QList<int>{1} << outer << 150 << true << 3 << 3000 << true << 3;
    QTest::newRow("front-left mid, CH2..CH5") << QList<int>{1} << inner << 300 << true << 3 << 3000 << true << 3;
    QTest::newRow("other mids") << QList<int>{5, 9, 13} << all << 300 << true << 3 << 3000 << true << 3;
    QTest::newRow("front-left woofer, CH1 and CH6")
        << QList<int>{2} << outer << 20 << false << keep << 150 << true << 3;
    QTest::newRow("front-right woofer, CH1 and CH6")
        << QList<int>{6} << outer << 20 << false << keep << 300 << true << 3;
    QTest::newRow("front woofers, CH2..CH5") << QList<int>{2, 6} << inner << 30 << true << keep << 90 << true << 3;
    QTest::newRow("rear woofers") << QList<int>{10, 14} << all << 20 << false << keep << 300 << true << 3;
    QTest::newRow("centre") << QList<int>{16} << all << 300 << true << keep << 3000 << true << 3;
    QTest::newRow("subwoofers") << QList<int>{17, 18, 19} << all << 30 << true << keep << 90 << true << 3;
}

void TstRoles::presets()
{
    QFETCH(QList<int>, codes);
    QFETCH(QList<int>, channels);
    QFETCH(int, hpHz);
    QFETCH(bool, hpOn);
    QFETCH(int, hpSlope);
    QFETCH(int, lpHz);
    QFETCH(bool, lpOn);
    QFETCH(int, lpSlope);

    // Every code in a row is checked on each listed channel, and the message names the failing
    // pair.
    for (int code : codes) {
        for (int ch : channels) {
            const std::optional<CrossoverPreset> p = crossoverPreset(code, ch);
            // QVERIFY2 takes a char pointer, so the text is held in a QByteArray that lives until
            // the checks end.
            const QByteArray where = QStringLiteral("code %1 on CH%2").arg(code).arg(ch + 1).toLatin1();
            QVERIFY2(p, where.constData());
            QVERIFY2(p->highPassFreq == hpHz && p->highPassOn == hpOn && p->highPassSlope == hpSlope,
                     where.constData());
            QVERIFY2(p->lowPassFreq == lpHz && p->lowPassOn == lpOn && p->lowPassSlope == lpSlope, where.constData());
        }
    }
}

void TstRoles::noPresetForOffOrUnknownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("off") << 20;
    QTest::newRow("21") << 21;
    QTest::newRow("255") << 255;
    QTest::newRow("negative") << -1;
}

void TstRoles::noPresetForOffOrUnknownCodes()
{
    QFETCH(int, code);
    for (int ch = 0; ch < kChannels; ++ch)
        QVERIFY(!crossoverPreset(code, ch));
}

void TstRoles::applyingKeepsTypesAndUnnamedSlopes()
{
    // Channel 2 starts with its own filter types and slopes and with both filters marked off (off
    // flag 1).
    ParameterImage img;
    img.setHpfType(2, 2);
    img.setHpfSlope(2, 6);
    img.setHpfOff(2, 1);
    img.setLpfType(2, 1);
    img.setLpfSlope(2, 7);
    img.setLpfOff(2, 1);
    // This copy lets the untouched channels be compared afterwards.
    const ParameterImage before = img;

    // Frequencies are written, and "on" clears the off flags to 0. The high-pass slope 6 stays
    // (keep), while the low-pass slope 7 becomes 3. Filter types are never touched.
    applyCrossoverPreset(img, 2, CrossoverPreset{30, true, keep, 90, true, 3});
    QCOMPARE(int(img.hpfFreq(2)), 30);
    QCOMPARE(int(img.hpfOff(2)), 0);
    QCOMPARE(int(img.hpfSlope(2)), 6);
    QCOMPARE(int(img.hpfType(2)), 2);
    QCOMPARE(int(img.lpfFreq(2)), 90);
    QCOMPARE(int(img.lpfOff(2)), 0);
    QCOMPARE(int(img.lpfSlope(2)), 3);
    QCOMPARE(int(img.lpfType(2)), 1);
    for (int ch : {0, 1, 3, 4, 5}) {
        QCOMPARE(img.hpfFreq(ch), before.hpfFreq(ch));
        QCOMPARE(img.lpfFreq(ch), before.lpfFreq(ch));
    }

    // Turning both filters off sets the off flags back to 1, and keep leaves the low-pass slope at
    // the 3 written just before.
    applyCrossoverPreset(img, 2, CrossoverPreset{20, false, keep, 20000, false, keep});
    QCOMPARE(int(img.hpfOff(2)), 1);
    QCOMPARE(int(img.lpfOff(2)), 1);
    QCOMPARE(int(img.lpfSlope(2)), 3);
}

void TstRoles::names_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");

    QTest::newRow("0") << 0 << "前左高频"
                       << "FL-Tweeter";
    QTest::newRow("6") << 6 << "前右低频"
                       << "FR-Woofer";
    QTest::newRow("9") << 9 << "后左中频"
                       << "RL-Midrange";
    QTest::newRow("15") << 15 << "后右全频"
                        << "RR-FULL";
    QTest::newRow("16") << 16 << "中置"
                        << "CEN-FULL";
    QTest::newRow("18") << 18 << "右超低"
                        << "R-Subwoofer";
    QTest::newRow("19") << 19 << "单通道超低"
                        << "Subwoofer";
    QTest::newRow("20") << 20 << "关闭"
                        << "OFF";
    // Codes from a device beyond the tables show nothing rather than reading past them.
    QTest::newRow("21") << 21 << ""
                        << "";
    QTest::newRow("255") << 255 << ""
                         << "";
}

void TstRoles::names()
{
    QFETCH(int, code);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    // The names come as UTF-8 bytes and are decoded before being compared.
    const TextPair name = roleName(code);
    QCOMPARE(QString::fromUtf8(name.chinese), chinese);
    QCOMPARE(QString::fromUtf8(name.english), english);
}

QTEST_MAIN(TstRoles)
#include "tst_roles.moc"
