/*
 * Runs the built demo and window executables as child processes and checks what they print or log:
 * the demo's frame log when it loads a scene image, its refusal of a different device name, and
 * the --version and --help output. startDemo gives each run the offscreen Qt platform, and endDemo
 * must close every run started that way, because it also scans standard error for sanitizer
 * reports and requires a normal exit with code 0. The log is read back whole on every poll through
 * readLines, so a test only has to wait until enough lines appear.
 */
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "model/parameterimage.h"
#include "model/version.h"

namespace {

// Returns an empty list while the log cannot be opened yet, so the polling loops simply retry
// until the demo has created it. Empty pieces are dropped, including the one after the final
// newline, so the list size equals the number of logged lines.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void startDemo(QProcess &demo, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen lets the demo create its widgets in a headless test run. The rest of the inherited
    // environment is passed on unchanged.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(KORV_DEMO_PATH), arguments);
    // Inside a void helper, QVERIFY returns only from the helper, and the failure is recorded for
    // the calling test function.
    QVERIFY(demo.waitForStarted());
}

// Ends the demo as Ctrl+C does and checks that it shut down cleanly: a sanitizer
// report (in the sanitizer build) would only ever show on its standard error.
void endDemo(QProcess &demo)
{
    demo.terminate();
    QVERIFY(demo.waitForFinished(20000));
    // Standard error is read only after the process has finished, so everything it wrote, a
    // sanitizer report included, is already buffered.
    const QByteArray errors = demo.readAllStandardError();
    for (const char *report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        QVERIFY2(!errors.contains(report), errors.constData());
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);
}

}  // namespace

// Starts the demo executable as a newcomer would and reads its frame log.
class TstDemo : public QObject {
    Q_OBJECT
private slots:
    void connectsByItselfAndLogsTheReadBack();
    void anotherDeviceNameIsRefused();
    void versionAnswersAndEnds_data();
    void versionAnswersAndEnds();
};

void TstDemo::connectsByItselfAndLogsTheReadBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("frames.log"));
    const QString scene = dir.filePath(QStringLiteral("scene.QSX7"));
    {
        // The image is built in its own scope so the QFile is closed and flushed before the demo
        // opens the scene.
        korv::ParameterImage image;
        const char label[] = "MKV3.7";
        // Overwrites the first six bytes of the image with the label; its terminating zero is not
        // copied.
        std::copy(label, label + 6, image.data());
        image.setEqGain(0, 4, 200);
        QFile f(scene);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(image.data()), korv::kImageSize);
        // Pads the file with zeros so that the scene file is 4096 bytes long in all.
        f.write(QByteArray(4096 - korv::kImageSize, '\0'));
    }

    QProcess demo;
    startDemo(demo, {QStringLiteral("--frame-log"), log, QStringLiteral("--image"), scene});

    // Identity, 24 block requests and 9 scene names: 34 frames, then only keep-alives.
    QStringList lines;
    // Re-reads the whole log on every retry, for up to 60 s, until it has at least 34 lines. lines
    // keeps the last read, which may already hold keep-alive lines after the 34th.
    QTRY_VERIFY_WITH_TIMEOUT((lines = readLines(log)).size() >= 34, 60000);
    endDemo(demo);

    // Only the first 20 characters of the identity line are compared: 7 bytes as two-digit hex
    // with 6 separating spaces.
    QStringList expected{QStringLiteral("00 fa a2 00 02 06 16")};
    for (int k = 0; k < 24; ++k)
        expected << QStringLiteral("06 aa %1").arg(k, 2, 16, QLatin1Char('0'));
    for (int n = 1; n <= 9; ++n)
        expected << QStringLiteral("06 10 %1").arg(n, 2, 16, QLatin1Char('0'));
    QCOMPARE(lines.first().left(20), expected.first());
    for (int i = 1; i < 34; ++i)
        QCOMPARE(lines[i].mid(15, 8), expected[i]);
    for (const QString &line : lines)
        QCOMPARE(line.split(' ').size(), 65);
}

void TstDemo::anotherDeviceNameIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("frames.log"));
    QProcess demo;
    startDemo(demo, {QStringLiteral("--device-name"), QStringLiteral("OTHER1"), QStringLiteral("--frame-log"), log});

    // The identity is asked for and refused; the mismatch box stays open, so nothing follows.
    QTRY_VERIFY_WITH_TIMEOUT(!readLines(log).isEmpty(), 60000);
    // Once the first line has appeared, waiting 1.5 s gives any further frame time to reach the
    // log; the count must still be one.
    QTest::qWait(1500);
    const QStringList lines = readLines(log);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().left(20), QStringLiteral("00 fa a2 00 02 06 16"));
    // The demo is ended only after the checks, so the log is read while the mismatch is still
    // showing.
    endDemo(demo);
}

void TstDemo::versionAnswersAndEnds_data()
{
    // Each row names the executable, its single option and the expected standard output. An
    // expectation ending in a newline must match exactly; any other only has to appear in the
    // output.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("says");
    // String-literal concatenation places the KORV_VERSION macro between the product name and the
    // newline at compile time.
    const QByteArray version = "Korvelonia " KORV_VERSION "\n";
    QTest::newRow("demo --version") << KORV_DEMO_PATH << "--version" << version;
    QTest::newRow("demo -v") << KORV_DEMO_PATH << "-v" << version;
    QTest::newRow("demo --help") << KORV_DEMO_PATH << "--help" << QByteArray("--frame-log <file>");
    QTest::newRow("window --version") << KORV_DEVICE_PATH << "--version" << version;
    QTest::newRow("window --help") << KORV_DEVICE_PATH << "--help"
                                   << QByteArray("Tunes the Korvelonia processor over USB");
    QTest::newRow("window -h") << KORV_DEVICE_PATH << "-h" << QByteArray("--version");
}

// --version and --help answer on a console with no display at all (no X, no Wayland, no
// platform named): nothing of the GUI starts, and no window opens.
void TstDemo::versionAnswersAndEnds()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QByteArray, says);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(program, {option});
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForFinished(20000));
    const QByteArray out = p.readAllStandardOutput();
    // Any text on standard error fails the row, and the failure message prints standard output to
    // show what the program did answer.
    QVERIFY2(p.readAllStandardError().isEmpty(), out.constData());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The version rows end in a newline and are compared whole; the help rows are checked only for
    // their snippet.
    if (says.endsWith('\n'))
        QCOMPARE(out, says);
    else
        QVERIFY2(out.contains(says), out.constData());
}

// Uses a QCoreApplication, since this test only starts child processes and creates no widgets
// itself.
QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
