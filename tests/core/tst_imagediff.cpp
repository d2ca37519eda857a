/*
 * Tests imageDifference, which turns two ParameterImages into the command payloads that take a
 * device from the first to the second, and changesOf, which reports which settings those commands
 * touch. Commands are replayed on a SimulatedProcessor through buildFrame, and the resulting image
 * must equal the target with no rejected frames. Between commands, a sum of volume codes and a
 * Listener that rebuilds each output's dB response check that no intermediate state plays louder
 * than both ends or feeds an output more inputs. Fixed tables pin down the exact command bytes and
 * their order.
 */
#include <QtTest>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "curve/core/responsemath.h"
#include "device/frame.h"
#include "model/imagediff.h"
#include "sim/simulatedprocessor.h"
#include "../payloadbytes.h"
#include "../randomimage.h"

using namespace korv;
using namespace korv::test;

namespace {

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(s);
}

// Bytes no command writes: label, version, password and the reserved ranges (which rows
// these are is checked against the manual in tst_settingstable).
void randomiseUnwritten(ParameterImage &img, QRandomGenerator &rng)
{
    // Settings with SetCommand::None have no command, so every byte from offset up to end() gets a
    // random value, and imageDifference must ignore these bytes.
    for (const Setting &s : kSettings)
        if (s.command == SetCommand::None)
            for (int i = s.offset; i < s.end(); ++i)
                img.data()[i] = static_cast<uint8_t>(rng.bounded(256));
}

// How loud a channel plays, as the sum of its volume and the master volume codes, or
// nothing while it is muted.
std::optional<int> level(const ParameterImage &img, int ch)
{
    // This is a sum of codes, not dB: volumes of 600 and 600 give 1200. A muted output returns no
    // value, so callers can bound muted ends separately.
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
        // The image is set before open, so the simulated processor starts out holding start.
        sim.image() = start;
        sim.open(kVendorId, kProductId);
    }
    void take(const Payload &p)
    {
        // seq is a uint8_t, so it wraps after 255. Each command goes out as a report of its own.
        const Report frame = buildFrame(seq++, p.data(), p.len);
        sim.write(frame.data());
    }
};

// What a listener hears from each output: its level in dB at every frequency of the
// response grid (equaliser unless bypassed, crossovers, channel and master volume; minus
// infinity while muted) and how many inputs are routed to it.
class Listener {
public:
    // db holds each output's level per grid point, and inputs counts how many matrix rows feed
    // that output.
    struct Heard {
        std::array<ResponseCurves::Table, kChannels> db{};
        std::array<int, kChannels> inputs{};
    };

    Heard hear(const ParameterImage &img)
    {
        Heard out;
        for (int ch = 0; ch < kChannels; ++ch) {
            for (int row = 0; row < kMatrixRows; ++row)
                out.inputs[size_t(ch)] += img.matrix(row, ch) != 0 ? 1 : 0;
            if (img.chMute(ch) != 0) {
                // A muted output hears minus infinity everywhere and skips the curve work.
                out.db[size_t(ch)].fill(-std::numeric_limits<double>::infinity());
                continue;
            }
            const QByteArray shape = shapeOf(img, ch);
            // curves_ is one shared set of curves. It is recomputed only when this channel's
            // filter and band commands differ from the last ones heard, and the cache lives as
            // long as the Listener.
            if (shape != shapes_[size_t(ch)]) {
                curves_.ComputeEqCurve(img, ch);
                curves_.ComputeHighPassCurve(img, ch);
                curves_.ComputeLowPassCurve(img, ch);
                shapes_[size_t(ch)] = shape;
            }
            // Volume codes are tenths of a dB, with a sum of 1200 as 0 dB: 600 + 600 gives 0 dB,
            // and 480 + 600 gives -12 dB.
            const double volumeDb = (img.chVol(ch) + img.totalVol()) / 10.0 - 120;
            // Bypass is applied when the response is read rather than being part of the shape key,
            // so toggling it needs no recompute.
            out.db[size_t(ch)] = curves_.responseDb(ch, img.eqBypass(ch) != 0);
            for (double &v : out.db[size_t(ch)])
                v += volumeDb;
        }
        return out;
    }

private:
    // The fields the curves are computed from, as the commands that carry them.
    static QByteArray shapeOf(const ParameterImage &img, int ch)
    {
        // The key is built from command bytes rather than raw fields, so only what the commands
        // would send can trigger a recompute.
        QByteArray key = payload::highPass(img, ch).toByteArray() + payload::lowPass(img, ch).toByteArray();
        for (int band = 0; band < kBands; ++band)
            key += payload::eqBand(img, ch, band).toByteArray();
        return key;
    }

