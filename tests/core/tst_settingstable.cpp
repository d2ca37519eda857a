#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <functional>
#include <vector>

#include "device/frame.h"
#include "model/imagecorrection.h"
#include "model/imagediff.h"
#include "model/namedfields.h"
#include "model/settingstable.h"
#include "sim/simulatedprocessor.h"
#include "../randomimage.h"

using namespace korv;
using namespace korv::test;

namespace {

// Every setting a command writes, described by hand as the processor's manual has it: its
// place, its command code, its range, what a read-back makes of a value outside it and its
// name. The expected sides below come from here, not from the settings table.
struct Known {
    const char *name;
    int offset;
    int width;
    int count;  // elements: 1, 6 channels, 6 x 31 bands or 24 matrix cells
    uint8_t code;
    int lo;
    int hi;
    bool corrected;  // a value outside lo..hi reads back as the element's default
    const char *path;
    std::function<void(ParameterImage &, int, int)> set;  // through the typed accessor
};

constexpr int kRoles[6] = {3, 7, 11, 15, 16, 19};
constexpr int kCentres[31] = {20,   25,   32,   40,   50,   63,    80,    100,   125,  160,  200,
                              250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                              3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

const std::vector<Known> &known()
{
    using I = ParameterImage;
    static const std::vector<Known> table = {
        {"Input_Source", 17, 1, 1, 0x02, 0, 2, true, "input.source",
         [](I &i, int, int v) { i.setInputSource(uint8_t(v)); }},
        {"Total_Vol", 28, 2, 1, 0x0D, 0, 600, true, "master.volume",
         [](I &i, int, int v) { i.setTotalVol(uint16_t(v)); }},
        {"CH_Name", 30, 1, 6, 0x17, 0, 20, true, "ch%1.role", [](I &i, int e, int v) { i.setChName(e, uint8_t(v)); }},
        {"CH_Vol", 36, 2, 6, 0x04, 0, 600, true, "ch%1.volume", [](I &i, int e, int v) { i.setChVol(e, uint16_t(v)); }},
        {"CH_Mute", 48, 1, 6, 0x05, 0, 1, true, "ch%1.mute", [](I &i, int e, int v) { i.setChMute(e, uint8_t(v)); }},
        {"CH_Delay", 54, 2, 6, 0x09, 0, 500, true, "ch%1.delay",
         [](I &i, int e, int v) { i.setChDelay(e, uint16_t(v)); }},
        {"CH_Phase", 66, 1, 6, 0x0A, 0, 1, true, "ch%1.phase", [](I &i, int e, int v) { i.setChPhase(e, uint8_t(v)); }},
        {"EQ_Bypass", 72, 1, 6, 0x0B, 0, 1, false, "ch%1.eq.bypass",
         [](I &i, int e, int v) { i.setEqBypass(e, uint8_t(v)); }},
        {"EQ_Freq", 78, 2, 186, 0x08, 20, 20000, true, "ch%1.eq.%2.freq",
         [](I &i, int e, int v) { i.setEqFreq(e / 31, e % 31, uint16_t(v)); }},
        {"EQ_Gain", 450, 2, 186, 0x08, 0, 240, true, "ch%1.eq.%2.gain",
         [](I &i, int e, int v) { i.setEqGain(e / 31, e % 31, uint16_t(v)); }},
        {"EQ_Q", 822, 1, 186, 0x08, 4, 100, true, "ch%1.eq.%2.q",
         [](I &i, int e, int v) { i.setEqQ(e / 31, e % 31, uint8_t(v)); }},
        {"HPF_Freq", 1008, 2, 6, 0x06, 20, 20000, true, "ch%1.hpf.freq",
         [](I &i, int e, int v) { i.setHpfFreq(e, uint16_t(v)); }},
        {"HPF_Slope", 1020, 1, 6, 0x06, 0, 7, true, "ch%1.hpf.slope",
         [](I &i, int e, int v) { i.setHpfSlope(e, uint8_t(v)); }},
        {"HPF_Off", 1026, 1, 6, 0x06, 0, 1, false, "ch%1.hpf.off",
         [](I &i, int e, int v) { i.setHpfOff(e, uint8_t(v)); }},
        {"HPF_Type", 1032, 1, 6, 0x06, 0, 2, true, "ch%1.hpf.type",
         [](I &i, int e, int v) { i.setHpfType(e, uint8_t(v)); }},
        {"LPF_Freq", 1038, 2, 6, 0x07, 20, 20000, true, "ch%1.lpf.freq",
         [](I &i, int e, int v) { i.setLpfFreq(e, uint16_t(v)); }},
        {"LPF_Slope", 1050, 1, 6, 0x07, 0, 7, true, "ch%1.lpf.slope",
         [](I &i, int e, int v) { i.setLpfSlope(e, uint8_t(v)); }},
        {"LPF_Off", 1056, 1, 6, 0x07, 0, 1, false, "ch%1.lpf.off",
         [](I &i, int e, int v) { i.setLpfOff(e, uint8_t(v)); }},
        {"LPF_Type", 1062, 1, 6, 0x07, 0, 2, true, "ch%1.lpf.type",
         [](I &i, int e, int v) { i.setLpfType(e, uint8_t(v)); }},
        {"NoiseGate_Level", 1068, 1, 1, 0x13, 0, 6, false, "noisegate.level",
         [](I &i, int, int v) { i.setNoiseGateLevel(uint8_t(v)); }},
        {"NoiseGate_En", 1069, 1, 1, 0x13, 0, 1, false, "noisegate.enabled",
         [](I &i, int, int v) { i.setNoiseGateEn(uint8_t(v)); }},
        {"Matrix", 1092, 1, 24, 0x0C, 0, 1, false, "matrix.%1.%2",
         [](I &i, int e, int v) { i.setMatrix(e / 6, e % 6, uint8_t(v)); }},
    };
    return table;
}

// The default a read-back puts in place of a value the window cannot show.
int knownDefault(const Known &k, int e)
{
    const QByteArray name(k.name);
    if (name == "EQ_Freq")
        return kCentres[e % 31];
    if (name == "CH_Name")
        return kRoles[e];
    if (name == "EQ_Gain")
        return 120;
    if (name == "EQ_Q")
        return 30;
    if (name == "Total_Vol" || name == "CH_Vol")
        return 600;
    if (name == "HPF_Freq")
        return 20;
    if (name == "LPF_Freq")
        return 20000;
    if (name == "HPF_Slope" || name == "LPF_Slope")
        return 3;
    return 0;
}

int readAt(const ParameterImage &img, const Known &k, int e)
{
    const uint8_t *p = img.data() + k.offset + e * k.width;
    return k.width == 2 ? p[0] | p[1] << 8 : p[0];
}

QString pathOf(const Known &k, int e)
{
    const QString p = QString::fromLatin1(k.path);
    if (k.count == 6)
        return p.arg(e + 1);
    if (k.count == 186)
        return p.arg(e / 31 + 1).arg(e % 31 + 1);
    if (k.count == 24)
        return p.arg(e / 6 + 1).arg(e % 6 + 1);
    return p;
}

// The steps of the speaker-safe order, as the README names them.
enum Step { Muting, Quieter, Settings, Shapes, Louder, Adding, Unmuting };

Step expectedStep(const Known &k, int from, int to)
{
    const QByteArray name(k.name);
    if (name == "CH_Mute")
        return to != 0 ? Muting : Unmuting;
    if (name == "Total_Vol" || name == "CH_Vol")
        return to < from ? Quieter : Louder;
    if (name == "Matrix")
        return to != 0 ? Adding : Settings;
    if (name.startsWith("EQ_") || name.startsWith("HPF_") || name.startsWith("LPF_"))
        return Shapes;
    return Settings;
}

// The channel an element belongs to, or -1 for the processor's own settings and the matrix.
int channelOf(const Known &k, int e)
{
    return k.count == 6 ? e : k.count == 186 ? e / 31 : -1;
}

QByteArray bytes(const ParameterImage &img)
{
    return QByteArray(reinterpret_cast<const char *>(img.data()), kImageSize);
}

// A processor that takes the commands one by one, as frames.
struct Device {
    SimulatedProcessor sim;
    uint8_t seq = 0;
    explicit Device(const ParameterImage &start)
    {
        sim.image() = start;
        sim.open(kVendorId, kProductId);
    }
    void take(const std::vector<Payload> &commands)
    {
        for (const Payload &p : commands) {
            const Report frame = buildFrame(seq++, p.data(), p.len);
            sim.write(frame.data());
        }
    }
};

// A tuning every setting of which the processor takes, the noise gate switched as its menu does.
ParameterImage randomTuning(QRandomGenerator &rng)
{
    ParameterImage img;
    randomiseSettings(img, rng, 1.0);
    return img;
}

// A valid value other than `was` (fields of one code stay as they are: none here has one).
int otherValue(QRandomGenerator &rng, const Known &k, int was)
{
    int v = was;
    while (v == was)
        v = rng.bounded(k.lo, k.hi + 1);
    return v;
}

// Where a path sits in the dump: "ch3.eq.12.gain" is channels[2].eq[11].gain, and the
// equaliser's switch sits beside its bands: "ch3.eq.bypass" is channels[2].bypass.
QJsonArray jsonSteps(const QString &path)
{
    QJsonArray steps;
    for (const QString &part : path.split(QLatin1Char('.'))) {
        if (part == QLatin1String("eq") && path.endsWith(QLatin1String(".eq.bypass")))
            continue;
        bool isNumber = false;
        const int n = part.toInt(&isNumber);
        if (part.startsWith(QLatin1String("ch"))) {
            steps << QStringLiteral("channels") << part.mid(2).toInt() - 1;
        } else if (isNumber) {
            steps << n - 1;
        } else {
            steps << part;
        }
    }
    return steps;
}

QJsonValue jsonAt(const QJsonValue &root, const QString &path)
{
    QJsonValue v = root;
    for (const QJsonValue &step : jsonSteps(path))
        v = step.isString() ? v.toObject().value(step.toString()) : v.toArray().at(step.toInt());
    return v;
}

QJsonValue replaced(const QJsonValue &into, const QJsonArray &steps, int at, int code)
{
    if (at == steps.size()) {
        QJsonObject leaf = into.toObject();
        leaf.insert(QStringLiteral("code"), code);
        return leaf;
    }
    if (steps[at].isString()) {
        QJsonObject o = into.toObject();
        o.insert(steps[at].toString(), replaced(o.value(steps[at].toString()), steps, at + 1, code));
        return o;
    }
    QJsonArray a = into.toArray();
    a[steps[at].toInt()] = replaced(a[steps[at].toInt()], steps, at + 1, code);
    return a;
}

QJsonObject jsonWith(const QJsonObject &dump, const QString &path, int code)
{
    return replaced(dump, jsonSteps(path), 0, code).toObject();
}

constexpr int kRounds = 40;

}  // namespace

class TstSettingsTable : public QObject {
    Q_OBJECT
private slots:
    void layoutIsTheManuals_data();
    void layoutIsTheManuals();
    void everyByteBelongsToOneRow();
    void commandsCarryTheManualsBytes_data();
    void commandsCarryTheManualsBytes();
    void settingProperties_data();
    void settingProperties();
};

void TstSettingsTable::layoutIsTheManuals_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(known().size()); ++i)
        QTest::newRow(known()[size_t(i)].name) << i;
}

