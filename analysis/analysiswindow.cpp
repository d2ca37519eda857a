/*
 * Builds a dialog with a side column of output, sum and measurement controls beside three chart
 * tabs (level, phase, group delay), and keeps the charts in step with the parameter image. Every
 * control change and every session change ends in recompute, which rebuilds the sum of the ticked
 * outputs and the measurement-plus-filters curve, marks every tab stale and redraws only the tab
 * in view. A tab left stale is drawn when it is next shown. The output and sum values per tab are
 * cached by revision, and shownCurves is the one list that drawing, the hover readout and the CSV
 * export all read.
 */
#include "analysis/analysiswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

#include "analysis/chartpane.h"
#include "analysis/core/curvecsv.h"
#include "dialogs/messagebox.h"
#include "model/texts.h"
#include "scenes/core/scenefile.h"

namespace korv::analysis {

namespace {

// Each text is a pair that tr2 picks from by the current language. kTabTitle, kValueAxis and kUnit
// are indexed by Tab, so their order must stay Magnitude, Phase, GroupDelay.
const TextPair kTitle = {"响应分析", "Response analysis"};
const TextPair kOutputs = {"输出", "Outputs"};
const TextPair kSumCheck = {"勾选输出之和", "Sum of the ticked outputs"};
const TextPair kSumCurve = {"输出之和", "Sum"};
const TextPair kMeasuredCurve = {"测量", "Measurement"};
const TextPair kPredictedCurve = {"测量 + 滤波", "Measurement + filters"};
const TextPair kTabTitle[] = {{"幅度", "Magnitude"}, {"相位", "Phase"}, {"群延时", "Group delay"}};
const TextPair kValueAxis[] = {{"电平 (dB)", "Level (dB)"}, {"相位 (°)", "Phase (°)"}, {"群延时 (ms)", "Group delay (ms)"}};
const char *const kUnit[] = {"dB", "°", "ms"};
const TextPair kFrequencyAxis = {"频率 (Hz)", "Frequency (Hz)"};
const TextPair kUnwrap = {"展开相位", "Unwrapped phase"};
const TextPair kMeasurement = {"测量", "Measurement"};
const TextPair kOpen = {"打开测量文件…", "Open measurement…"};
const TextPair kClear = {"清除", "Clear"};
const TextPair kNoMeasurement = {"（无）", "(none)"};
const TextPair kMeasuredOutput = {"所测输出", "Measured output"};
const TextPair kPredictedCheck = {"测量 + 本输出的滤波", "Measurement + this output's filters"};
const TextPair kExportPng = {"导出 PNG…", "Export PNG…"};
const TextPair kExportCsv = {"导出 CSV…", "Export CSV…"};
const TextPair kOpenCaption = {"打开测量文件", "Open measurement"};
const TextPair kOpenFilter = {"测量文件 (*.txt *.frd);;所有文件 (*)", "Measurement files (*.txt *.frd);;All files (*)"};
const TextPair kPngCaption = {"导出图像", "Export image"};
const TextPair kCsvCaption = {"导出数据", "Export data"};
const TextPair kCannotOpen = {"无法打开文件：%1", "Cannot open the file: %1"};
const TextPair kRefused = {"无法读取测量文件 %1：%2", "Cannot read the measurement %1: %2"};
const TextPair kTooLarge = {"文件超过 16 MB。", "the file is larger than 16 MB."};
const TextPair kNoData = {"没有测量数据（至少需要两行频率和电平）。",
                          "it holds no measurement (at least two lines of frequency and dB are needed)."};
const TextPair kNotNumbers = {"第 %1 行不是“频率 电平 [相位]”格式的数字。",
                              "line %1 is not numbers of the form \"frequency dB [phase]\"."};
const TextPair kColumnsDiffer = {"第 %1 行的列数与前面的行不同。",
                                 "line %1 has a different number of columns from the lines before it."};
const TextPair kBadFrequency = {"第 %1 行的频率不大于零或不大于上一行。",
                                "on line %1 the frequency is not above zero or not above the line before."};

// One look per Curve, in Curve order: the outputs first (their check boxes take the same colour),
// then the sum, the measurement and the prediction. ChartPane makes one series and one layer curve
// per entry, so a curve index is also an index here.
const std::vector<ChartPane::Look> kLooks = {
    {QColor(0x1f, 0x77, 0xb4), Qt::SolidLine, 1}, {QColor(0xd6, 0x27, 0x28), Qt::SolidLine, 1},
    {QColor(0x2c, 0xa0, 0x2c), Qt::SolidLine, 1}, {QColor(0xff, 0x7f, 0x0e), Qt::SolidLine, 1},
    {QColor(0x94, 0x67, 0xbd), Qt::SolidLine, 1}, {QColor(0x17, 0xbe, 0xcf), Qt::SolidLine, 1},
    {QColor(0x00, 0x00, 0x00), Qt::SolidLine, 2}, {QColor(0x80, 0x80, 0x80), Qt::SolidLine, 1},
    {QColor(0xa0, 0x20, 0x80), Qt::DashLine, 2.0},
};

// A value range widened to round steps of 1, 2 or 5 times a power of ten, at most 12 of them.
void roundRange(double lo, double hi, double &outLo, double &outHi, int &ticks)
{
    // A flat range, such as one curve lying at 0 dB throughout, is widened to lo - 1 .. hi + 1 so
    // that raw below is above zero and log10 is defined.
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    // Worked example: lo = -57, hi = 13 gives raw = 70 / 12 ≈ 5.83 and power = 1. Steps 1, 2 and 5
    // fall short, so step = 10, which rounds the range out to -60 .. 20 with 9 ticks.
    const double raw = (hi - lo) / 12;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // The step is the first of 1, 2, 5 and 10 times the power that is not below raw. Since raw <
    // 10 × power, the loop always ends with a step.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw)
            break;
    }
    outLo = std::floor(lo / step) * step;
    outHi = std::ceil(hi / step) * step;
    // lround absorbs the floating error in the division. Both ends carry a tick, so n steps give n
    // + 1 ticks.
    ticks = static_cast<int>(std::lround((outHi - outLo) / step)) + 1;
}

// Takes the vector by value because nth_element reorders it. k is p of the way through the sorted
// indices, rounded down, so p = 0.98 over 101 values gives k = 98. An empty vector gives 0.
double percentileOf(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1)));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

