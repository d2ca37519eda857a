#include <QtTest>

#include <QRandomGenerator>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "device/frame.h"
#include "model/imagediff.h"
#include "sim/simulatedprocessor.h"
#include "../randomimage.h"

using namespace korv;
using namespace korv::test;

namespace {

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(s);
}

QByteArrayList asBytes(const std::vector<Payload> &payloads)
{
    QByteArrayList out;
    for (const Payload &p : payloads)
        out << p.toByteArray();
    return out;
}

// Bytes no command writes: label, version, password and the reserved ranges.
void randomiseUnwritten(ParameterImage &img, QRandomGenerator &rng)
{
    for (const auto &[at, size] : {std::pair{offset::Reserved_0, 19}, std::pair{offset::Reserved_18, 10},
                                   std::pair{offset::Reserved_1070, 22}, std::pair{offset::Reserved_1116, 204}})
        for (int i = 0; i < size; ++i)
            img.data()[at + i] = static_cast<uint8_t>(rng.bounded(256));
    img.data()[offset::Input_Source] = 0;  // inside the first range, but written by 05 02
}

// How loud a channel plays, as the sum of its volume and the master volume codes, or
// nothing while it is muted.
std::optional<int> level(const ParameterImage &img, int ch)
{
    if (img.chMute(ch) != 0)
        return std::nullopt;
    return img.chVol(ch) + img.totalVol();
}

// A processor that takes the commands one by one.
struct Device {
    SimulatedProcessor sim;
    uint8_t seq = 0;
    explicit Device(const ParameterImage &start)
    {
        sim.image() = start;
        sim.open(kVendorId, kProductId);
    }
    void take(const Payload &p)
    {
        const Report frame = buildFrame(seq++, p.data(), p.len);
        sim.write(frame.data());
    }
};

}  // namespace

class TstImageDiff : public QObject {
    Q_OBJECT

private slots:
    void randomPairsReachTheTarget_data();
    void randomPairsReachTheTarget();
    void equalSettingsNeedNothing_data();
    void equalSettingsNeedNothing();
    void oneChangedFieldOneCommand_data();
    void oneChangedFieldOneCommand();
    void speakersAreSparedOnTheWay_data();
    void speakersAreSparedOnTheWay();
};

void TstImageDiff::randomPairsReachTheTarget_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<double>("change");
    for (quint32 seed = 1; seed <= 400; ++seed) {
        const double change = std::array<double, 4>{0.002, 0.03, 0.4, 1.0}[seed % 4];
        QTest::addRow("seed %u", seed) << seed << change;
    }
}

// The device ends holding the target field for field; every frame is accepted; and after
// every single command no channel plays louder than it did before or will after.
void TstImageDiff::randomPairsReachTheTarget()
{
    QFETCH(quint32, seed);
    QFETCH(double, change);
    QRandomGenerator rng(seed);
    ParameterImage from;
    from.resetToDefaults();
    randomiseUnwritten(from, rng);
    randomiseSettings(from, rng, 1.0);
    ParameterImage to = from;
    randomiseSettings(to, rng, change);

    const std::vector<Payload> commands = imageDifference(from, to);
    Device device(from);
    for (const Payload &p : commands) {
        device.take(p);
        for (int ch = 0; ch < kChannels; ++ch) {
            const std::optional<int> now = level(device.sim.image(), ch);
            if (!now)
                continue;
            const int bound = std::max(level(from, ch).value_or(-1), level(to, ch).value_or(-1));
            QVERIFY2(*now <= bound, qPrintable(QStringLiteral("CH%1 louder after %2")
                                                   .arg(ch + 1)
                                                   .arg(QString::fromLatin1(p.toByteArray().toHex(' ')))));
        }
    }
    QCOMPARE(device.sim.rejectedFrames(), 0);
    QVERIFY(device.sim.image() == to);
    QVERIFY(imageDifference(to, device.sim.image()).empty());
}

void TstImageDiff::equalSettingsNeedNothing_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("unwrittenDiffer");  // label, version, password, reserved bytes differ
    QTest::newRow("identical images") << 7u << false;
    QTest::newRow("only unwritten bytes differ") << 8u << true;
    QTest::newRow("only unwritten bytes differ, other seed") << 9u << true;
}

void TstImageDiff::equalSettingsNeedNothing()
{
    QFETCH(quint32, seed);
    QFETCH(bool, unwrittenDiffer);
    QRandomGenerator rng(seed);
    ParameterImage from;
    randomiseUnwritten(from, rng);
    randomiseSettings(from, rng, 1.0);
    ParameterImage to = from;
    if (unwrittenDiffer) {
        randomiseUnwritten(to, rng);
        to.setInputSource(from.inputSource());
        QVERIFY(to != from);
    }
    QVERIFY(imageDifference(from, to).empty());
}