// Each setting's row holds the manual's offset, size, range and command.
void TstSettingsTable::layoutIsTheManuals()
{
    QFETCH(int, index);
    const Known &k = known()[size_t(index)];
    const Setting *row = nullptr;
    for (const Setting &s : kSettings)
        if (QByteArray(s.name) == k.name)
            row = &s;
    QVERIFY(row);
    QCOMPARE(row->offset, k.offset);
    QCOMPARE(row->width, k.width);
    QCOMPARE(row->count(), k.count);
    QCOMPARE(row->lo, k.lo);
    QCOMPARE(row->hi, k.hi);
    QCOMPARE(int(commandRow(row->command).code), int(k.code));
    QCOMPARE(QString::fromLatin1(row->path), QString::fromLatin1(k.path));
}

// The rows no command writes are exactly the identity, the password and the reserved
// bytes; with the settings they cover the 1320 bytes once each.
void TstSettingsTable::everyByteBelongsToOneRow()
{
    QByteArray owners(kImageSize, '\0');
    for (const Setting &s : kSettings)
        for (int i = s.offset; i < s.end(); ++i)
            owners[i] = char(owners[i] + 1);
    QCOMPARE(owners, QByteArray(kImageSize, '\1'));

    QMap<QString, QPair<int, int>> unsent;
    for (const Setting &s : kSettings)
        if (s.command == SetCommand::None)
            unsent.insert(QString::fromLatin1(s.name), {s.offset, s.size()});
    const QMap<QString, QPair<int, int>> manual = {{"Reserved_0", {0, 16}},      {"Version", {16, 1}},
                                                   {"Reserved_18", {18, 1}},     {"Device_Password", {19, 8}},
                                                   {"Reserved_27", {27, 1}},     {"Reserved_1070", {1070, 21}},
                                                   {"Reserved_1091", {1091, 1}}, {"Reserved_1116", {1116, 204}}};
    QCOMPARE(unsent, manual);
    QCOMPARE(int(kSettings.size()), int(known().size() + manual.size()));
}