QString frequencyText(double hz)
{
    // Below 100 Hz one decimal, from 100 Hz up to 999 Hz none, and from 1 kHz in kHz with two
    // decimals: 56.34 gives "56.3 Hz" and 2500 gives "2.50 kHz".
    return hz < 1000 ? QStringLiteral("%1 Hz").arg(hz, 0, 'f', hz < 100 ? 1 : 0)
                     : QStringLiteral("%1 kHz").arg(hz / 1000, 0, 'f', 2);
}

}  // namespace

// The image and both seams are held by reference and must outlive the window. The widgets must
// exist before retranslate sets their texts. recompute(true) computes the first curves even if the
// outputs report nothing new.
AnalysisWindow::AnalysisWindow(const ParameterImage &image, MessageSeam &messages, FileDialogSeam &files,
                               QWidget *parent)
    : QDialog(parent), image_(image), messages_(messages), files_(files)
{
    setObjectName(QStringLiteral("AnalysisWindow"));
    // A normal top-level window: title bar, minimise, maximise, resizable.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    buildWidgets();
    retranslate();
    resize(1000, 640);
    recompute(true);
}

AnalysisWindow::~AnalysisWindow() = default;

void AnalysisWindow::buildWidgets()
{
    auto *side = new QVBoxLayout;
    outputsTitle_ = new QLabel;
    side->addWidget(outputsTitle_);
    for (int ch = 0; ch < kChannels; ++ch) {
        QCheckBox *box = new QCheckBox(QStringLiteral("CH%1").arg(ch + 1));
        box->setObjectName(QStringLiteral("analysisOutput_%1").arg(ch + 1));
        box->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(kLooks[static_cast<size_t>(ch)].colour.name()));
        // Only CH1 starts ticked.
        box->setChecked(ch == 0);
        outputCheck_[static_cast<size_t>(ch)] = box;
        side->addWidget(box);
        // A tick changes the sum even though the image is unchanged, so the recompute is forced.
        connect(box, &QCheckBox::toggled, this, [this] { recompute(true); });
    }
    sumCheck_ = new QCheckBox;
    sumCheck_->setObjectName(QStringLiteral("analysisSum"));
    side->addWidget(sumCheck_);
    connect(sumCheck_, &QCheckBox::toggled, this, [this] { recompute(true); });

    side->addSpacing(12);
    measurementTitle_ = new QLabel;
    side->addWidget(measurementTitle_);
    openButton_ = new QPushButton;
    openButton_->setObjectName(QStringLiteral("analysisOpen"));
    connect(openButton_, &QPushButton::clicked, this, &AnalysisWindow::openMeasurement);
    side->addWidget(openButton_);
    measurementFile_ = new QLabel;
    measurementFile_->setWordWrap(true);
    side->addWidget(measurementFile_);
    measuredOutputLabel_ = new QLabel;
    side->addWidget(measuredOutputLabel_);
    measuredOutput_ = new QComboBox;
    measuredOutput_->setObjectName(QStringLiteral("analysisMeasuredOutput"));
    for (int ch = 0; ch < kChannels; ++ch)
        measuredOutput_->addItem(QStringLiteral("CH%1").arg(ch + 1));
    // The measured output decides whose filters are added to the measurement, so a change forces
    // the prediction to be rebuilt.
    connect(measuredOutput_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { recompute(true); });
    side->addWidget(measuredOutput_);
    predictedCheck_ = new QCheckBox;
    predictedCheck_->setObjectName(QStringLiteral("analysisPredicted"));
    // The prediction starts shown, but it is drawn only once a measurement is loaded.
    predictedCheck_->setChecked(true);
    connect(predictedCheck_, &QCheckBox::toggled, this, [this] { recompute(true); });
    side->addWidget(predictedCheck_);
    clearButton_ = new QPushButton;
    connect(clearButton_, &QPushButton::clicked, this, &AnalysisWindow::clearMeasurement);
    side->addWidget(clearButton_);

    side->addSpacing(12);
    pngButton_ = new QPushButton;
    pngButton_->setObjectName(QStringLiteral("analysisExportPng"));
    connect(pngButton_, &QPushButton::clicked, this, &AnalysisWindow::exportPng);
    side->addWidget(pngButton_);
    csvButton_ = new QPushButton;
    csvButton_->setObjectName(QStringLiteral("analysisExportCsv"));
    connect(csvButton_, &QPushButton::clicked, this, &AnalysisWindow::exportCsv);
    side->addWidget(csvButton_);
    side->addStretch(1);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("analysisTabs"));
    // The pages are added in Tab order, so a tab index also serves as a Tab value and as an index
    // into panes_. Only the phase page gets the unwrap box under its chart.
    for (int t = 0; t < TabCount; ++t) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        ChartPane *pane = new ChartPane(kLooks);
        panes_[static_cast<size_t>(t)] = pane;
        layout->addWidget(pane, 1);
        if (t == Phase) {
            unwrapCheck_ = new QCheckBox;
            unwrapCheck_->setObjectName(QStringLiteral("analysisUnwrap"));
            // Unwrapping alters only phase values, so only the phase tab goes stale. If another
            // tab is in view, redrawCurrent does nothing now, and the phase tab is redrawn when it
            // is shown.
            connect(unwrapCheck_, &QCheckBox::toggled, this, [this] {
                stale_[Phase] = true;
                redrawCurrent();
            });
            layout->addWidget(unwrapCheck_);
        }
        // Hovering any pane updates the shared readout line under the tabs.
        connect(pane, &ChartPane::hovered, this, &AnalysisWindow::showReadout);
        tabs_->addTab(page, QString());
    }
    // Drawing is deferred until a tab is in view, so this is where a tab that an earlier change
    // left stale gets drawn.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { redrawCurrent(); });

    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("analysisReadout"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *right = new QVBoxLayout;
    right->addWidget(tabs_, 1);
    right->addWidget(readout_);

    auto *top = new QHBoxLayout(this);
    top->addLayout(side);
    top->addLayout(right, 1);
}