void TstImageDiff::oneChangedFieldOneCommand_data()
{
    QTest::addColumn<int>("at");  // image offset of the changed byte
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("command");

    // From the defaults: CH1..CH6 roles 3 7 11 15 16 19, 0 dB, filters off, flat bands.
    QTest::newRow("input source") << offset::Input_Source << 2 << hex("05 02 02");
    QTest::newRow("role of CH2") << offset::CH_Name + 1 << 20 << hex("05 17 03 14 0b 0f 10 13");
    QTest::newRow("phase of CH6") << offset::CH_Phase + 5 << 1 << hex("05 0a 05 01");
    QTest::newRow("delay of CH3, high byte") << offset::CH_Delay + 5 << 1 << hex("05 09 02 00 01");
    QTest::newRow("bypass of CH4") << offset::EQ_Bypass + 3 << 1 << hex("05 0b 03 01");
    QTest::newRow("high-pass slope of CH1") << offset::HPF_Slope << 7 << hex("05 06 00 00 14 00 07 01");
    QTest::newRow("low-pass on for CH5") << offset::LPF_Off + 4 << 0 << hex("05 07 04 00 20 4e 03 00");
    QTest::newRow("gain of CH6 band 31") << offset::EQ_Gain + 2 * (5 * kBands + 30) << 240
                                         << hex("05 08 05 1e 20 4e f0 00 1e");
    QTest::newRow("Q of CH1 band 1") << offset::EQ_Q << 100 << hex("05 08 00 00 14 00 78 00 64");
    QTest::newRow("matrix row 4, CH6") << offset::Matrix + 3 * kChannels + 5 << 1 << hex("05 0c 00 03 05 01");
    QTest::newRow("noise gate level") << offset::NoiseGate_Level << 3 << hex("05 13 03 00");
    QTest::newRow("master volume down") << offset::Total_Vol << 0x4e << hex("05 0d 4e 02");
    QTest::newRow("CH3 volume down") << offset::CH_Vol + 4 << 0x4e << hex("05 04 02 4e 02");
    QTest::newRow("CH2 muted") << offset::CH_Mute + 1 << 1 << hex("05 05 01 01");
}

void TstImageDiff::oneChangedFieldOneCommand()
{
    QFETCH(int, at);
    QFETCH(int, value);
    QFETCH(QByteArray, command);
    ParameterImage from;
    from.resetToDefaults();
    ParameterImage to = from;
    to.data()[at] = static_cast<uint8_t>(value);
    QCOMPARE(asBytes(imageDifference(from, to)), QByteArrayList{command});
}

void TstImageDiff::speakersAreSparedOnTheWay_data()
{
    QTest::addColumn<QList<int>>("from");  // master volume, then CH1 volume and mute
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QByteArrayList>("commands");

    QTest::newRow("muted while it gets louder: mute first")
        << QList<int>{600, 300, 0} << QList<int>{600, 600, 1}
        << QByteArrayList{hex("05 05 00 01"), hex("05 04 00 58 02")};
    QTest::newRow("unmuted while it gets quieter: unmute last")
        << QList<int>{600, 600, 1} << QList<int>{600, 300, 0}
        << QByteArrayList{hex("05 04 00 2c 01"), hex("05 05 00 00")};
    QTest::newRow("master down before channel up") << QList<int>{600, 300, 0} << QList<int>{300, 600, 0}
                                                   << QByteArrayList{hex("05 0d 2c 01"), hex("05 04 00 58 02")};
    QTest::newRow("channel down before master up") << QList<int>{300, 600, 0} << QList<int>{600, 300, 0}
                                                   << QByteArrayList{hex("05 04 00 2c 01"), hex("05 0d 58 02")};
}

void TstImageDiff::speakersAreSparedOnTheWay()
{
    QFETCH(QList<int>, from);
    QFETCH(QList<int>, to);
    QFETCH(QByteArrayList, commands);
    ParameterImage a;
    a.resetToDefaults();
    ParameterImage b = a;
    a.setTotalVol(static_cast<uint16_t>(from[0]));
    a.setChVol(0, static_cast<uint16_t>(from[1]));
    a.setChMute(0, static_cast<uint8_t>(from[2]));
    b.setTotalVol(static_cast<uint16_t>(to[0]));
    b.setChVol(0, static_cast<uint16_t>(to[1]));
    b.setChMute(0, static_cast<uint8_t>(to[2]));
    QCOMPARE(asBytes(imageDifference(a, b)), commands);
}

QTEST_APPLESS_MAIN(TstImageDiff)
#include "tst_imagediff.moc"