void TstSettingsTable::commandsCarryTheManualsBytes_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected");
    ParameterImage img;
    img.setChVol(2, 590);
    img.setEqFreq(5, 30, 20000);
    img.setEqGain(5, 30, 240);
    img.setEqQ(5, 30, 100);
    img.setMatrix(3, 5, 1);
    img.setHpfType(1, 2);
    img.setHpfFreq(1, 80);
    img.setHpfSlope(1, 5);
    img.setHpfOff(1, 0);
    QTest::newRow("CH3 at -1.0 dB") << payload::command(SetCommand::ChannelVolume, img, 2).toByteArray()
                                    << QByteArray::fromHex("0504024e02");
    QTest::newRow("CH6 band 31") << payload::command(SetCommand::EqBand, img, 5 * 31 + 30).toByteArray()
                                 << QByteArray::fromHex("0508051e204ef00064");
    QTest::newRow("matrix IN4 to CH6") << payload::command(SetCommand::MatrixCell, img, 3 * 6 + 5).toByteArray()
                                       << QByteArray::fromHex("050c00030501");
    QTest::newRow("CH2 high-pass") << payload::command(SetCommand::HighPass, img, 1).toByteArray()
                                   << QByteArray::fromHex("0506010250000500");
    QTest::newRow("roles") << payload::command(SetCommand::Roles, img, 0).toByteArray()
                           << QByteArray::fromHex("051703070b0f1013");
    QTest::newRow("channel outside the processor")
        << payload::command(SetCommand::Delay, img, 6).toByteArray() << QByteArray();
}