    ResponseCurves curves_;
    std::array<QByteArray, kChannels> shapes_{};
};

// Where `now` is louder than both ends by more than 0.1 dB (the loudest such place), or
// routes more inputs to an output than either end; empty when there is none.
QString louderThanBoth(const Listener::Heard &now, const Listener::Heard &from, const Listener::Heard &to)
{
    constexpr double kToleranceDb = 0.1;
    // Starting worst at the tolerance ignores excesses up to 0.1 dB and keeps only the largest one
    // above it.
    double worst = kToleranceDb;
    QString where;
    for (size_t ch = 0; ch < size_t(kChannels); ++ch) {
        // A routing excess returns at once, before the dB checks of this and later channels.
        if (now.inputs[ch] > std::max(from.inputs[ch], to.inputs[ch]))
            return QStringLiteral("CH%1 fed by %2 inputs (%3 before, %4 after)")
                .arg(ch + 1)
                .arg(now.inputs[ch])
                .arg(from.inputs[ch])
                .arg(to.inputs[ch]);
        for (size_t i = 0; i < size_t(kGridPoints); ++i) {
            // If both ends are muted and this step is not, a finite value minus minus infinity is
            // infinite and is reported. If all three are muted, the difference is NaN, which fails
            // the comparison and counts as quiet.
            const double over = now.db[ch][i] - std::max(from.db[ch][i], to.db[ch][i]);
            if (over > worst) {
                worst = over;
                where = QStringLiteral("CH%1 at grid point %2: %3 dB over both ends").arg(ch + 1).arg(i).arg(over, 0, 'f', 1);
            }
        }
    }
    return where;
}

}  // namespace

using Edit = std::function<void(korv::ParameterImage &)>;
// Registers the type so QTest data columns can hold lambdas that edit an image.
Q_DECLARE_METATYPE(Edit)

class TstImageDiff : public QObject {
    Q_OBJECT

private slots:
    void randomPairsReachTheTarget_data();
    void randomPairsReachTheTarget();
    void noStepLouderThanBothEnds_data();
    void noStepLouderThanBothEnds();
    void knownLoudSteps_data();
    void changesNameWhatDiffers_data();
    void changesNameWhatDiffers();
    void knownLoudSteps();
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
        // seed % 4 picks the change argument for randomiseSettings, so consecutive seeds cycle
        // through 0.002, 0.03, 0.4 and 1.0.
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
    // from also gets random unwritten bytes, and to copies them, so they must survive the replay
    // untouched.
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
            // A muted end counts as -1, below any sum of volume codes. If both ends are muted, the
            // channel must stay muted throughout. If only one end is muted, the other end's level
            // is the bound.
            const int bound = std::max(level(from, ch).value_or(-1), level(to, ch).value_or(-1));
            QVERIFY2(*now <= bound, qPrintable(QStringLiteral("CH%1 louder after %2")
                                                   .arg(ch + 1)
                                                   .arg(QString::fromLatin1(p.toByteArray().toHex(' ')))));
        }
    }
    QCOMPARE(device.sim.rejectedFrames(), 0);
    QVERIFY(device.sim.image() == to);
    // Diffing the target against the result must then need no commands at all.
    QVERIFY(imageDifference(to, device.sim.image()).empty());
}