void AnalysisWindow::retranslate()
{
    // Needs buildWidgets to have run. Every tab goes stale because the legend titles of the sum
    // and the measurement curves change with the language.
    setWindowTitle(tr2(kTitle));
    outputsTitle_->setText(tr2(kOutputs));
    sumCheck_->setText(tr2(kSumCheck));
    measurementTitle_->setText(tr2(kMeasurement));
    openButton_->setText(tr2(kOpen));
    clearButton_->setText(tr2(kClear));
    measurementFile_->setText(measurementName_.isEmpty() ? tr2(kNoMeasurement) : measurementName_);
    measuredOutputLabel_->setText(tr2(kMeasuredOutput));
    predictedCheck_->setText(tr2(kPredictedCheck));
    pngButton_->setText(tr2(kExportPng));
    csvButton_->setText(tr2(kExportCsv));
    unwrapCheck_->setText(tr2(kUnwrap));
    for (int t = 0; t < TabCount; ++t) {
        tabs_->setTabText(t, tr2(kTabTitle[t]));
        pane(t)->setAxisTitles(tr2(kFrequencyAxis), tr2(kValueAxis[t]));
    }
    stale_.fill(true);
    redrawCurrent();
}

void AnalysisWindow::follow(const ImageChanges &, ChangeReason reason)
{
    // The ImageChanges argument is not read. Both branches end in recompute(false), which asks the
    // outputs themselves whether anything moved.
    if (reason == ChangeReason::Edit || reason == ChangeReason::DeviceReport)
        scheduleCheck();
    else
        imageChanged();
}