void TstSettingsTable::commandsCarryTheManualsBytes()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);
    QCOMPARE(command.toHex(' '), expected.toHex(' '));
}

void TstSettingsTable::settingProperties_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(known().size()); ++i)
        QTest::newRow(known()[size_t(i)].name) << i;
}

// For random tunings and random values of one setting: its command gives the processor the
// image that was set; the difference of the two tunings is that command alone, in its step
// of the speaker-safe order; a value outside the range reads back as the manual says; the
// named path carries the value through JSON.
void TstSettingsTable::settingProperties()
{
    QFETCH(int, index);
    const Known &k = known()[size_t(index)];
    QRandomGenerator rng(0x5e77 + uint32_t(index));

    for (int round = 0; round < kRounds; ++round) {
        const ParameterImage from = randomTuning(rng);
        const int e = rng.bounded(k.count);
        const int was = readAt(from, k, e);
        const int v = otherValue(rng, k, was);
        ParameterImage to = from;
        k.set(to, e, v);
        QCOMPARE(readAt(to, k, e), v);

        // The difference is that one command, and the processor ends with the image set.
        const std::vector<Payload> commands = imageDifference(from, to);
        QCOMPARE(int(commands.size()), 1);
        QCOMPARE(int(commands[0].bytes[0]), 0x05);
        QCOMPARE(int(commands[0].bytes[1]), int(k.code));
        Device device(from);
        device.take(commands);
        QCOMPARE(device.sim.rejectedFrames(), 0);
        QCOMPARE(bytes(device.sim.image()).toHex(), bytes(to).toHex());

        // Among one change of every other step, on other channels and targets, it goes in its own step.
        ParameterImage a = from, b = to;
        const int own = channelOf(k, e);
        std::vector<int> others;
        for (int ch = 0; ch < kChannels; ++ch)
            if (ch != own)
                others.push_back(ch);
        const QByteArray name(k.name);
        struct Landmark {
            Step step;
            uint8_t code;
            int ch;
        };
        std::vector<Landmark> marks;
        const auto mark = [&](Step step, uint8_t code, int ch,
                              const std::function<void(ParameterImage &, ParameterImage &)> &edit) {
            edit(a, b);
            marks.push_back({step, code, ch});
        };
        mark(Muting, 0x05, others[0], [&](ParameterImage &x, ParameterImage &y) {
            x.setChMute(others[0], 0);
            y.setChMute(others[0], 1);
        });
        mark(Unmuting, 0x05, others[1], [&](ParameterImage &x, ParameterImage &y) {
            x.setChMute(others[1], 1);
            y.setChMute(others[1], 0);
        });
        mark(Quieter, 0x04, others[2], [&](ParameterImage &x, ParameterImage &y) {
            x.setChVol(others[2], 500);
            y.setChVol(others[2], 400);
        });
        mark(Louder, 0x04, others[3], [&](ParameterImage &x, ParameterImage &y) {
            x.setChVol(others[3], 400);
            y.setChVol(others[3], 500);
        });
        mark(Shapes, 0x0B, others[4], [&](ParameterImage &x, ParameterImage &y) {
            x.setEqBypass(others[4], 0);
            y.setEqBypass(others[4], 1);
        });
        if (name != "Input_Source")
            mark(Settings, 0x02, -1, [&](ParameterImage &x, ParameterImage &y) {
                x.setInputSource(0);
                y.setInputSource(1);
            });
        if (name != "Matrix")
            mark(Adding, 0x0C, -1, [&](ParameterImage &x, ParameterImage &y) {
                x.setMatrix(0, 0, 0);
                y.setMatrix(0, 0, 1);
            });
        k.set(a, e, was);
        k.set(b, e, v);
        const std::vector<Payload> all = imageDifference(a, b);
        const auto position = [&](uint8_t code, int ch) {
            for (int i = 0; i < int(all.size()); ++i) {
                const Payload &p = all[size_t(i)];
                if (p.bytes[1] == code && (ch < 0 || p.bytes[2] == ch))
                    return i;
            }
            return -1;
        };
        int at = -1;
        for (int i = 0; i < int(all.size()); ++i)
            if (all[size_t(i)].toByteArray() == commands[0].toByteArray())
                at = i;
        QVERIFY2(at >= 0, "the setting's command is in the difference");
        const Step step = expectedStep(k, was, v);
        for (const Landmark &m : marks) {
            const int p = position(m.code, m.ch);
            QVERIFY(p >= 0);
            if (m.step < step)
                QVERIFY2(
                    p < at,
                    qPrintable(QStringLiteral("round %1: step %2 goes before %3").arg(round).arg(m.step).arg(step)));
            if (m.step > step)
                QVERIFY2(
                    p > at,
                    qPrintable(QStringLiteral("round %1: step %2 goes after %3").arg(round).arg(m.step).arg(step)));
        }

        // A value outside the range reads back as its default where the window could not
        // show it, and as it came where it can.
        if (k.lo > 0 || k.hi < (k.width == 2 ? 65535 : 255)) {
            const int bad = k.lo > 0 && rng.bounded(2) == 0 ? rng.bounded(0, k.lo)
                                                            : rng.bounded(k.hi + 1, k.width == 2 ? 65536 : 256);
            ParameterImage read = to;
            k.set(read, e, bad);
            correctReadBackImage(read, false);
            QCOMPARE(readAt(read, k, e), k.corrected ? knownDefault(k, e) : bad);
            ParameterImage edge = to;
            k.set(edge, e, k.lo);
            correctReadBackImage(edge, false);
            QCOMPARE(readAt(edge, k, e), k.lo);
            k.set(edge, e, k.hi);
            correctReadBackImage(edge, false);
            QCOMPARE(readAt(edge, k, e), k.hi);
        }

        // The named path shows the code and carries it through JSON (a dump takes a while:
        // every eighth round).
        const QString path = pathOf(k, e);
        const std::optional<FieldValue> named = namedField(to, path);
        QVERIFY2(named, qPrintable(path));
        QCOMPARE(named->code, v);
        if (round % 8 != 0)
            continue;
        const QJsonObject json = imageToJson(to);
        const std::optional<ParameterImage> back = imageFromJson(QJsonDocument(json).toJson());
        QVERIFY(back);
        QCOMPARE(readAt(*back, k, e), v);
        QCOMPARE(bytes(*back), bytes(to));
        QCOMPARE(jsonAt(json, path).toObject().value(QStringLiteral("code")).toInt(-1), v);
        // The code given by name overrides the bytes of "raw": over the other tuning's dump it
        // gives the tuning with the new value.
        const QJsonObject overFrom = jsonWith(imageToJson(from), path, v);
        const std::optional<ParameterImage> byName = imageFromJson(QJsonDocument(overFrom).toJson());
        QVERIFY(byName);
        QCOMPARE(bytes(*byName).toHex(), bytes(to).toHex());
    }
}

QTEST_APPLESS_MAIN(TstSettingsTable)
#include "tst_settingstable.moc"