namespace {

// Takes the processor from `from` to `to` one command at a time; the first step a listener
// would hear louder than both ends (or fed by more inputs), or nothing. The processor must
// end with `to`.
QString firstLoudStep(const ParameterImage &from, const ParameterImage &to)
{
    Listener listener;
    // Both ends are heard before the replay. The same Listener then hears each step and reuses its
    // cached curves wherever a channel's shape is unchanged.
    const Listener::Heard before = listener.hear(from);
    const Listener::Heard after = listener.hear(to);
    const std::vector<Payload> commands = imageDifference(from, to);
    Device device(from);
    for (size_t n = 0; n < commands.size(); ++n) {
        device.take(commands[n]);
        const QString loud = louderThanBoth(listener.hear(device.sim.image()), before, after);
        // Reports the 1-based command number, the total count and the command bytes.
        if (!loud.isEmpty())
            return QStringLiteral("%1 after command %2 of %3 (%4)")
                .arg(loud)
                .arg(n + 1)
                .arg(commands.size())
                .arg(QString::fromLatin1(commands[n].toByteArray().toHex(' ')));
    }
    // Checked only after the loop, so a loud step is reported ahead of a wrong final image.
    if (device.sim.rejectedFrames() != 0 || device.sim.image() != to)
        return QStringLiteral("the processor did not end with the target");
    return {};
}

}  // namespace

void TstImageDiff::noStepLouderThanBothEnds_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<double>("change");
    QTest::addColumn<bool>("allPlaying");  // no output muted at either end
    for (quint32 seed = 1; seed <= 600; ++seed) {
        const double change = std::array<double, 5>{0.01, 0.05, 0.2, 0.6, 1.0}[seed % 5];
        // Every third seed leaves the randomised mutes in place, so muted ends are covered too.
        // The other seeds unmute every output at both ends.
        QTest::addRow("seed %u", seed) << seed << change << (seed % 3 != 0);
    }
}

// What a listener hears: at no step does any output play louder than at both ends, at any
// frequency of the response grid, nor take more inputs than at either end.
void TstImageDiff::noStepLouderThanBothEnds()
{
    QFETCH(quint32, seed);
    QFETCH(double, change);
    QFETCH(bool, allPlaying);
    QRandomGenerator rng(seed);
    ParameterImage from;
    from.resetToDefaults();
    randomiseSettings(from, rng, 1.0);
    ParameterImage to = from;
    randomiseSettings(to, rng, change);
    if (allPlaying) {
        for (int ch = 0; ch < kChannels; ++ch) {
            from.setChMute(ch, 0);
            to.setChMute(ch, 0);
        }
    }
    const QString loud = firstLoudStep(from, to);
    QVERIFY2(loud.isEmpty(), qPrintable(loud));
}