void AnalysisWindow::scheduleCheck()
{
    // checkQueued_ folds a burst into one queued call: the first request posts it, and later ones
    // return here until the queued lambda clears the flag and runs.
    if (checkQueued_)
        return;
    checkQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            checkQueued_ = false;
            imageChanged();
        },
        Qt::QueuedConnection);
}

void AnalysisWindow::imageChanged()
{
    recompute(false);
}

void AnalysisWindow::recompute(bool force)
{
    // outputs_.update refreshes the per-output curves from the image. When it reports nothing new
    // and force is false, the curves drawn stay as they are. force is used where the image is
    // unchanged but the selection is not.
    if (!outputs_.update(image_) && !force)
        return;
    // The ticked outputs may be none; the result of sumOf then decides, through curveShown,
    // whether a sum is drawn.
    std::vector<const ComplexCurve *> ticked;
    for (int ch = 0; ch < kChannels; ++ch)
        if (outputCheck(ch)->isChecked())
            ticked.push_back(&outputs_.output(ch));
    sum_ = sumOf(ticked);
    // The sum is rebuilt on every recompute, so its revision is bumped each time and its cached
    // values in derived_ are computed again.
    ++sumRevision_;
    // The prediction is taken at the measurement's own frequencies, so it lines up point for point
    // with measurement_. Without a measurement it is not recomputed, and curveShown hides it.
    if (!measurement_.hz.empty()) {
        const ComplexCurve own = outputResponse(image_, measuredOutput_->currentIndex(), measurement_.hz);
        predicted_ = predictedMeasurement(measurement_, magnitudeDb(own), phaseDegrees(own));
    }
    stale_.fill(true);
    redrawCurrent();
}

bool AnalysisWindow::curveShown(Curve c) const
{
    // Relies on Curve order: every index below Sum is an output.
    if (c < Sum)
        return outputCheck(c)->isChecked();
    if (c == Sum)
        return sumCheck_->isChecked() && sum_.size() > 0;
    if (c == Measured)
        return !measurement_.hz.empty();
    return !measurement_.hz.empty() && predictedCheck_->isChecked();
}

QString AnalysisWindow::curveTitle(Curve c) const
{
    if (c < Sum)
        return QStringLiteral("CH%1").arg(c + 1);
    if (c == Sum)
        return tr2(kSumCurve);
    return tr2(c == Measured ? kMeasuredCurve : kPredictedCurve);
}

bool AnalysisWindow::curveValues(Curve c, Tab tab, std::vector<double> &hz, std::vector<double> &values) const
{
    // Outputs and the sum all lie on analysisGrid. Their values per tab are cached in derived_ and
    // recomputed only when the curve's revision or the unwrap state differs. The initial revision
    // of -1 makes the first call compute.
    if (c <= Sum) {
        const ComplexCurve &curve = c == Sum ? sum_ : outputs_.output(c);
        hz = analysisGrid();
        const int revision = c == Sum ? sumRevision_ : outputs_.revision(c);
        // Only the phase tab follows the unwrap box. For the other tabs, unwrapped stays false, so
        // toggling the box leaves their cache valid.
        const bool unwrapped = tab == Phase && unwrapCheck_->isChecked();
        Derived &d = derived_[static_cast<size_t>(c)][static_cast<size_t>(tab)];
        if (d.revision != revision || d.unwrapped != unwrapped) {
            d.revision = revision;
            d.unwrapped = unwrapped;
            d.values = tab == Magnitude ? magnitudeDb(curve)
                       : tab == Phase   ? (unwrapped ? unwrappedPhaseDegrees(curve, hz) : phaseDegrees(curve))
                                        : groupDelayMs(curve);
        }
        values = d.values;
        return true;
    }
    // A measurement keeps its own frequencies and has a level, plus a phase only when hasPhase
    // holds. For group delay, and for phase without it, false leaves the curve out of the tab.
    const Measurement &m = c == Measured ? measurement_ : predicted_;
    hz = m.hz;
    if (tab == Magnitude)
        values = m.db;
    else if (tab == Phase && m.hasPhase())
        values = m.degrees;
    else
        return false;
    return true;
}

