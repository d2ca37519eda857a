/*
 * Checks the response-analysis window against the main window, the processor and the analysis
 * core: opening and reopening it, redrawing after edits, undo and remote volume changes, summing
 * ticked outputs, switching language, exporting PNG and CSV, and reading measurement files. Most
 * tests build a WindowFixture, go online, open the window through openAnalysis and read series
 * points with pointsOf or drawnAt. Those points are compared, often exactly, with outputResponse
 * and the magnitude, phase or group-delay functions evaluated on the same analysisGrid. File
 * dialogs are answered in order from f.files.paths, and user notices collect in f.seam.notices,
 * where refusesAMalformedMeasurement reads them.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <cmath>
#include <functional>

#include "analysis/analysiswindow.h"
#include "analysis/chartpane.h"
#include "analysis/core/response.h"
#include "imagefields.h"
#include "testfiles.h"
#include "uifixture.h"

using namespace korv;
using namespace korv::test;
using korv::analysis::AnalysisWindow;

namespace {

// Index of the EQ band that the tests read at 1000 Hz: followsABandEditAtOnce expects +6 dB
// entered on this band to show as +6 dB at 1000 Hz.
constexpr int kBand1000Hz = 17;

// A hand-written FRD file of a tweeter: comments, frequency, dB, phase.
const char kTweeterFrd[] = "* tweeter, on axis, 50 cm\n"
                           "# frequency  SPL  phase\n"
                           "500   78.0   120.0\n"
                           "1000  84.5    60.0\n"
                           "2000  88.0    10.0\n"
                           "4000  89.0   -20.0\n"
                           "8000  87.5   -45.0\n"
                           "16000 83.0   -80.0\n";
const char kBrokenFrd[] = "* tweeter\n500 78.0 120.0\n1000 84.5 dB 60\n";

// Aborts the whole test binary with qFatal rather than failing one test, because every caller
// needs a reference and cannot go on without a window.
AnalysisWindow &openAnalysis(WindowFixture &f)
{
    f.window->analysisEntry->trigger();
    AnalysisWindow *w = f.window->analysisWindow();
    if (!w)
        qFatal("no analysis window");
    return *w;
}

// The points a series holds.
std::vector<QPointF> pointsOf(AnalysisWindow &w, int tab, int curve)
{
    // Copies the series points into a std::vector so that callers can index with size_t and
    // compare sizes against the grid.
    const auto points = w.pane(tab)->points(curve);
    return std::vector<QPointF>(points.begin(), points.end());
}

// The drawn value at the grid point nearest to hz.
double drawnAt(AnalysisWindow &w, int tab, int curve, double hz)
{
    // Starts from NaN so that an empty series yields NaN, and every abs(...) < bound check on the
    // result then fails.
    const std::vector<QPointF> p = pointsOf(w, tab, curve);
    double best = NAN, distance = INFINITY;
    for (const QPointF &pt : p) {
        // Distance is measured on a log axis: for hz 1000 with grid points 950 and 1060,
        // |log(1000/950)| ≈ 0.051 beats |log(1060/1000)| ≈ 0.058, so 950 is chosen.
        const double d = std::abs(std::log(pt.x() / hz));
        if (d < distance) {
            distance = d;
            best = pt.y();
        }
    }
    return best;
}

// What the core computes for the image's output at the same points.
void compareWithCore(AnalysisWindow &w, const ParameterImage &image, int ch)
{
    const std::vector<double> &grid = analysis::analysisGrid();
    const analysis::ComplexCurve curve = analysis::outputResponse(image, ch, grid);
    // Indexed by tab, so the order magnitude, phase, group delay must match the tab indices the
    // loop below uses.
    const std::vector<double> want[] = {analysis::magnitudeDb(curve), analysis::phaseDegrees(curve),
                                        analysis::groupDelayMs(curve)};
    for (int tab = 0; tab < AnalysisWindow::TabCount; ++tab) {
        // Each tab is made current before its series is read, and the first tab is restored at the
        // end.
        w.tabs()->setCurrentIndex(tab);
        const std::vector<QPointF> p = pointsOf(w, tab, ch);
        QCOMPARE(p.size(), grid.size());
        for (size_t i = 0; i < grid.size(); ++i) {
            QCOMPARE(p[i].x(), grid[i]);
            // Exact equality holds only while the window uses the same core functions on the same
            // grid as this helper.
            QCOMPARE(p[i].y(), want[tab][i]);
        }
    }
    w.tabs()->setCurrentIndex(0);
}

// Splits on newlines and skips empty lines, so a trailing newline adds no row; cells are split on
// commas with no quote handling, so quoted header cells keep their quotes.
std::vector<std::vector<QByteArray>> csvCells(const QByteArray &csv)
{
    std::vector<std::vector<QByteArray>> rows;
    for (const QByteArray &line : csv.split('\n'))
        if (!line.isEmpty())
            rows.push_back([&line] {
                const QList<QByteArray> cells = line.split(',');
                return std::vector<QByteArray>(cells.begin(), cells.end());
            }());
    return rows;
}

}  // namespace

// QTest runs these private slots as test functions, and each test builds its own fixture.
class TstAnalysisWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnceAsANormalWindow();
    void drawsWhatTheCoreComputes();
    void followsABandEditAtOnce();
    void paintsTheCurvesOnTheAxes();
    void followsADelayEditAtOnce();
    void followsUndo();
    void followsTheProcessorsOwnMasterVolume();
    void sumOfTickedOutputs();
    void tracksTheLanguage();
    void exportsPngAndCsv_data();
    void exportsPngAndCsv();
    void drawsAMeasurementWithTheOutputsFilters();
    void refusesAMalformedMeasurement();
};

void TstAnalysisWindow::opensOnceAsANormalWindow()
{
    WindowFixture f;
    AnalysisWindow &w = openAnalysis(f);
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(w.windowTitle(), QStringLiteral("响应分析"));
    QCOMPARE(f.window->analysisEntry->text(), QStringLiteral("响应分析"));
    f.window->analysisEntry->trigger();
    // A second trigger raises the existing window instead of creating another, while closing it
    // clears the pointer and the next open creates a new window.
    QCOMPARE(f.window->analysisWindow(), &w);
    QVERIFY(w.minimumSize() != w.maximumSize());
    w.resize(1200, 800);
    QCOMPARE(w.size(), QSize(1200, 800));
    w.close();
    QVERIFY(!f.window->analysisWindow());
    AnalysisWindow &again = openAnalysis(f);
    QVERIFY(again.isVisible());
}

void TstAnalysisWindow::drawsWhatTheCoreComputes()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    setCrossover(f.image(), 0, true, 0, 1, 80);
    setCrossover(f.image(), 0, false, 2, 3, 20000);
    f.image().setChDelay(0, 40);
    AnalysisWindow &w = openAnalysis(f);
    compareWithCore(w, f.image(), 0);
}

void TstAnalysisWindow::followsABandEditAtOnce()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    AnalysisWindow &w = openAnalysis(f);
    // With no edits the output is flat, so 0 dB is drawn at 1000 Hz.
    QVERIFY(std::abs(drawnAt(w, 0, 0, 1000)) < 1e-9);
    const int before = w.redraws();
    WindowFixture::enter(f.ui().band[kBand1000Hz].gain, QStringLiteral("6"));
    // The image holds 180 for +6 dB, and followsUndo shows 120 for 0 dB.
    QCOMPARE(f.image().eqGain(0, kBand1000Hz), 180);
    // One pass of the event loop, no waiting: the next frame shows the edit.
    QCoreApplication::processEvents();
    // A single pass of the event loop produces exactly one redraw for the edit.
    QCOMPARE(w.redraws(), before + 1);
    QVERIFY(std::abs(drawnAt(w, 0, 0, 1000) - 6) < 0.01);
    compareWithCore(w, f.image(), 0);
}

// The pane draws the curves itself: the painted pixels sit where the axes put the values.
void TstAnalysisWindow::paintsTheCurvesOnTheAxes()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    AnalysisWindow &w = openAnalysis(f);
    WindowFixture::enter(f.ui().band[kBand1000Hz].gain, QStringLiteral("6"));
    QCoreApplication::processEvents();
    analysis::ChartPane &pane = *w.pane(AnalysisWindow::Magnitude);
    // Where the chart's own axes put a value, in the pane's pixels.
    const auto at = [&pane](double hz, double db) {
        // Maps a value through the chart's axes to chart coordinates, then to the scene, then to
        // pixels of the view.
        const QPointF p = pane.chart()->mapToPosition(QPointF(hz, db), pane.series(0));
        return QPointF(pane.mapFromScene(pane.chart()->mapToScene(p)));
    };
    // Whether a pixel within reach of a point has the look asked for.
    const auto near = [&pane](QPointF point, int reach, const std::function<bool(QColor)> &is) {
        // The viewport is grabbed on every call, so each check sees what is painted at that
        // moment.
        const QImage picture = pane.viewport()->grab().toImage();
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (is(picture.pixelColor(qRound(point.x()) + dx, qRound(point.y()) + dy)))
                    return true;
        return false;
    };
    const auto blue = [](QColor c) { return c.blue() - c.red() > 90; };  // CH1 is 0x1f77b4
    const auto black = [](QColor c) { return c.lightness() < 90 && c.blue() - c.red() < 40; };
    // 0 dB and +6 dB lie tens of pixels apart on a scale of some 60 dB.
    QVERIFY(at(1000, 0).y() - at(1000, 6).y() > 20);
    QVERIFY(near(at(1000, 6), 1, blue));
    // The curve has moved up to +6 dB, so no blue is left within 3 pixels of the 0 dB spot at 1000
    // Hz.
    QVERIFY(!near(at(1000, 0), 3, blue));
    QVERIFY(near(at(100, 0), 1, blue));
    // The sum is not ticked yet, so no black is painted on the CH1 curve.
    QVERIFY(!near(at(1000, 6), 3, black));
    // CH1 alone is ticked, so the sum, drawn last and wider, lies on it.
    w.sumCheck()->setChecked(true);
    // A reach of 0 demands that the sum covers the exact pixel, which the sum's wider pen being
    // drawn last provides.
    QVERIFY(near(at(1000, 6), 0, black));
    QVERIFY(near(at(100, 0), 0, black));
}

void TstAnalysisWindow::followsADelayEditAtOnce()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    AnalysisWindow &w = openAnalysis(f);
    w.tabs()->setCurrentIndex(AnalysisWindow::GroupDelay);
    QVERIFY(std::abs(drawnAt(w, 2, 0, 1000)) < 1e-9);
    // A pure delay gives the same group delay at every grid point; the test expects 3.0 ms
    // everywhere for the entered value 100.
    WindowFixture::enter(f.ui().channel[0].delay, QStringLiteral("100"));
    QCOMPARE(f.image().chDelay(0), 100);
    QCoreApplication::processEvents();
    for (const QPointF &p : pointsOf(w, 2, 0))
        QVERIFY(std::abs(p.y() - 3.0) < 1e-9);
}

void TstAnalysisWindow::followsUndo()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    AnalysisWindow &w = openAnalysis(f);
    WindowFixture::enter(f.ui().band[kBand1000Hz].gain, QStringLiteral("-9"));
    QCoreApplication::processEvents();
    // The -9 dB curve is checked after the history settles, and after undo both the image's 120
    // and a 0 dB curve must hold without another processEvents.
    f.window->history().settle();
    QVERIFY(std::abs(drawnAt(w, 0, 0, 1000) + 9) < 0.01);
    f.window->undoEntry->trigger();
    QCOMPARE(f.image().eqGain(0, kBand1000Hz), 120);
    QVERIFY(std::abs(drawnAt(w, 0, 0, 1000)) < 1e-9);
}

// The master volume turned on the processor's own remote is redrawn like an edit, while the
// main window's slider stays where the user left it.
void TstAnalysisWindow::followsTheProcessorsOwnMasterVolume()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    AnalysisWindow &w = openAnalysis(f);
    QVERIFY(std::abs(drawnAt(w, 0, 0, 1000)) < 1e-9);
    const int before = w.redraws();
    f.device.turnMasterVolume(300);  // -30 dB
    // Reads and parses the processor's report, so the change arrives as the processor's own and
    // not as a user edit.
    f.link().ReadReply();
    f.link().ParseReply();
    QCOMPARE(f.image().totalVol(), uint16_t(300));
    QCoreApplication::processEvents();
    QCOMPARE(w.redraws(), before + 1);
    QVERIFY(std::abs(drawnAt(w, 0, 0, 1000) + 30) < 0.01);
    QVERIFY(std::abs(drawnAt(w, 0, 0, 100) + 30) < 0.01);
    // The slider keeps the value it had, nothing is sent back to the processor, and the window's
    // image still agrees with the processor's.
    QCOMPARE(f.ui().Slider_Total_Bar->value(), 600);
    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.imagesAgree());
}

void TstAnalysisWindow::sumOfTickedOutputs()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    AnalysisWindow &w = openAnalysis(f);
    w.outputCheck(1)->setChecked(true);
    w.sumCheck()->setChecked(true);
    QVERIFY(w.pane(0)->series(AnalysisWindow::Sum)->isVisible());
    // Outputs 1 and 2 start identical, so their sum is 20·log10(2) ≈ 6.02 dB.
    QVERIFY(std::abs(drawnAt(w, 0, AnalysisWindow::Sum, 1000) - 20 * std::log10(2.0)) < 1e-9);
    QTest::mouseClick(f.ui().channel[1].phase, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(f.image().chPhase(1), 1);
    // Inverting the phase of output 2 cancels the two, which leaves the sum far below -200 dB.
    QVERIFY(drawnAt(w, 0, AnalysisWindow::Sum, 1000) < -200);
    w.outputCheck(1)->setChecked(false);
    // With only output 1 ticked the sum equals CH1, which is flat at 0 dB.
    QVERIFY(std::abs(drawnAt(w, 0, AnalysisWindow::Sum, 1000)) < 1e-9);
}

void TstAnalysisWindow::tracksTheLanguage()
{
    WindowFixture f;
    AnalysisWindow &w = openAnalysis(f);
    QCOMPARE(w.tabs()->tabText(0), QStringLiteral("幅度"));
    QCOMPARE(w.sumCheck()->text(), QStringLiteral("勾选输出之和"));
    f.window->englishEntry->trigger();
    QCOMPARE(w.windowTitle(), QStringLiteral("Response analysis"));
    QCOMPARE(f.window->analysisEntry->text(), QStringLiteral("Response analysis"));
    QCOMPARE((QStringList{w.tabs()->tabText(0), w.tabs()->tabText(1), w.tabs()->tabText(2)}),
             (QStringList{"Magnitude", "Phase", "Group delay"}));
    QCOMPARE(w.sumCheck()->text(), QStringLiteral("Sum of the ticked outputs"));
    // The readout at 1000 Hz is formatted with the English unit and label once the language
    // changes.
    QVERIFY(w.readout(1000).startsWith(QStringLiteral("1.00 kHz   CH1 0.00 dB")));
    f.window->chineseEntry->trigger();
    QCOMPARE(w.windowTitle(), QStringLiteral("响应分析"));
    QCOMPARE(w.tabs()->tabText(2), QStringLiteral("群延时"));
}

void TstAnalysisWindow::exportsPngAndCsv_data()
{
    // The export test runs once per tab, and the CSV values come from the curve type of that tab.
    QTest::addColumn<int>("tab");
    QTest::newRow("magnitude") << int(AnalysisWindow::Magnitude);
    QTest::newRow("phase") << int(AnalysisWindow::Phase);
    QTest::newRow("group delay") << int(AnalysisWindow::GroupDelay);
}

void TstAnalysisWindow::exportsPngAndCsv()
{
    QFETCH(int, tab);
    WindowFixture f;
    QVERIFY(f.goOnline());
    setCrossover(f.image(), 0, false, 0, 3, 2000);
    setCrossover(f.image(), 1, true, 0, 3, 2000);
    f.image().setChDelay(1, 12);
    AnalysisWindow &w = openAnalysis(f);
    w.outputCheck(1)->setChecked(true);
    w.sumCheck()->setChecked(true);
    w.tabs()->setCurrentIndex(tab);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("curves.png"));
    const QString csv = dir.filePath(QStringLiteral("curves.csv"));
    // The dialogs take these answers in order: the PNG path first, then the CSV path.
    f.files.paths = {png, csv};
    w.exportPng();
    w.exportCsv();
    // The dialogs add the extension themselves, so their question about replacing a file is about the final name.
    QCOMPARE(f.files.defaultSuffixes, (QStringList{QStringLiteral("png"), QStringLiteral("csv")}));
    QVERIFY(f.seam.notices.isEmpty());
    QImage picture(png);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 100 && picture.height() > 100);

    const std::vector<double> &grid = analysis::analysisGrid();
    const analysis::ComplexCurve one = analysis::outputResponse(f.image(), 0, grid);
    const analysis::ComplexCurve two = analysis::outputResponse(f.image(), 1, grid);
    const analysis::ComplexCurve sum = analysis::sumOf({&one, &two});
    const auto values = [tab](const analysis::ComplexCurve &c) {
        return tab == 0 ? analysis::magnitudeDb(c) : tab == 1 ? analysis::phaseDegrees(c) : analysis::groupDelayMs(c);
    };
    // Ordered as the CSV columns after the frequency: CH1, CH2, then the sum.
    const std::vector<double> want[] = {values(one), values(two), values(sum)};
    const auto rows = csvCells(readFile(csv));
    // One header row followed by one row per grid point.
    QCOMPARE(rows.size(), grid.size() + 1);
    QCOMPARE(rows[0].size(), size_t(4));
    QVERIFY(rows[0][1].startsWith("\"CH1 ("));
    // The sum's column header uses the default Chinese label.
    QVERIFY(rows[0][3].startsWith("\"输出之和 ("));
    for (size_t i = 0; i < grid.size(); ++i) {
        QCOMPARE(rows[i + 1][0].toDouble(), grid[i]);
        for (size_t c = 0; c < 3; ++c)
            QCOMPARE(rows[i + 1][c + 1].toDouble(), want[c][i]);
    }
}

void TstAnalysisWindow::drawsAMeasurementWithTheOutputsFilters()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    setCrossover(f.image(), 2, true, 1, 3, 2000);
    AnalysisWindow &w = openAnalysis(f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tweeter.frd"));
    QVERIFY(writeFile(path, kTweeterFrd));
    f.files.paths = {path};
    // Combo index 2 selects the third output, whose high-pass was set above.
    w.measuredOutput()->setCurrentIndex(2);
    w.openMeasurement();
    QVERIFY(f.seam.notices.isEmpty());
    const std::vector<QPointF> measured = pointsOf(w, 0, AnalysisWindow::Measured);
    // The two comment lines are skipped, leaving the six data rows of the file.
    QCOMPARE(measured.size(), size_t(6));
    QCOMPARE(measured[1], QPointF(1000, 84.5));
    QVERIFY(w.pane(0)->series(AnalysisWindow::Measured)->isVisible());
    QVERIFY(w.pane(0)->series(AnalysisWindow::Predicted)->isVisible());
    const std::vector<double> hz = {500, 1000, 2000, 4000, 8000, 16000};
    const analysis::ComplexCurve filters = analysis::outputResponse(f.image(), 2, hz);
    const std::vector<double> filterDb = analysis::magnitudeDb(filters);
    const std::vector<QPointF> predicted = pointsOf(w, 0, AnalysisWindow::Predicted);
    for (size_t i = 0; i < hz.size(); ++i)
        QCOMPARE(predicted[i].y(), measured[i].y() + filterDb[i]);
    // At the corner an LR24 high-pass is 6 dB down.
    QVERIFY(std::abs(predicted[2].y() - (88.0 - 6.02)) < 0.01);
    // The predicted curve follows a change of that output.
    f.image().setHpfOff(2, 1);
    w.imageChanged();
    QCOMPARE(pointsOf(w, 0, AnalysisWindow::Predicted)[2].y(), 88.0);
    w.tabs()->setCurrentIndex(AnalysisWindow::Phase);
    QCOMPARE(pointsOf(w, 1, AnalysisWindow::Measured)[3], QPointF(4000, -20));
    w.tabs()->setCurrentIndex(AnalysisWindow::GroupDelay);
    // The file carries no group delay, so the measured series stays hidden on that tab.
    QVERIFY(!w.pane(2)->series(AnalysisWindow::Measured)->isVisible());
}

void TstAnalysisWindow::refusesAMalformedMeasurement()
{
    WindowFixture f;
    AnalysisWindow &w = openAnalysis(f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.frd"));
    QVERIFY(writeFile(path, kBrokenFrd));
    f.files.paths = {path};
    w.openMeasurement();
    // The notice names the file and the first bad line in the current language.
    QCOMPARE(f.seam.notices,
             QStringList{QStringLiteral("无法读取测量文件 broken.frd：第 3 行不是“频率 电平 [相位]”格式的数字。")});
    // A refused file leaves the measurement empty and hides both the measured and predicted
    // series.
    QVERIFY(w.measurement().hz.empty());
    QVERIFY(!w.pane(0)->series(AnalysisWindow::Measured)->isVisible());
    QVERIFY(!w.pane(0)->series(AnalysisWindow::Predicted)->isVisible());
    QVERIFY(pointsOf(w, 0, AnalysisWindow::Measured).empty());

    // Language is global, so it is reset to 0 at the end to keep later tests in Chinese.
    Language = 1;
    // The earlier open consumed the dialog answers, so the path is supplied again.
    f.files.paths = {path};
    w.openMeasurement();
    QCOMPARE(f.seam.notices.last(), QStringLiteral("Cannot read the measurement broken.frd: line 3 is not numbers of "
                                                   "the form \"frequency dB [phase]\"."));
    Language = 0;
}

QTEST_MAIN(TstAnalysisWindow)
#include "tst_analysiswindow.moc"