void TstImageDiff::knownLoudSteps_data()
{
    // Each row edits two copies of the defaults (every output playing at 0 dB, flat).
    QTest::addColumn<Edit>("editFrom");
    QTest::addColumn<Edit>("editTo");

    // CH1 starts with a 500 Hz low-pass hiding a +12 dB boost at 4 kHz, and ends with the low-pass
    // off and the band flat. Opening the filter before the band flattens would expose the boost.
    QTest::newRow("low-pass opened while a +12 dB band goes")
        << Edit([](ParameterImage &img) {
               img.setLpfOff(0, 0);
               img.setLpfFreq(0, 500);
               img.setLpfSlope(0, 7);
               img.setEqGain(0, 24, 240);  // 4 kHz, above the low-pass
           })
        << Edit([](ParameterImage &img) { img.setLpfOff(0, 1); });
    // The same case for CH3's bypass: the boost is silent while bypassed, so bypass must not clear
    // before the gain returns to flat.
    QTest::newRow("bypass switched off while a boost goes")
        << Edit([](ParameterImage &img) {
               img.setEqBypass(2, 1);
               img.setEqGain(2, 10, 238);
           })
        << Edit([](ParameterImage &img) { img.setEqBypass(2, 0); });
    // CH2's bands 6 and 7 at +11.8 dB, Q 2, at these frequencies.
    const auto boosts = [](uint16_t band6, uint16_t band7) {
        return Edit([band6, band7](ParameterImage &img) {
            for (const auto &[band, freq] : {std::pair{5, band6}, std::pair{6, band7}}) {
                img.setEqGain(1, band, 238);
                img.setEqFreq(1, band, freq);
                img.setEqQ(1, band, 20);
            }
        });
    };
    // Moving one band before the other puts both boosts on the same frequency for one step.
    QTest::newRow("two boosted bands swap their frequencies") << boosts(500, 2000) << boosts(2000, 500);
    // This row exercises the input count in louderThanBoth, since the two ends route different
    // inputs to CH5.
    QTest::newRow("routing moves from IN1 to IN2")
        << Edit([](ParameterImage &img) { img.setMatrix(0, 4, 1); })
        << Edit([](ParameterImage &img) { img.setMatrix(1, 4, 1); });
    // CH6 drops 12 dB (600 to 480) while band 13 gains 12 dB. Raising the band first would add the
    // boost on top of the old volume.
    QTest::newRow("volume falls while a band rises")
        << Edit([](ParameterImage &img) { img.setChVol(5, 600); })
        << Edit([](ParameterImage &img) {
               img.setChVol(5, 480);
               img.setEqGain(5, 12, 240);
           });
    // The master drops from 600 to 400, which is 20 dB, while two CH4 bands rise to +12 dB.
    QTest::newRow("master falls while two bands rise")
        << Edit([](ParameterImage &img) { img.setTotalVol(600); })
        << Edit([](ParameterImage &img) {
               img.setTotalVol(400);
               img.setEqGain(3, 12, 240);
               img.setEqGain(3, 20, 240);
           });
    // The reverse of the falling-volume case: here the band must fall before CH5's volume rises.
    QTest::newRow("volume rises while a band falls")
        << Edit([](ParameterImage &img) {
               img.setChVol(4, 480);
               img.setEqGain(4, 12, 240);
           })
        << Edit([](ParameterImage &img) { img.setChVol(4, 600); });
}

void TstImageDiff::knownLoudSteps()
{
    QFETCH(Edit, editFrom);
    QFETCH(Edit, editTo);
    ParameterImage from;
    from.resetToDefaults();
    ParameterImage to = from;
    editFrom(from);
    editTo(to);
    QVERIFY(from != to);
    // Every row runs both ways, because the reversed pair needs the opposite order of commands.
    const QString loud = firstLoudStep(from, to);
    QVERIFY2(loud.isEmpty(), qPrintable(loud));
    const QString back = firstLoudStep(to, from);
    QVERIFY2(back.isEmpty(), qPrintable(back));
}

void TstImageDiff::changesNameWhatDiffers_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<double>("change");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed << std::array<double, 4>{0.005, 0.05, 0.3, 1.0}[seed % 4];
}