std::vector<AnalysisWindow::ShownCurve> AnalysisWindow::shownCurves() const
{
    std::vector<ShownCurve> out;
    // The tab in view decides which values are taken. The list follows Curve order, which also
    // fixes the order of the readout parts and the CSV columns.
    const Tab tab = static_cast<Tab>(tabs_->currentIndex());
    for (int i = 0; i < CurveCount; ++i) {
        const Curve c = static_cast<Curve>(i);
        ShownCurve s{c, curveTitle(c), {}, {}};
        if (curveShown(c) && curveValues(c, tab, s.hz, s.values))
            out.push_back(std::move(s));
    }
    return out;
}

void AnalysisWindow::redrawCurrent()
{
    const int tab = tabs_->currentIndex();
    // A negative index means the tab widget has no current page.
    if (tab < 0 || !stale_[static_cast<size_t>(tab)])
        return;
    stale_[static_cast<size_t>(tab)] = false;
    ChartPane *p = pane(tab);
    const std::vector<ShownCurve> shown = shownCurves();
    std::array<bool, CurveCount> visible{};
    // lo and hi span every shown value above kFloorDb, so points at that floor do not drag the
    // axis down. measuredLo covers only the measurement and prediction curves.
    double lo = INFINITY, hi = -INFINITY, measuredLo = INFINITY;
    std::vector<double> all;
    for (const ShownCurve &s : shown) {
        visible[static_cast<size_t>(s.curve)] = true;
        p->showCurve(s.curve, s.title, s.hz, s.values);
        for (double v : s.values) {
            if (v <= kFloorDb)
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            if (s.curve >= Measured)
                measuredLo = std::min(measuredLo, v);
        }
        // For group delay, every value of every shown curve is pooled for the percentile scale
        // below.
        if (tab == GroupDelay)
            all.insert(all.end(), s.values.begin(), s.values.end());
    }
    // Any curve not drawn this time is hidden, which covers unticked outputs and a cleared
    // measurement.
    for (int c = 0; c < CurveCount; ++c)
        if (!visible[static_cast<size_t>(c)])
            p->hideCurve(c);

    double axisLo = 0, axisHi = 0;
    int ticks = 2;
    // With nothing finite to scale by, a default range is used: -40 .. 10 dB for level, ±180
    // otherwise.
    if (!std::isfinite(lo)) {
        lo = tab == Magnitude ? -40 : -180;
        hi = tab == Magnitude ? 10 : 180;
    }
    if (tab == Magnitude) {
        // Sixty dB below the top, further down only to show a measurement whole.
        const double top = hi + 3;
        // Example: hi = 7 dB with no measurement gives top = 10, and min(-50, infinity) = -50 is
        // within top - 150, so roundRange(-50, 10) gives step 5 and 13 ticks. A measurement
        // reaching -90 dB would lower the bottom to -93.
        roundRange(std::max(std::min(top - 60, measuredLo - 3), top - 150), top, axisLo, axisHi, ticks);
    } else if (tab == Phase && !unwrapCheck_->isChecked()) {
        // Wrapped phase always spans ±180° in 45° steps.
        axisLo = -180;
        axisHi = 180;
        ticks = 9;
    } else if (tab == Phase) {
        roundRange(lo, hi, axisLo, axisHi, ticks);
    } else {
        // Near a null the group delay shoots off; the scale follows the bulk of the curve.
        roundRange(std::min(0.0, percentileOf(all, 0.02)), std::max(1.0, percentileOf(all, 0.98)), axisLo, axisHi,
                   ticks);
    }
    // The axis stays while the curves still fill it: moving it relays every series out.
    const double shownLo = p->valueAxis()->min(), shownHi = p->valueAxis()->max();
    // The axis is kept if it covers the wanted range and is at most 1.5 times as tall. Example:
    // shown -60 .. 20 against wanted -50 .. 10 is kept, since 80 ≤ 90; wanted -20 .. 10 gets a new
    // axis, since 80 > 45.
    if (!(shownLo <= axisLo && shownHi >= axisHi && shownHi - shownLo <= 1.5 * (axisHi - axisLo)))
        p->setValueRange(axisLo, axisHi, ticks);
    ++redraws_;
    // readoutHz_ stays 0 until a chart is first hovered. After that, the readout text follows each
    // redraw at the last hovered frequency.
    if (readoutHz_ > 0)
        showReadout(readoutHz_);
}

