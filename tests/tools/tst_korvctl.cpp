/*
 * Runs the korvctl executable as a child process for each command, and checks its exit code, its
 * stdout and stderr, and the processor memory it leaves behind. Every run through ctl adds --demo
 * and --demo-state with a file in a temporary folder, so korvctl uses its in-process simulated
 * processor and keeps that processor's image and scenes in the file between runs. A test writes
 * the starting memory with setState, runs one or more commands, then reads the file back with
 * state() and compares images. init gives each test function a new folder, a runtime folder and
 * the simulator's default memory, so no test sees another test's files. The exit codes expected
 * are 0 for done, 1 for a diff that differs, 2 for usage or bad input, 3 for no processor or a
 * lost link, and 4 for an interrupted transfer.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "../randomimage.h"
#include "filterfiles/filtermapping.h"
#include "model/namedfields.h"
#include "model/payloads.h"
#include "scenes/core/scenefile.h"
#include "sim/simulatedprocessor.h"

using namespace korv;
using namespace korv::test;

namespace {

// The state file holds the image, followed by each scene's name and then its stored record.
// DemoState::read refuses a file of any other size.
constexpr int kStateSize = kImageSize + kSceneCount * (kSceneNameSize + kStoredSceneSize);

// The simulated processor's memory as korvctl keeps it between runs (--demo-state).
struct DemoState {
    // Equals the simulator's image after construction, not just the plain defaults, because the
    // constructor overwrites it.
    ParameterImage image;
    std::array<QByteArray, kSceneCount> names;
    std::array<QByteArray, kSceneCount> records;

    // Copies a freshly built SimulatedProcessor, so that a default DemoState is exactly what the
    // simulator starts with. sceneName and sceneData take scene numbers 1 to kSceneCount, hence
    // the n - 1 index.
    DemoState()
    {
        image.resetToDefaults();
        SimulatedProcessor fresh;
        image = fresh.image();
        for (int n = 1; n <= kSceneCount; ++n) {
            names[n - 1] = fresh.sceneName(n);
            records[n - 1] = fresh.sceneData(n);
        }
    }
    // Gives the same layout that read() splits up. The result is only kStateSize long if every
    // name is kSceneNameSize bytes and every record is kStoredSceneSize bytes; otherwise read()
    // refuses it later.
    QByteArray bytes() const
    {
        QByteArray b(reinterpret_cast<const char *>(image.data()), kImageSize);
        for (int n = 0; n < kSceneCount; ++n)
            b += names[n] + records[n];
        return b;
    }
    // Returns nullopt when the file cannot be opened or has the wrong size, for example when
    // korvctl wrote nothing. It never splits a partial file.
    static std::optional<DemoState> read(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray b = f.readAll();
        if (b.size() != kStateSize)
            return std::nullopt;
        // Starts from a default state, which builds another simulator, and then overwrites every
        // part of it from the file.
        DemoState s;
        std::copy_n(b.constData(), kImageSize, s.image.data());
        int at = kImageSize;
        for (int n = 0; n < kSceneCount; ++n) {
            s.names[n] = b.mid(at, kSceneNameSize);
            s.records[n] = b.mid(at + kSceneNameSize, kStoredSceneSize);
            at += kSceneNameSize + kStoredSceneSize;
        }
        return s;
    }
};

// Opens with Truncate, so a shorter content never leaves the tail of an older, longer file behind.
// Returns false if opening fails or not every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives a recognisable record: byte i is seed + 7i modulo 256. For seed 11, byte 6 would be 53,
// but the first six bytes are then overwritten by the device-name label.
QByteArray sceneRecord(uint8_t seed)
{
    QByteArray r(kStoredSceneSize, '\0');
    for (int i = 0; i < r.size(); ++i)
        r[i] = static_cast<char>(seed + i * 7);
    r.replace(0, 6, QByteArray(kDeviceName));  // the label a stored scene keeps
    return r;
}

}  // namespace

// korvctl, the real executable, against the simulated processor it runs in-process;
// the processor's memory is read from the state file it keeps between runs.
class TstKorvctl : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, but not before the _data functions.
    void init();

    void statusTextAndJson();
    void dumpHoldsSixChannelsInOrder();
    void dumpThenRestoreGivesTheSameImage_data();
    void dumpThenRestoreGivesTheSameImage();
    void restoreDryRunSendsNothing();
    void restoreFromSingleSceneFile();
    void setTakesWhatTheWindowTakes_data();
    void setTakesWhatTheWindowTakes();
    void setSeveralGoOutAsOneDifference();
    void roleBringsItsCrossoverAndRefusesAHeldRole();
    void getPrintsTextAndCode();
    void diffExitCodes();
    void importPutsTheFileIntoOneChannel();
    void importFaults_data();
    void importFaults();
    void importDeviationLimitIncludesItsValue();
    void scenesSaveRecallDelete();
    void backupAndRestoreScenesMatchTheWindowsFiles();
    void firmwareProgressAndConfirmation();
    void batchStopsAtTheFirstFailure();
    void failuresHaveTheirExitCodes_data();
    void failuresHaveTheirExitCodes();
    void secondProcessIsRefusedWhileTheFirstHoldsTheLock();
    void interruptStopsATransferBetweenFrames();
    void helpOfEverySubcommand();
    void optionsAlsoFollowTheCommand();
    void quietWithoutARuntimeFolder();

private:
    // Runs korvctl against the demo state file and returns its exit code, with the output kept in
    // out and err.
    int ctl(const QStringList &args, const QByteArray &input = {});
    int ctlWith(const QStringList &options, const QStringList &args, const QByteArray &input = {});
    // Rereads whatever korvctl left in the state file after its last run.
    DemoState state() const { return *DemoState::read(statePath()); }
    void setState(const DemoState &s) { QVERIFY(writeFile(statePath(), s.bytes())); }
    // Every ctl run points korvctl at this file, so setState must be called before the command it
    // should affect.
    QString statePath() const { return dir->filePath(QStringLiteral("state.bin")); }
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    // Parses the last line of trimmed stdout. In --json mode the progress and report lines come
    // first and the summary comes last. A last line that is not a JSON object gives an empty
    // object.
    QJsonObject lastJson() const
    {
        const QList<QByteArray> lines = out.trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object();
    }

    // A new folder is made for each test function, so files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> dir;
    // Overwritten only by a run that starts and finishes in time. After a timeout they still hold
    // the previous run's output.
    QByteArray out, err;
    // Cleared only by quietWithoutARuntimeFolder; init sets it back for the next test.
    bool withRuntimeDir = true;  // XDG_RUNTIME_DIR set to a folder of the test's own
};

void TstKorvctl::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Gives korvctl its own runtime folder instead of the user's, so the runs of this test share
    // it only with each other.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("runtime")));
    // Owner-only permissions, as the XDG base directory rules require for a runtime folder.
    QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Every test starts from the simulator's memory unless it writes its own state.
    setState(DemoState());
    withRuntimeDir = true;
}

// Starts korvctl with options followed by args, feeds it input on stdin, and collects its output.
// Returns -1 if it does not start within 10 s, does not finish within 60 s, or does not exit
// normally.
int TstKorvctl::ctlWith(const QStringList &options, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Either points XDG_RUNTIME_DIR at the test's folder or removes it entirely, so the variable
    // never leaks in from the environment the test runs in.
    if (withRuntimeDir)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    p.setProcessEnvironment(env);
    // KORVCTL_PATH names the executable under test.
    p.start(QStringLiteral(KORVCTL_PATH), options + args);
    if (!p.waitForStarted(10000))
        return -1;
    p.write(input);
    // Closing stdin ends a batch read from "-", and without it a run with -f - would wait until
    // the 60 s timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return -1;
    out = p.readAllStandardOutput();
    err = p.readAllStandardError();
    // A crash or a signal gives -1, so it can never pass for an expected exit code such as 0 or 2.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int TstKorvctl::ctl(const QStringList &args, const QByteArray &input)
{
    // The --demo options come before the command. optionsAlsoFollowTheCommand checks that they
    // work after it too.
    return ctlWith({QStringLiteral("--demo"), QStringLiteral("--demo-state"), statePath()}, args, input);
}

// The status text and the JSON describe the same state. Channel indices are 0-based in the code,
// but the tool shows them counted from 1.
void TstKorvctl::statusTextAndJson()
{
    DemoState s;
    // Volume code 475 is shown as -12.5 dB; the volume codes in these tests run from 0 at -60.0 dB
    // up in 0.1 dB steps, and (475 - 600) / 10 gives -12.5.
    s.image.setChVol(1, 475);
    s.image.setChMute(2, 1);
    s.image.setChPhase(3, 1);
    // 120 cm of delay is also shown as 3.60 ms, at 0.03 ms per cm.
    s.image.setChDelay(4, 120);
    s.image.setTotalVol(500);
    // Input code 2 is OPT, in the order HI, LOW, OPT that set's refusal text lists.
    s.image.setInputSource(2);
    setState(s);

    QCOMPARE(ctl({QStringLiteral("status")}), 0);
    const QString text = QString::fromUtf8(out);
    QVERIFY2(text.contains(QStringLiteral("online")), out);
    QVERIFY(text.contains(QStringLiteral("firmware 37")));
    QVERIFY(text.contains(QStringLiteral("input       OPT")));
    QVERIFY(text.contains(QStringLiteral("master      -10.0dB")));
    // The row reads: channel number, role, volume, mute. CH2 keeps its default role and is not
    // muted.
    QVERIFY(text.contains(QStringLiteral("2   FR-FULL       -12.5dB   off")));
    QVERIFY(text.contains(QStringLiteral("3   RL-FULL       0.0dB     on")));
    QVERIFY(text.contains(QStringLiteral("inverted")));
    QVERIFY(text.contains(QStringLiteral("120cm 3.60ms")));

    // Placed before the command here; whether the option's position matters is left to
    // optionsAlsoFollowTheCommand.
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("status")}), 0);
    const QJsonObject o = lastJson();
    QCOMPARE(o.value(QStringLiteral("online")).toBool(), true);
    QCOMPARE(o.value(QStringLiteral("device")).toString(), QStringLiteral("MKV3.7"));
    QCOMPARE(o.value(QStringLiteral("firmware")).toInt(), 37);
    QCOMPARE(o.value(QStringLiteral("input")).toString(), QStringLiteral("OPT"));
    QCOMPARE(o.value(QStringLiteral("master")).toObject().value(QStringLiteral("code")).toInt(), 500);
    const QJsonArray ch = o.value(QStringLiteral("channels")).toArray();
    QCOMPARE(ch.size(), kChannels);
    QCOMPARE(ch[1].toObject().value(QStringLiteral("volume")).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("-12.5dB"));
    QCOMPARE(ch[2].toObject().value(QStringLiteral("mute")).toBool(), true);
    QCOMPARE(ch[3].toObject().value(QStringLiteral("phase")).toObject().value(QStringLiteral("code")).toInt(), 1);
    QCOMPARE(ch[4].toObject().value(QStringLiteral("delay")).toObject().value(QStringLiteral("code")).toInt(), 120);
    // CH6's role comes from the simulator's default image, since the test never set it.
    QCOMPARE(ch[5].toObject().value(QStringLiteral("role")).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Subwoofer"));
}

// The dump's layout, written out by hand: six channels in order, 31 bands each.
void TstKorvctl::dumpHoldsSixChannelsInOrder()
{
    DemoState s;
    for (int ch = 0; ch < kChannels; ++ch)
        s.image.setChVol(ch, static_cast<uint16_t>(100 * (ch + 1)));
    // Gain code 85 is (85 - 120) / 10 = -3.5 dB, and 240 is the top of the range, +12.0 dB.
    s.image.setEqGain(0, 0, 85);
    s.image.setEqGain(5, 30, 240);
    s.image.setTotalVol(500);
    setState(s);
    QCOMPARE(ctl({QStringLiteral("dump")}), 0);
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    QCOMPARE(o.value(QStringLiteral("format")).toString(), QStringLiteral("korvelonia-image"));
    const QJsonArray channels = o.value(QStringLiteral("channels")).toArray();
    QCOMPARE(channels.size(), 6);
    const char *const volumes[] = {"-50.0dB", "-40.0dB", "-30.0dB", "-20.0dB", "-10.0dB", "0.0dB"};
    for (int ch = 0; ch < 6; ++ch) {
        const QJsonObject volume = channels[ch].toObject().value(QStringLiteral("volume")).toObject();
        QCOMPARE(volume.value(QStringLiteral("text")).toString(), QString::fromLatin1(volumes[ch]));
        QCOMPARE(volume.value(QStringLiteral("code")).toInt(), 100 * (ch + 1));
        QCOMPARE(channels[ch].toObject().value(QStringLiteral("eq")).toArray().size(), 31);
    }
    const auto gain = [&](int ch, int band) {
        return channels[ch].toObject().value(QStringLiteral("eq")).toArray()[band].toObject().value(
            QStringLiteral("gain")).toObject();
    };
    QCOMPARE(gain(0, 0).value(QStringLiteral("text")).toString(), QStringLiteral("-3.5"));
    QCOMPARE(gain(0, 0).value(QStringLiteral("code")).toInt(), 85);
    QCOMPARE(gain(5, 30).value(QStringLiteral("text")).toString(), QStringLiteral("12.0"));
    QCOMPARE(gain(5, 30).value(QStringLiteral("code")).toInt(), 240);
    // An untouched band keeps code 120, that is 0 dB, which shows that only the bands that were
    // set changed.
    QCOMPARE(gain(0, 1).value(QStringLiteral("code")).toInt(), 120);
    const QJsonObject master = o.value(QStringLiteral("master")).toObject().value(QStringLiteral("volume")).toObject();
    QCOMPARE(master.value(QStringLiteral("text")).toString(), QStringLiteral("-10.0dB"));
    QCOMPARE(master.value(QStringLiteral("code")).toInt(), 500);
    // The raw field is the whole image in lower-case hex, with no separators.
    QCOMPARE(o.value(QStringLiteral("raw")).toString().toLatin1(),
             QByteArray(reinterpret_cast<const char *>(s.image.data()), kImageSize).toHex());
}

void TstKorvctl::dumpThenRestoreGivesTheSameImage_data()
{
    QTest::addColumn<quint32>("seed");
    // Four fixed seeds keep every run repeatable while covering different random images.
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::addRow("seed %u", seed) << seed;
}

void TstKorvctl::dumpThenRestoreGivesTheSameImage()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    DemoState tuned;
    // A change probability of 1.0 gives every writable field a new random value, so the round trip
    // covers all of them.
    randomiseSettings(tuned.image, rng, 1.0);
    setState(tuned);
    QCOMPARE(ctl({QStringLiteral("dump"), path("tune.json")}), 0);
    QVERIFY(state().image == tuned.image);  // a dump changes nothing

    // Restoring onto the default state means the file has to carry every field itself.
    setState(DemoState());
    QCOMPARE(ctl({QStringLiteral("restore"), path("tune.json")}), 0);
    const ParameterImage restored = state().image;
    // On failure, the message names the fields that differ instead of just reporting a mismatch.
    QVERIFY2(restored == tuned.image, qPrintable(differingFields(restored, tuned.image).join(QLatin1Char(' '))));
    // diff exits 0 only when the processor matches the file.
    QCOMPARE(ctl({QStringLiteral("diff"), path("tune.json")}), 0);
}

void TstKorvctl::restoreDryRunSendsNothing()
{
    DemoState tuned;
    tuned.image.setChVol(0, 300);
    tuned.image.setEqGain(2, 11, 85);
    // The file is written directly, in the dump's own format, without running dump.
    QVERIFY(writeFile(path("tune.json"), imageJsonText(tuned.image)));
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("restore"), QStringLiteral("--dry-run"), path("tune.json")}),
             0);
    const QJsonArray commands = lastJson().value(QStringLiteral("commands")).toArray();
    // The falling volume goes before the band.
    QCOMPARE(commands.size(), 2);
    // The dry run lists each command as space-separated hex bytes, the same form toHex(' ') gives.
    QCOMPARE(commands[0].toString().toLatin1(), payload::channelVolume(0, 300).toByteArray().toHex(' '));
    QCOMPARE(commands[1].toString().toLatin1(), payload::eqBand(tuned.image, 2, 11).toByteArray().toHex(' '));
    // A dry run leaves the processor as it was.
    QVERIFY(state().image == DemoState().image);
}

void TstKorvctl::restoreFromSingleSceneFile()
{
    DemoState tuned;
    tuned.image.setHpfFreq(1, 95);
    tuned.image.setHpfOff(1, 0);
    // A matrix setting is included so that the scene file is shown to carry more than channel
    // fields.
    tuned.image.setMatrix(2, 3, 1);
    QVERIFY(writeFile(path("tune.QSX7"), singleSceneFile(tuned.image)));
    QCOMPARE(ctl({QStringLiteral("restore"), path("tune.QSX7")}), 0);
    QVERIFY(state().image == tuned.image);

    QByteArray foreign = singleSceneFile(tuned.image);
    // A changed first byte is enough for the file to be refused, with exit 2.
    foreign[0] = 'X';
    QVERIFY(writeFile(path("foreign.QSX7"), foreign));
    QCOMPARE(ctl({QStringLiteral("restore"), path("foreign.QSX7")}), 2);
    QVERIFY(err.contains("not a scene file"));
}

void TstKorvctl::setTakesWhatTheWindowTakes_data()
{
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("path");
    // The path column is only read for accepted rows. Refused rows carry a placeholder there.
    QTest::addColumn<int>("code");  // -1: refused
    QTest::addColumn<QString>("refusal");  // what a refused one says; accepted ones say nothing
    const QString gainRange = QStringLiteral("ch3.eq.12.gain takes -12.0 … +12.0 dB in 0.1 dB steps; nothing was sent");
    const QString volumeRange = QStringLiteral(" takes -60.0 … 0.0 dB in 0.1 dB steps; nothing was sent");
    QTest::newRow("gain") << "ch3.eq.12.gain=-3.5" << "ch3.eq.12.gain" << 85 << "";
    // The extra digit is cut off rather than rounded: (-3.57 + 12) * 10 = 84.3 gives 84.
    QTest::newRow("gain truncated") << "ch3.eq.12.gain=-3.57" << "ch3.eq.12.gain" << 84 << "";
    QTest::newRow("gain at the top") << "ch3.eq.12.gain=12" << "ch3.eq.12.gain" << 240 << "";
    QTest::newRow("gain above range") << "ch3.eq.12.gain=12.5" << "ch3.eq.12.gain" << -1 << gainRange;
    QTest::newRow("gain at the bottom") << "ch3.eq.12.gain=-12" << "ch3.eq.12.gain" << 0 << "";
    QTest::newRow("gain below range") << "ch3.eq.12.gain=-12.01" << "ch3.eq.12.gain" << -1 << gainRange;
    // A unit is refused for gain, although slope and delay accept units.
    QTest::newRow("gain with unit") << "ch3.eq.12.gain=2dB" << "ch3.eq.12.gain" << -1 << gainRange;
    QTest::newRow("path in capitals") << "CH3.EQ.12.Gain=-3.5" << "ch3.eq.12.gain" << 85 << "";
    QTest::newRow("path in capitals refused") << "CH3.EQ.12.GAIN=13" << "ch3.eq.12.gain" << -1 << gainRange;
    QTest::newRow("band freq") << "ch1.eq.31.freq=18000" << "ch1.eq.31.freq" << 18000 << "";
    QTest::newRow("band freq below range")
        << "ch1.eq.31.freq=19" << "ch1.eq.31.freq" << -1
        << "ch1.eq.31.freq takes 20 … 20000 Hz in 1 Hz steps; nothing was sent";
    // 4.25 gives 42, so the Q code is ten times the value with the fraction dropped.
    QTest::newRow("q") << "ch6.eq.1.q=4.25" << "ch6.eq.1.q" << 42 << "";
    QTest::newRow("q below range") << "ch6.eq.1.q=0.3" << "ch6.eq.1.q" << -1
                                   << "ch6.eq.1.q takes 0.4 … 10.0 in 0.1 steps; nothing was sent";
    QTest::newRow("hpf freq") << "ch2.hpf.freq=80" << "ch2.hpf.freq" << 80 << "";
    QTest::newRow("hpf freq mixed case") << "Ch2.Hpf.Freq=80" << "ch2.hpf.freq" << 80 << "";
    QTest::newRow("hpf freq not integer") << "ch2.hpf.freq=80.5" << "ch2.hpf.freq" << -1
                                          << "ch2.hpf.freq takes 20 … 20000 Hz in 1 Hz steps; nothing was sent";
    QTest::newRow("lpf type") << "ch4.lpf.type=bessel" << "ch4.lpf.type" << 2 << "";
    QTest::newRow("lpf type unknown") << "ch4.lpf.type=chebyshev" << "ch4.lpf.type" << -1
                                      << "ch4.lpf.type takes Butterworth, Link or Bessel; nothing was sent";
    // The slopes run from -6 to -48 in 6 dB steps, and -36 is the sixth of them, so its code is 5.
    QTest::newRow("hpf slope") << "ch5.hpf.slope=-36dB/Oct" << "ch5.hpf.slope" << 5 << "";
    // "off" writes the separate off flag, not the slope code, so the row checks ch5.hpf.off
    // instead.
    QTest::newRow("hpf slope off") << "ch5.hpf.slope=off" << "ch5.hpf.off" << 1 << "";
    QTest::newRow("hpf slope odd") << "ch5.hpf.slope=-20" << "ch5.hpf.slope" << -1
                                   << "ch5.hpf.slope takes -6 … -48 dB/Oct in 6 dB steps, or off; nothing was sent";
    QTest::newRow("mute") << "ch1.mute=on" << "ch1.mute" << 1 << "";
    QTest::newRow("mute garbage") << "ch1.mute=maybe" << "ch1.mute" << -1 << "ch1.mute takes off or on; nothing was sent";
    QTest::newRow("phase") << "ch2.phase=inverted" << "ch2.phase" << 1 << "";
    // (-12.46 + 60) * 10 = 475.4 gives code 475.
    QTest::newRow("volume rounded") << "ch2.volume=-12.46" << "ch2.volume" << 475 << "";
    QTest::newRow("volume above 0") << "ch2.volume=0.1" << "ch2.volume" << -1 << "ch2.volume" + volumeRange;
    QTest::newRow("master volume") << "master.volume=-10" << "master.volume" << 500 << "";
    QTest::newRow("master volume below") << "master.volume=-60.1" << "master.volume" << -1
                                         << "master.volume" + volumeRange;
    QTest::newRow("delay cm") << "ch3.delay=120" << "ch3.delay" << 120 << "";
    // 3.6 ms is 120 cm at 0.03 ms per cm, so both forms store 120.
    QTest::newRow("delay ms") << "ch3.delay=3.6ms" << "ch3.delay" << 120 << "";
    QTest::newRow("delay above") << "ch3.delay=501" << "ch3.delay" << -1
                                 << "ch3.delay takes 0 … 500 cm in 1 cm steps, or 0.00 … 15.00 ms in 0.03 ms steps; "
                                    "nothing was sent";
    QTest::newRow("eq bypass") << "ch4.eq.bypass=on" << "ch4.eq.bypass" << 1 << "";
    QTest::newRow("input") << "input.source=low" << "input.source" << 1 << "";
    QTest::newRow("input unknown") << "input.source=usb" << "input.source" << -1
                                   << "input.source takes HI, LOW or OPT; nothing was sent";
    // Setting a level also switches the gate on, and this row checks that switch.
    QTest::newRow("noise gate") << "noisegate.level=3" << "noisegate.enabled" << 1 << "";
    QTest::newRow("noise gate above") << "noisegate.level=7" << "noisegate.level" << -1
                                      << "noisegate.level takes off, 1, 2, 3, 4, 5 or 6; nothing was sent";
    QTest::newRow("matrix") << "matrix.2.5=on" << "matrix.2.5" << 1 << "";
    QTest::newRow("unknown path") << "ch7.mute=on" << "ch1.mute" << -1 << "unknown setting \"ch7.mute\"";
    // Bands are numbered 1 to 31, so 32 is not a known path at all, rather than a value out of
    // range.
    QTest::newRow("band beyond 31") << "ch1.eq.32.gain=1" << "ch1.mute" << -1 << "unknown setting \"ch1.eq.32.gain\"";
}

void TstKorvctl::setTakesWhatTheWindowTakes()
{
    QFETCH(QString, assignment);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, refusal);
    DemoState start;
    // The start is written to the file, then read back as before, so the comparison uses what
    // korvctl actually loads.
    start.image.setHpfOff(4, 0);  // CH5's high-pass on, so switching it off shows
    setState(start);
    const ParameterImage before = state().image;
    const int exit = ctl({QStringLiteral("set"), assignment});
    const ParameterImage after = state().image;
    if (code < 0) {
        QCOMPARE(exit, 2);
        QVERIFY2(QString::fromUtf8(err).contains(refusal), err);
        // A refused assignment leaves the whole image unchanged, not just the named field.
        QVERIFY(after == before);
        return;
    }
    QCOMPARE(exit, 0);
    QVERIFY2(err.isEmpty(), err);
    QCOMPARE(namedField(after, path)->code, code);
    // Each accepted row has to give a value that differs from the starting state, or this check
    // fails even when the value was stored.
    QVERIFY(after != before);
}

void TstKorvctl::setSeveralGoOutAsOneDifference()
{
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("set"), QStringLiteral("ch1.mute=on"),
                  QStringLiteral("ch1.volume=-20"), QStringLiteral("ch3.eq.12.gain=-3.5")}),
             0);
    const QJsonArray sent = lastJson().value(QStringLiteral("sent")).toArray();
    QCOMPARE(sent.size(), 3);
    // The mute goes first, as in every difference.
    QCOMPARE(sent[0].toString().toLatin1(), payload::channelMute(0, 1).toByteArray().toHex(' '));
    const ParameterImage img = state().image;
    QCOMPARE(img.chMute(0), uint8_t(1));
    QCOMPARE(img.chVol(0), uint16_t(400));
    QCOMPARE(img.eqGain(2, 11), uint16_t(85));

    // One refused assignment sends none of the others.
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch2.mute=on"), QStringLiteral("ch2.volume=5")}), 2);
    QCOMPARE(state().image.chMute(1), uint8_t(0));
}

void TstKorvctl::roleBringsItsCrossoverAndRefusesAHeldRole()
{
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch2.role=FR-Tweeter")}), 0);
    ParameterImage expected = DemoState().image;
    // The expected image is built through the same named-field path, using the role's code, so the
    // crossover comes along exactly as set would bring it.
    QVERIFY(setNamedField(expected, QStringLiteral("ch2.role"), QStringLiteral("4")));
    QVERIFY(expected.hpfOff(1) == 0);  // a tweeter brings its high-pass with it
    QVERIFY(state().image == expected);

    // A second channel asking for a role CH2 already holds is refused, with exit 2.
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch3.role=FR-Tweeter")}), 2);
    QVERIFY(err.contains("CH2 already holds"));
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch3.role=Subwoofer")}), 0);  // any number may be subwoofers
    // Several channels may be subwoofers, so CH3 takes the Subwoofer role code even though CH6
    // already holds that role.
    QCOMPARE(state().image.chName(2), uint8_t(19));
}

void TstKorvctl::getPrintsTextAndCode()
{
    DemoState s;
    s.image.setEqGain(2, 11, 85);
    setState(s);
    QCOMPARE(ctl({QStringLiteral("get"), QStringLiteral("ch3.eq.12.gain"), QStringLiteral("ch1.hpf.slope")}), 0);
    QVERIFY2(out.contains("ch3.eq.12.gain = -3.5  (code 85)"), out);
    // The default high-pass is switched off, so its slope is shown as OFF.
    QVERIFY(out.contains("ch1.hpf.slope = OFF"));
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("get"), QStringLiteral("ch3.eq.12.gain")}), 0);
    QCOMPARE(lastJson().value(QStringLiteral("ch3.eq.12.gain")).toObject().value(QStringLiteral("code")).toInt(), 85);
    // Band 0 does not exist, since bands count from 1.
    QCOMPARE(ctl({QStringLiteral("get"), QStringLiteral("ch3.eq.0.gain")}), 2);
}

void TstKorvctl::diffExitCodes()
{
    QCOMPARE(ctl({QStringLiteral("dump"), path("now.json")}), 0);
    QCOMPARE(ctl({QStringLiteral("diff"), path("now.json")}), 0);
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch2.hpf.freq=80"), QStringLiteral("ch1.mute=on")}), 0);
    // Exit 1 reports a difference, as opposed to 2 for a bad file.
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("diff"), path("now.json")}), 1);
    QStringList paths;
    for (const QJsonValue &v : lastJson().value(QStringLiteral("differences")).toArray())
        paths << v.toObject().value(QStringLiteral("path")).toString();
    // The differences come out as CH1 before CH2, although set gave them the other way round.
    QCOMPARE(paths, (QStringList{QStringLiteral("ch1.mute"), QStringLiteral("ch2.hpf.freq")}));
    // Code 601 is one above the top volume code, 600 (0 dB), so the file is refused as bad input.
    QVERIFY(writeFile(path("broken.json"), "{\"format\": \"korvelonia-image\", \"master\": {\"volume\": {\"code\": 601}}}"));
    QCOMPARE(ctl({QStringLiteral("diff"), path("broken.json")}), 2);
    QCOMPARE(ctl({QStringLiteral("diff"), path("missing.json")}), 2);
}

// The processor ends holding what the core's mapping proposes for that channel, after the
// report; a dry run and a refused file leave it as it was.
void TstKorvctl::importPutsTheFileIntoOneChannel()
{
    // Three peaking or shelving bands plus a high-pass, in the file's CRLF format. The thousands
    // separator in "1,000" is read as 1000.
    const QByteArray apo = "Preamp: -4.0 dB\r\n"
                           "Filter 1: ON PK Fc 63 Hz Gain -3.5 dB Q 4.00\r\n"
                           "Filter 2: ON PK Fc 1,000 Hz Gain 2.0 dB Q 1.41\r\n"
                           "Filter 3: ON LS Fc 105 Hz Gain 6.0 dB Q 0.70\r\n"
                           "Filter 4: ON HP Fc 80 Hz\r\n";
    QVERIFY(writeFile(path("apo.txt"), apo));
    const ParameterImage before = state().image;

    // Without the file's high-pass the bands deviate by more than 10 dB below 80 Hz.
    QCOMPARE(ctl({QStringLiteral("import"), path("apo.txt"), QStringLiteral("--channel"), QStringLiteral("3"),
                  QStringLiteral("--dry-run"), QStringLiteral("--force")}),
             0);
    // A dry run prints the report and what would be sent, without sending it.
    QVERIFY(out.contains("LS") && out.contains("would be sent"));
    QVERIFY(state().image == before);

    // -c is the short form of --channel. --crossovers also takes the file's HP filter into the
    // channel's high-pass.
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("import"), path("apo.txt"), QStringLiteral("-c"),
                  QStringLiteral("3"), QStringLiteral("--crossovers")}),
             0);
    ImportOptions options;
    options.crossovers = true;
    // Channel index 2 is CH3. The expected image comes from the same parse and mapping korvctl
    // uses, starting from the same before image.
    const ParameterImage expected = mapFilters(parseFilterText(apo), before, 2, options).image;
    const ParameterImage after = state().image;
    QVERIFY(after == expected);
    QVERIFY(!(after == before));
    QCOMPARE(after.eqFreq(2, 0), uint16_t(63));
    // 63 Hz at -3.5 dB lands in band 1 as code 85.
    QCOMPARE(after.eqGain(2, 0), uint16_t(85));
    QCOMPARE(after.eqFreq(2, 1), uint16_t(1000));
    QCOMPARE(after.hpfFreq(2), uint16_t(80));
    QCOMPARE(after.chVol(2), before.chVol(2));  // the preamp only when asked for
    for (int ch = 0; ch < kChannels; ++ch)
        if (ch != 2)
            QCOMPARE(after.eqGain(ch, 0), before.eqGain(ch, 0));

    QVERIFY(writeFile(path("garbage.txt"), "no filters here\n"));
    // A file without filters is refused, with exit 2.
    QCOMPARE(ctl({QStringLiteral("import"), path("garbage.txt"), QStringLiteral("-c"), QStringLiteral("1")}), 2);
    // Channel 7 is out of range.
    QCOMPARE(ctl({QStringLiteral("import"), path("apo.txt"), QStringLiteral("-c"), QStringLiteral("7")}), 2);
    // Neither refused run changed anything.
    QVERIFY(state().image == after);
}

void TstKorvctl::importFaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("says");  // on stdout or stderr
    // The expected codes follow (dB + 12) * 10. For example, -2 dB gives 100, -4 dB gives 80, +1
    // dB gives 130, and the clamped +12 dB gives 240.
    QTest::addColumn<int>("gain");      // band 1's gain code afterwards; -1: nothing was sent

    // Clamped to +12 dB, the band is some 50 dB from what the file asks for.
    const QByteArray far = "Filter 1: ON PK Fc 1000 Hz Gain 1000000000 dB Q 1\n";
    const QString refused = QStringLiteral("is over --max-deviation 10 dB; nothing was sent (--force sends it anyway)");
    QTest::newRow("far fit refused") << far << 1 << QStringList{} << 2 << refused << -1;
    // A dry run is refused just as a real import is, so --dry-run does not bypass the limit.
    QTest::newRow("far fit in a dry run") << far << 1 << QStringList{"--dry-run"} << 2 << refused << -1;
    QTest::newRow("far fit forced") << far << 1 << QStringList{"--force"} << 0 << "command(s) sent" << 240;
    QTest::newRow("limit raised") << far << 1 << QStringList{"--max-deviation", "100"} << 0 << "command(s) sent" << 240;
    // 3.04 dB fits as 3.0 dB, code 150, which leaves a small deviation that a limit of 0 refuses.
    QTest::newRow("limit lowered below a plain fit")
        << QByteArray("Filter 1: ON PK Fc 1000 Hz Gain 3.04 dB Q 1\n") << 1 << QStringList{"--max-deviation", "0"} << 2
        << "is over --max-deviation 0 dB" << -1;

    const QByteArray sides = "Channel: L\nFilter 1: ON PK Fc 100 Hz Gain -2 dB Q 1\n"
                             "Channel: R\nFilter 2: ON PK Fc 100 Hz Gain -4 dB Q 1\n"
                             "Channel: all\nFilter 3: ON PK Fc 5000 Hz Gain 1 dB Q 1\n";
    // Without --file-channel, CH1 takes the L section and CH2 takes R. Each also gets the "all"
    // section, whose band at 5000 Hz leaves band 1 at the L or R gain.
    QTest::newRow("CH1 (FL) takes L") << sides << 1 << QStringList{} << 0 << "for channel L;" << 100;
    QTest::newRow("CH2 (FR) takes R") << sides << 2 << QStringList{} << 0 << "for channel R;" << 80;
    QTest::newRow("CH2 picks L") << sides << 2 << QStringList{"--file-channel", "l"} << 0 << "for channel L;" << 100;
    // The section name is matched regardless of case. Choosing "all" skips both the L and the R
    // filters.
    QTest::newRow("CH1 picks all") << sides << 1 << QStringList{"--file-channel", "ALL"} << 0
                                   << "taken are only those for all channels" << 130;
    // The refusal lists the channels the file does have.
    QTest::newRow("a channel the file lacks") << sides << 1 << QStringList{"--file-channel", "C"} << 2
                                              << "has no channel C (its channels: L, R); nothing was sent" << -1;
    QTest::newRow("a file without channels")
        << QByteArray("Filter 1: ON PK Fc 100 Hz Gain -2 dB Q 1\n") << 1 << QStringList{"--file-channel", "L"} << 2
        << "has no \"Channel:\" sections; nothing was sent" << -1;
}

// What the import sends depends on the file's channel section and on how far the bands
// are from the file; a refusal sends nothing.
void TstKorvctl::importFaults()
{
    QFETCH(QByteArray, file);
    QFETCH(int, channel);
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, says);
    QFETCH(int, gain);
    QVERIFY(writeFile(path("filters.txt"), file));
    const ParameterImage before = state().image;

    // The channel is given counted from 1, as a user types it. The checks below subtract 1 to get
    // the image index.
    QCOMPARE(
        ctl(QStringList{QStringLiteral("import"), path("filters.txt"), QStringLiteral("-c"), QString::number(channel)} +
            args),
        exit);
    QVERIFY2((out + err).contains(says.toUtf8()), (out + err).constData());
    if (exit == 2 && file.contains("1000000000"))
        QVERIFY2(out.contains("Largest deviation"), out.constData());  // the report comes first
    const ParameterImage after = state().image;
    if (gain < 0) {
        QVERIFY(after == before);
        return;
    }
    // Band 1 of the chosen channel took the expected gain, and no other channel's band 1 moved.
    QCOMPARE(int(after.eqGain(channel - 1, 0)), gain);
    for (int ch = 0; ch < kChannels; ++ch)
        if (ch != channel - 1)
            QCOMPARE(after.eqGain(ch, 0), before.eqGain(ch, 0));
}

// A deviation exactly at --max-deviation is accepted; just above it is not.
void TstKorvctl::importDeviationLimitIncludesItsValue()
{
    QVERIFY(writeFile(path("filters.txt"), "Filter 1: ON PK Fc 1000 Hz Gain 3.04 dB Q 1\n"));
    const QStringList import{QStringLiteral("import"), path("filters.txt"), QStringLiteral("-c"), QStringLiteral("4")};
    // The dry run only reports. The line carrying maxDeviationDb is picked out among the other
    // JSON lines.
    QCOMPARE(ctl(QStringList{QStringLiteral("--json")} + import + QStringList{QStringLiteral("--dry-run")}), 0);
    QJsonObject report;
    for (const QByteArray &line : out.trimmed().split('\n'))
        if (QJsonDocument::fromJson(line).object().contains(QStringLiteral("maxDeviationDb")))
            report = QJsonDocument::fromJson(line).object();
    const double deviation = report.value(QStringLiteral("maxDeviationDb")).toDouble();
    // The fit of 3.04 dB is not exact, so there is a deviation to set the limit against.
    QVERIFY2(deviation > 0.01, qPrintable(QString::number(deviation)));

    // A limit just below the deviation is refused. Printing with 17 significant digits keeps the
    // double exact through the text.
    QCOMPARE(ctl(import + QStringList{QStringLiteral("--max-deviation"), QString::number(deviation * 0.999, 'g', 17)}),
             2);
    // Code 120 is 0 dB, so the refused run sent nothing.
    QCOMPARE(state().image.eqGain(3, 0), uint16_t(120));
    QCOMPARE(ctl(import + QStringList{QStringLiteral("--max-deviation"), QString::number(deviation, 'g', 17)}), 0);
    // Exactly at the limit the import goes through, and stores 3.0 dB as code 150.
    QCOMPARE(state().image.eqGain(3, 0), uint16_t(150));
}

void TstKorvctl::scenesSaveRecallDelete()
{
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch1.volume=-6")}), 0);
    QCOMPARE(ctl({QStringLiteral("scene"), QStringLiteral("save"), QStringLiteral("3"), QStringLiteral("Party")}), 0);
    // The name is stored padded with NUL bytes. Scene 3 is at index 2.
    QCOMPARE(state().names[2].left(6), QByteArray("Party\0", 6));
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("scenes")}), 0);
    const QJsonArray list = lastJson().value(QStringLiteral("scenes")).toArray();
    QCOMPARE(list.size(), kSceneCount);
    QCOMPARE(list[2].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Party"));
    QCOMPARE(list[2].toObject().value(QStringLiteral("stored")).toBool(), true);
    QCOMPARE(list[0].toObject().value(QStringLiteral("stored")).toBool(), false);

    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch1.volume=-30")}), 0);
    QCOMPARE(ctl({QStringLiteral("scene"), QStringLiteral("recall"), QStringLiteral("3")}), 0);
    // Recalling scene 3 brings back -6 dB, that is code 540, replacing the -30 dB set after it was
    // saved.
    QCOMPARE(state().image.chVol(0), uint16_t(540));

    // Scene 4 was never stored, so there is nothing to recall.
    QCOMPARE(ctl({QStringLiteral("scene"), QStringLiteral("recall"), QStringLiteral("4")}), 2);  // empty
    // A name beginning with a digit is refused.
    QCOMPARE(ctl({QStringLiteral("scene"), QStringLiteral("save"), QStringLiteral("4"), QStringLiteral("1abc")}), 2);
    // Scene slot 10 is refused.
    QCOMPARE(ctl({QStringLiteral("scene"), QStringLiteral("save"), QStringLiteral("10"), QStringLiteral("abc")}), 2);
    QCOMPARE(ctl({QStringLiteral("scene"), QStringLiteral("delete"), QStringLiteral("3")}), 0);
    QCOMPARE(ctl({QStringLiteral("scenes")}), 0);
    // A deleted scene is listed under a default "Mode" name, as empty.
    QVERIFY2(out.contains("3  Mode3            empty"), out);
}

void TstKorvctl::backupAndRestoreScenesMatchTheWindowsFiles()
{
    DemoState s;
    for (int n = 1; n <= kSceneCount; ++n) {
        // Every scene gets its own name and record pattern, so a record landing in the wrong slot
        // would show.
        s.names[n - 1] = QByteArray("Tune") + QByteArray::number(n) + QByteArray(11, '\0');
        s.records[n - 1] = sceneRecord(static_cast<uint8_t>(n * 11));
    }
    setState(s);
    QCOMPARE(ctl({QStringLiteral("backup"), path("all.QAX7")}), 0);
    // The window's all-scenes file: each scene's image in its 4096-byte record, zeros after it.
    const QByteArray file = readFile(path("all.QAX7"));
    QCOMPARE(file.size(), kAllScenesFileSize);
    for (int n = 1; n <= kSceneCount; ++n) {
        const QByteArray record = file.mid((n - 1) * kSceneRecordSize, kSceneRecordSize);
        // Only the first kImageSize bytes of each stored record go into the file.
        QCOMPARE(record.left(kImageSize), s.records[n - 1].left(kImageSize));
        QCOMPARE(record.mid(kImageSize), QByteArray(kSceneRecordSize - kImageSize, '\0'));
    }

    setState(DemoState());
    QCOMPARE(ctl({QStringLiteral("restore-scenes"), path("all.QAX7")}), 0);
    const DemoState restored = state();
    for (int n = 1; n <= kSceneCount; ++n)
        QCOMPARE(restored.records[n - 1], file.mid((n - 1) * kSceneRecordSize, kStoredSceneSize));
    QCOMPARE(ctl({QStringLiteral("backup"), path("again.QAX7")}), 0);
    // A second backup is byte for byte the same, so backup and restore-scenes are each other's
    // inverse for this file.
    QCOMPARE(readFile(path("again.QAX7")), file);

    QVERIFY(writeFile(path("short.QAX7"), file.left(1000)));
    // A truncated all-scenes file is refused, with exit 2.
    QCOMPARE(ctl({QStringLiteral("restore-scenes"), path("short.QAX7")}), 2);
}

void TstKorvctl::firmwareProgressAndConfirmation()
{
    // The file starts with the header "MVO", followed by a byte pattern up to 32 * 300 + 5 bytes
    // in all, for which the test expects 301 frames.
    QByteArray fw("MVO");
    for (int i = 3; i < 32 * 300 + 5; ++i)
        fw.append(static_cast<char>(i * 3 + 2));
    QVERIFY(writeFile(path("new.Quorvix"), fw));
    // Without --yes and with no one to ask, nothing is sent.
    QCOMPARE(ctl({QStringLiteral("firmware"), path("new.Quorvix")}), 2);
    QVERIFY(err.contains("--yes"));

    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("firmware"), QStringLiteral("--yes"), path("new.Quorvix")}),
             0);
    int last = -1, lines = 0;
    for (const QByteArray &line : out.trimmed().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.contains(QStringLiteral("progress")))
            continue;
        const int p = o.value(QStringLiteral("progress")).toInt();
        // Progress must rise strictly with each line and end at 100. More than 50 lines shows it
        // is reported as the frames go, not only at the end.
        QVERIFY(p > last);
        QCOMPARE(o.value(QStringLiteral("frames")).toInt(), 301);
        last = p;
        ++lines;
    }
    QCOMPARE(last, 100);
    QVERIFY(lines > 50);
    // The final summary line also names the frame count.
    QCOMPARE(lastJson().value(QStringLiteral("frames")).toInt(), 301);

    QVERIFY(writeFile(path("bad.Quorvix"), "XYZ123"));
    // A file without the header is refused, with exit 2.
    QCOMPARE(ctl({QStringLiteral("firmware"), QStringLiteral("--yes"), path("bad.Quorvix")}), 2);
}

void TstKorvctl::batchStopsAtTheFirstFailure()
{
    QVERIFY(writeFile(path("setup.txt"), "# a car of the week\n"
                                         "set ch1.volume=-6\n"
                                         "\n"
                                         "set ch2.hpf.freq=80 ch2.hpf.slope=-24\n"
                                         "get ch2.hpf.freq\n"
                                         "set ch3.volume=3\n"
                                         "set ch4.mute=on\n"));
    QCOMPARE(ctl({QStringLiteral("-f"), path("setup.txt")}), 2);
    const ParameterImage img = state().image;
    // The lines before the failure took effect.
    QCOMPARE(img.chVol(0), uint16_t(540));
    QCOMPARE(img.hpfFreq(1), uint16_t(80));
    QCOMPARE(img.hpfOff(1), uint8_t(0));
    // The line after the failure, ch4.mute=on, never ran.
    QCOMPARE(img.chMute(3), uint8_t(0));  // after the failure nothing ran
    // get within a batch prints to stdout as it does on its own.
    QVERIFY(out.contains("ch2.hpf.freq = 80"));
    QVERIFY(err.contains("line 6"));

    // "-" reads the batch from stdin, which ctlWith closes after writing it.
    QCOMPARE(ctl({QStringLiteral("-f"), QStringLiteral("-")}, "set ch4.mute=on\nstatus\n"), 0);
    QCOMPARE(state().image.chMute(3), uint8_t(1));
    QVERIFY(out.contains("online"));

    // A command the tool does not know stops the batch at its line, as a refused value does.
    QVERIFY(writeFile(path("typo.txt"), "set ch5.mute=on\n"
                                        "reboot now\n"
                                        "set ch6.mute=on\n"));
    QCOMPARE(ctl({QStringLiteral("-f"), path("typo.txt")}), 2);
    // The message names the line number, the file and the line's text.
    QVERIFY2(err.contains("stopped at line 2 of " + QFile::encodeName(path("typo.txt")) + ": reboot now"), err);
    // The line before the unknown command took effect, and the one after it did not.
    QCOMPARE(state().image.chMute(4), uint8_t(1));
    QCOMPARE(state().image.chMute(5), uint8_t(0));
}

void TstKorvctl::failuresHaveTheirExitCodes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("says");
    const QString demo = QStringLiteral("--demo");
    // The demo options make the simulator absent, give it another name, or unplug it after a
    // number of frames, so each failure happens on demand.
    QTest::newRow("no processor") << QStringList{demo, QStringLiteral("--demo-absent")} << QStringList{"status"} << 3
                                  << "no processor found";
    QTest::newRow("wrong name") << QStringList{demo, QStringLiteral("--demo-device-name"), QStringLiteral("OTHER")}
                                << QStringList{"status"} << 3 << "name does not match";
    // OUT and FW are placeholders. The test function replaces them with paths, because the
    // temporary folder is only made in init.
    QTest::newRow("unplugged during backup")
        << QStringList{demo, QStringLiteral("--demo-unplug-after"), QStringLiteral("30")}
        << QStringList{"backup", "OUT"} << 3 << "link was lost";
    QTest::newRow("unplugged during firmware")
        << QStringList{demo, QStringLiteral("--demo-unplug-after"), QStringLiteral("30")}
        << QStringList{"firmware", "--yes", "FW"} << 3 << "link was lost";
    QTest::newRow("unknown command") << QStringList{demo} << QStringList{"reboot"} << 2
                                     << "The following argument was not expected: reboot";
    QTest::newRow("no command") << QStringList{demo} << QStringList{} << 2 << "korvctl: no command given";
    QTest::newRow("command and batch") << QStringList{demo, QStringLiteral("-f"), QStringLiteral("-")}
                                       << QStringList{"status"} << 2 << "give one command or -f FILE, not both";
    // A demo option without --demo is refused as usage, with exit 2.
    QTest::newRow("demo option alone") << QStringList{QStringLiteral("--demo-absent")} << QStringList{"status"} << 2
                                       << "requires --demo";
}

void TstKorvctl::failuresHaveTheirExitCodes()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, says);
    QByteArray fw("MVO");
    // A firmware file with the expected header, long enough to still be transferring when the
    // unplug comes.
    fw.append(QByteArray(32 * 100, 'x'));
    QVERIFY(writeFile(path("fw"), fw));
    args.replaceInStrings(QStringLiteral("OUT"), path("out.QAX7"));
    args.replaceInStrings(QStringLiteral("FW"), path("fw"));
    // Uses the row's options instead of ctl's, so there is no state file, which keeps the
    // simulator's default memory.
    QCOMPARE(ctlWith(options, args), exit);
    QVERIFY(!says.isEmpty());  // every row names what it must say
    QVERIFY2(err.contains(says.toUtf8()), err);
    // For the backup row this shows that a broken backup leaves no partial file. For the other
    // rows no file is expected anyway.
    QVERIFY(!QFile::exists(path("out.QAX7")));  // a broken backup leaves no file
}

void TstKorvctl::secondProcessIsRefusedWhileTheFirstHoldsTheLock()
{
    // The first korvctl reads its batch from stdin: it holds the processor until stdin ends.
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both runs use the same runtime folder, so the second one meets the first one's hold on the
    // processor.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
    first.setProcessEnvironment(env);
    // With -f - and stdin left open, the first run keeps going after its status and holds the
    // processor.
    first.start(QStringLiteral(KORVCTL_PATH), {QStringLiteral("--demo"), QStringLiteral("-f"), QStringLiteral("-")});
    QVERIFY(first.waitForStarted(10000));
    first.write("status\n");
    QByteArray firstOut;
    // Waiting until "online" appears ensures the first run has reached the processor before the
    // second one starts.
    QTRY_VERIFY2_WITH_TIMEOUT((firstOut += first.readAllStandardOutput()).contains("online"),
                              first.readAllStandardError().constData(), 20000);

    // The second run is refused with exit 3 and names the first run's process ID, and it prints
    // nothing on stdout.
    QCOMPARE(ctlWith({QStringLiteral("--demo")}, {QStringLiteral("status")}), 3);
    QVERIFY2(err.contains("korvctl (process " + QByteArray::number(first.processId()) + ") is talking to the processor"),
             err);
    QVERIFY(out.isEmpty());

    // Ending stdin finishes the first run's batch, and so releases the processor.
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    // Once the first run is gone, a new run reaches the processor again.
    QCOMPARE(ctlWith({QStringLiteral("--demo")}, {QStringLiteral("status")}), 0);
}

void TstKorvctl::interruptStopsATransferBetweenFrames()
{
    QByteArray fw("MVO");
    // "MVO" plus 12800 bytes, so that at 20 ms per frame the transfer is still running when the
    // signal arrives.
    fw.append(QByteArray(32 * 400, 'x'));
    QVERIFY(writeFile(path("fw"), fw));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVCTL_PATH), {QStringLiteral("--demo"), QStringLiteral("--demo-frame-delay"),
                                           QStringLiteral("20"), QStringLiteral("--json"), QStringLiteral("firmware"),
                                           QStringLiteral("--yes"), path("fw")});
    QVERIFY(p.waitForStarted(10000));
    QByteArray progress;
    // The signal is only sent once a progress line shows that the transfer has started.
    QTRY_VERIFY_WITH_TIMEOUT((progress += p.readAllStandardOutput()).contains("\"progress\""), 20000);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(20000));
    // A normal exit with code 4, rather than being killed by the signal, shows that the tool
    // caught the interrupt and stopped between frames.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 4);
    // The stopping message is the last JSON line, after every progress line read so far.
    const QJsonObject last =
        QJsonDocument::fromJson((progress + p.readAllStandardOutput()).trimmed().split('\n').last()).object();
    QVERIFY2(last.value(QStringLiteral("error")).toString().contains(QStringLiteral("stopped before frame")),
             qPrintable(last.value(QStringLiteral("error")).toString()));
    QVERIFY(last.value(QStringLiteral("error")).toString().contains(QStringLiteral("loader")));
}

void TstKorvctl::helpOfEverySubcommand()
{
    // Help needs no processor, so no demo options are given.
    QCOMPARE(ctlWith({}, {QStringLiteral("--help")}), 0);
    const QByteArray help = out;
    QVERIFY(help.contains("Exit codes: 0 done, 1 differs (diff), 2 usage or bad input, 3 no processor or link lost"));
    for (const char *sub : {"status", "dump", "restore", "get", "set", "scenes", "scene", "backup", "restore-scenes",
                            "diff", "firmware", "import"}) {
        // Each subcommand is listed in the main help on its own indented line, followed by a
        // space.
        QVERIFY2(help.contains(QByteArray("\n  ") + sub + ' '), sub);
        // Every subcommand also answers --help on its own, with exit 0.
        QCOMPARE(ctlWith({}, {QString::fromLatin1(sub), QStringLiteral("--help")}), 0);
        QVERIFY2(out.contains("Usage:"), sub);
    }
    QVERIFY(help.contains("Setting paths ignore letter case"));
    for (const char *sub : {"get", "set"}) {
        QCOMPARE(ctlWith({}, {QString::fromLatin1(sub), QStringLiteral("--help")}), 0);
        QVERIFY2(out.contains("any letter case (CH3.EQ.12.Gain is ch3.eq.12.gain)"), out);
    }
}

// The run's options go before the command or after it, as people type them.
void TstKorvctl::optionsAlsoFollowTheCommand()
{
    QCOMPARE(ctl({QStringLiteral("--json"), QStringLiteral("status")}), 0);
    const QJsonObject before = lastJson();
    QVERIFY(before.value(QStringLiteral("online")).toBool());
    // The option after the command gives the same JSON as before it.
    QCOMPARE(ctl({QStringLiteral("status"), QStringLiteral("--json")}), 0);
    QCOMPARE(lastJson(), before);

    // Several options after the command's own arguments are all taken as options.
    QCOMPARE(ctl({QStringLiteral("set"), QStringLiteral("ch1.mute=on"), QStringLiteral("--json"),
                  QStringLiteral("--timeout"), QStringLiteral("3000")}),
             0);
    QCOMPARE(lastJson().value(QStringLiteral("sent")).toArray().size(), 1);
    QCOMPARE(state().image.chMute(0), uint8_t(1));

    // The demo options work after the command too, so the absent processor gives exit 3.
    QCOMPARE(ctlWith({}, {QStringLiteral("status"), QStringLiteral("--demo"), QStringLiteral("--demo-absent")}), 3);
    QVERIFY2(err.contains("no processor found"), err);
    // Taking options after the command still refuses an unknown one, and names it.
    QCOMPARE(ctl({QStringLiteral("status"), QStringLiteral("--jsn")}), 2);  // a misspelt one is still refused
    QVERIFY2(err.contains("--jsn"), err);
}

// Root shells, containers and SSH sessions have no runtime folder: the tool says nothing of it.
void TstKorvctl::quietWithoutARuntimeFolder()
{
    // ctlWith then removes XDG_RUNTIME_DIR from the child's environment.
    withRuntimeDir = false;
    QCOMPARE(ctl({QStringLiteral("status")}), 0);
    // The run works and stderr stays empty, with no warning about the missing folder.
    QVERIFY2(err.isEmpty(), err);
    QVERIFY(out.contains("online"));
}

// Creates a QCoreApplication, with no GUI, and runs every private slot as a test.
QTEST_GUILESS_MAIN(TstKorvctl)
#include "tst_korvctl.moc"