// The window refreshes what the commands name: every setting that differs is named, and
// nothing else but the mutes around an output's commands.
void TstImageDiff::changesNameWhatDiffers()
{
    QFETCH(quint32, seed);
    QFETCH(double, change);
    QRandomGenerator rng(seed);
    ParameterImage from;
    // from is not reset to defaults here; randomiseSettings alone shapes it.
    randomiseSettings(from, rng, 1.0);
    ParameterImage to = from;
    randomiseSettings(to, rng, change);
    const ImageChanges c = changesOf(imageDifference(from, to));
    QVERIFY(!c.all);
    QCOMPARE(c.masterVolume, from.totalVol() != to.totalVol());
    QCOMPARE(c.inputSource, from.inputSource() != to.inputSource());
    QCOMPARE(c.noiseGate, from.noiseGateLevel() != to.noiseGateLevel() || from.noiseGateEn() != to.noiseGateEn());
    bool roles = false;
    bool matrix = false;
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto i = size_t(ch);
        roles = roles || from.chName(ch) != to.chName(ch);
        for (int row = 0; row < kMatrixRows; ++row)
            matrix = matrix || from.matrix(row, ch) != to.matrix(row, ch);
        QCOMPARE(c.volume[i], from.chVol(ch) != to.chVol(ch));
        QCOMPARE(c.delay[i], from.chDelay(ch) != to.chDelay(ch));
        QCOMPARE(c.phase[i], from.chPhase(ch) != to.chPhase(ch));
        QCOMPARE(c.bypass[i], from.eqBypass(ch) != to.eqBypass(ch));
        QCOMPARE(c.highPass[i], payload::highPass(from, ch) != payload::highPass(to, ch));
        QCOMPARE(c.lowPass[i], payload::lowPass(from, ch) != payload::lowPass(to, ch));
        // Mutes are checked in one direction only, because imageDifference may mute an output
        // around its other commands. So c.mute can be set even when the mute itself does not
        // differ.
        if (from.chMute(ch) != to.chMute(ch))
            QVERIFY(c.mute[i]);
        for (int band = 0; band < kBands; ++band)
            QCOMPARE(c.band[i][size_t(band)], payload::eqBand(from, ch, band) != payload::eqBand(to, ch, band));
    }
    QCOMPARE(c.roles, roles);
    QCOMPARE(c.matrix, matrix);
    // Identical images produce no commands, so no mute flags either.
    QVERIFY(changesOf(imageDifference(to, to)).mute == (std::array<bool, kChannels>{}));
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
    // Unwritten bytes have no command, so images that differ only there need none.
    QVERIFY(imageDifference(from, to).empty());
}

void TstImageDiff::oneChangedFieldOneCommand_data()
{
    QTest::addColumn<int>("at");  // image offset of the changed byte
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("command");

    // From the defaults: CH1..CH6 roles 3 7 11 15 16 19, 0 dB, filters off, flat bands.
    QTest::newRow("input source") << offset::Input_Source << 2 << hex("05 02 02");
    // Changing one role still sends all six: 03, then 0x14 = 20 for CH2, then 0b 0f 10 13 as in
    // the defaults.
    QTest::newRow("role of CH2") << offset::CH_Name + 1 << 20 << hex("05 17 03 14 0b 0f 10 13");
    QTest::newRow("phase of CH6") << offset::CH_Phase + 5 << 1 << hex("05 0a 05 01");
    // Delay takes two bytes per channel, low byte first. CH3's high byte sits at CH_Delay + 5, and
    // the command carries channel 02 and 00 01, which is 256.
    QTest::newRow("delay of CH3, high byte") << offset::CH_Delay + 5 << 1 << hex("05 09 02 00 01");
    QTest::newRow("bypass of CH4") << offset::EQ_Bypass + 3 << 1 << hex("05 0b 03 01");
    // A filter command carries the channel, a zero byte, the frequency low byte first (14 00 is 20
    // Hz, 20 4e is 20000 Hz), the slope and the off flag. So one changed byte still resends the
    // whole filter.
    QTest::newRow("high-pass slope of CH1") << offset::HPF_Slope << 7 << hex("05 06 00 00 14 00 07 01");
    QTest::newRow("low-pass on for CH5") << offset::LPF_Off + 4 << 0 << hex("05 07 04 00 20 4e 03 00");
    // Gains take two bytes each. The band command carries channel 05, band 1e, frequency 20000,
    // gain f0 00 = 240 and Q 1e = 30.
    QTest::newRow("gain of CH6 band 31") << offset::EQ_Gain + 2 * (5 * kBands + 30) << 240
                                         << hex("05 08 05 1e 20 4e f0 00 1e");
    QTest::newRow("Q of CH1 band 1") << offset::EQ_Q << 100 << hex("05 08 00 00 14 00 78 00 64");
    QTest::newRow("matrix row 4, CH6") << offset::Matrix + 3 * kChannels + 5 << 1 << hex("05 0c 00 03 05 01");
    QTest::newRow("noise gate level") << offset::NoiseGate_Level << 3 << hex("05 13 03 00");
    // Setting the low byte of 600 (0x0258) to 0x4e gives 0x024e = 590, a decrease, so no mute
    // wraps the command. The same holds for CH3's volume below.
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
    QCOMPARE(payloadBytes(imageDifference(from, to)), QByteArrayList{command});
}