QString AnalysisWindow::readout(double hz) const
{
    const Tab tab = static_cast<Tab>(tabs_->currentIndex());
    QStringList parts{frequencyText(hz)};
    for (const ShownCurve &s : shownCurves()) {
        // Each curve is read at hz by interpolateLogFrequency. Results that are not finite are
        // left out, so the line then lists only the frequency and the curves that have a value
        // there.
        const double v = interpolateLogFrequency(s.hz, s.values, {hz})[0];
        if (std::isfinite(v))
            parts << QStringLiteral("%1 %2 %3").arg(s.title).arg(v, 0, 'f', 2).arg(QString::fromUtf8(kUnit[tab]));
    }
    return parts.join(QStringLiteral("   "));
}

void AnalysisWindow::showReadout(double hz)
{
    readoutHz_ = hz;
    readout_->setText(readout(hz));
}

void AnalysisWindow::openMeasurement()
{
    const QString path = files_.openFileName(this, tr2(kOpenCaption), tr2(kOpenFilter));
    // An empty path ends the action without a message.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.notice(tr2(kCannotOpen).arg(QFileInfo(path).fileName()));
        return;
    }
    // Reading one byte past the limit is enough to know the file is too large.
    const MeasurementRead read = parseMeasurement(file.read(kMaxMeasurementBytes + 1));
    if (!read.ok()) {
        QString reason;
        switch (read.error) {
        case MeasurementError::TooLarge:
            reason = tr2(kTooLarge);
            break;
        case MeasurementError::NoData:
            reason = tr2(kNoData);
            break;
        case MeasurementError::NotNumbers:
            reason = tr2(kNotNumbers).arg(read.line);
            break;
        case MeasurementError::ColumnsDiffer:
            reason = tr2(kColumnsDiffer).arg(read.line);
            break;
        default:
            // default covers every error not named above, which is reported as a bad frequency.
            reason = tr2(kBadFrequency).arg(read.line);
            break;
        }
        messages_.notice(tr2(kRefused).arg(QFileInfo(path).fileName(), reason));
        return;
    }
    // The measurement is replaced only by a file that parsed. A refused file leaves the earlier
    // measurement and its name in place.
    measurement_ = read.measurement;
    measurementName_ = QFileInfo(path).fileName();
    measurementFile_->setText(measurementName_);
    recompute(true);
}

void AnalysisWindow::clearMeasurement()
{
    // The prediction is cleared together with the measurement. The recompute is forced because the
    // image has not changed.
    measurement_ = Measurement();
    predicted_ = Measurement();
    measurementName_.clear();
    measurementFile_->setText(tr2(kNoMeasurement));
    recompute(true);
}

void AnalysisWindow::exportPng()
{
    const QString path = files_.saveFileName(this, tr2(kPngCaption), QStringLiteral("PNG (*.png)"),
                                               QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // Saves the current pane widget as it is shown, legend included; the other tabs are not
    // exported.
    if (!pane(tabs_->currentIndex())->grab().save(path, "PNG"))
        messages_.notice(tr2(kCannotWriteFileText).arg(QDir::toNativeSeparators(path)));
}

// One row per point of the analysis grid; a measurement's curves are read at the grid's
// frequencies and left empty outside the measured range.
void AnalysisWindow::exportCsv()
{
    const QString path = files_.saveFileName(this, tr2(kCsvCaption), QStringLiteral("CSV (*.csv)"),
                                               QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    const Tab tab = static_cast<Tab>(tabs_->currentIndex());
    const std::vector<double> &grid = analysisGrid();
    std::vector<CsvColumn> columns;
    for (const ShownCurve &s : shownCurves()) {
        CsvColumn column{QStringLiteral("%1 (%2)").arg(s.title, QString::fromUtf8(kUnit[tab])), {}};
        // Outputs and the sum are already on the grid and are copied as they are. Measurement
        // curves are interpolated onto the grid.
        column.values = s.curve <= Sum ? s.values : interpolateLogFrequency(s.hz, s.values, grid);
        columns.push_back(std::move(column));
    }
    // The whole file is written through writeFileAtomically, and any failure is reported with the
    // native path.
    if (!writeFileAtomically(path, curvesCsv(tr2(kFrequencyAxis), grid, columns)))
        messages_.notice(tr2(kCannotWriteFileText).arg(QDir::toNativeSeparators(path)));
}

}  // namespace korv::analysis