void TstImageDiff::speakersAreSparedOnTheWay_data()
{
    QTest::addColumn<QList<int>>("from");  // master volume, then CH1 volume and mute, then gains of CH1's bands 1 and 2
    QTest::addColumn<QList<int>>("to");
    QTest::addColumn<QByteArrayList>("commands");

    // Volume codes go out low byte first: 600 is 58 02, and 300 is 2c 01.
    QTest::newRow("muted while it gets louder: mute first")
        << QList<int>{600, 300, 0} << QList<int>{600, 600, 1}
        << QByteArrayList{hex("05 05 00 01"), hex("05 04 00 58 02")};
    QTest::newRow("unmuted while it gets quieter: unmute last")
        << QList<int>{600, 600, 1} << QList<int>{600, 300, 0}
        << QByteArrayList{hex("05 04 00 2c 01"), hex("05 05 00 00")};
    // Both ends sum to 900. The master drops first, so the sum goes 600 and then 900; the other
    // order would pass through 1200.
    QTest::newRow("master down before channel up") << QList<int>{600, 300, 0} << QList<int>{300, 600, 0}
                                                   << QByteArrayList{hex("05 0d 2c 01"), hex("05 04 00 58 02")};
    QTest::newRow("channel down before master up") << QList<int>{300, 600, 0} << QList<int>{600, 300, 0}
                                                   << QByteArrayList{hex("05 04 00 2c 01"), hex("05 0d 58 02")};
    // The volume drops from 600 to 500 (f4 01) before band 1 rises from 120 to 200 (c8 00).
    QTest::newRow("volume down before a band up")
        << QList<int>{600, 600, 0, 120} << QList<int>{600, 500, 0, 200}
        << QByteArrayList{hex("05 04 00 f4 01"), hex("05 08 00 00 14 00 c8 00 1e")};
    QTest::newRow("master down before a band up")
        << QList<int>{600, 600, 0, 120} << QList<int>{500, 600, 0, 200}
        << QByteArrayList{hex("05 0d f4 01"), hex("05 08 00 00 14 00 c8 00 1e")};
    QTest::newRow("band down before volume up")
        << QList<int>{600, 500, 0, 200} << QList<int>{600, 600, 0, 120}
        << QByteArrayList{hex("05 08 00 00 14 00 78 00 1e"), hex("05 04 00 58 02")};
    // After the volume drop, both band commands are bracketed by a mute and an unmute of CH1. The
    // second band sits at 25 Hz (19 00) and goes to 130 (82 00).
    QTest::newRow("volume down, two bands up: both behind a mute")
        << QList<int>{600, 600, 0, 120, 120} << QList<int>{600, 500, 0, 200, 130}
        << QByteArrayList{hex("05 04 00 f4 01"), hex("05 05 00 01"), hex("05 08 00 00 14 00 c8 00 1e"),
                          hex("05 08 00 01 19 00 82 00 1e"), hex("05 05 00 00")};
    // CH1 is already muted at the start, so no extra mute is sent, and the unmute follows both
    // bands.
    QTest::newRow("muted at the start, two bands up: unmuted last")
        << QList<int>{600, 600, 1, 120, 120} << QList<int>{600, 600, 0, 200, 130}
        << QByteArrayList{hex("05 08 00 00 14 00 c8 00 1e"), hex("05 08 00 01 19 00 82 00 1e"),
                          hex("05 05 00 00")};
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
    for (int band = 0; band < 2; ++band) {
        // Rows without band entries fall back to 120 through QList::value, which leaves those
        // bands flat.
        a.setEqGain(0, band, static_cast<uint16_t>(from.value(3 + band, 120)));
        b.setEqGain(0, band, static_cast<uint16_t>(to.value(3 + band, 120)));
    }
    // The whole command list must match the row, order included.
    QCOMPARE(payloadBytes(imageDifference(a, b)), commands);
}

QTEST_APPLESS_MAIN(TstImageDiff)
#include "tst_imagediff.moc"
