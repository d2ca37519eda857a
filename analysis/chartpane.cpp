/*
 * Draws curves on a Qt Charts view with a logarithmic frequency axis and a linear value axis. The
 * QLineSeries made per look get only a name, pen and visibility here, so they supply the legend,
 * while CurveLayer, a graphics item parented to the chart, paints the polylines mapped by the same
 * axis ranges. The chart's plotAreaChanged signal and the value axis's rangeChanged signal keep
 * the layer's mapping in step with the chart. Mouse moves over the plot draw a dotted cursor line
 * and emit the frequency under it.
 */
#include "analysis/chartpane.h"

#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QMouseEvent>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

#include "analysis/core/response.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
using QtCharts::QChart;
#endif

namespace korv::analysis {

// The curves of a pane, drawn over the chart's plot area as the chart's own axes map them.
// Each curve is mapped to the plot once when it, the plot area or the value range changes;
// a paint only strokes the prepared polylines.
class CurveLayer : public QGraphicsItem {
public:
    // Each look becomes one curve slot, at the same index as its series in ChartPane.
    CurveLayer(const std::vector<ChartPane::Look> &looks, QGraphicsItem *parent) : QGraphicsItem(parent)
    {
        for (const ChartPane::Look &look : looks) {
            // A hairline is stroked by the raster engine's quick path; a wider antialiased
            // line of 677 points takes it some ten milliseconds. A wider curve is drawn as
            // hairlines shifted by up to half its width each way, which looks the same.
            Curve c;
            c.pen = QPen(look.colour, 1, look.style);
            c.pen.setCosmetic(true);
            // The pen is one pixel wide, but Qt measures dash lengths in pen widths, so the dashes
            // are stretched by the look's width to keep the pattern of a wider line.
            if (look.style != Qt::SolidLine) {
                QVector<qreal> dashes = c.pen.dashPattern();
                for (qreal &d : dashes)
                    d *= look.width;
                c.pen.setDashPattern(dashes);
            }
            // Example: width 2 gives d = 0.5 and four strokes shifted half a pixel up, down, left
            // and right. Width 1 gives one unshifted stroke.
            const qreal d = (look.width - 1) / 2;
            if (d > 0)
                c.shifts = {QPointF(0, -d), QPointF(0, d), QPointF(-d, 0), QPointF(d, 0)};
            else
                c.shifts = {QPointF(0, 0)};
            curves_.push_back(std::move(c));
        }
        setAcceptedMouseButtons(Qt::NoButton);
        // Above the grid and the axes, below the cursor line.
        setZValue(50);
    }

    // The bounding rect is the plot area, matching the clip in paint.
    QRectF boundingRect() const override { return plot_; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        // Values outside the value axis range would map beyond the plot, so the clip keeps them
        // off the axes and labels.
        painter->setClipRect(plot_);
        for (const Curve &c : curves_) {
            // Hidden curves and those with fewer than two points are skipped.
            if (!c.visible || c.polygon.size() < 2)
                continue;
            painter->setPen(c.pen);
            for (const QPointF &shift : c.shifts) {
                painter->translate(shift);
                painter->drawPolyline(c.polygon);
                painter->translate(-shift);
            }
        }
    }

    void setPlotArea(const QRectF &plot)
    {
        if (plot == plot_)
            return;
        // boundingRect returns plot_, so the scene must be told before plot_ changes.
        prepareGeometryChange();
        plot_ = plot;
        mapAll();
    }

    void setValueRange(double lo, double hi)
    {
        if (lo == lo_ && hi == hi_)
            return;
        lo_ = lo;
        hi_ = hi;
        mapAll();
    }

    // Comparing costs less than mapping and painting again.
    void setCurve(int index, const std::vector<double> &hz, const std::vector<double> &values)
    {
        Curve &c = curve(index);
        // Both vectors are compared in full, which costs less than mapping the curve and painting
        // it again.
        if (c.hz == hz && c.values == values)
            return;
        // logHz is recomputed only when the frequencies change, since many updates change only the
        // values.
        if (c.hz != hz) {
            c.hz = hz;
            c.logHz.resize(hz.size());
            for (size_t i = 0; i < hz.size(); ++i)
                c.logHz[i] = std::log10(hz[i]);
        }
        c.values = values;
        map(c);
        update();
    }

    void setCurveVisible(int index, bool visible)
    {
        Curve &c = curve(index);
        if (c.visible == visible)
            return;
        c.visible = visible;
        update();
    }

    QVector<QPointF> points(int index) const
    {
        // Returns the stored frequency and value pairs, up to the shorter of the two, whether or
        // not the curve is visible.
        const Curve &c = curves_[static_cast<size_t>(index)];
        QVector<QPointF> out;
        for (size_t i = 0; i < c.hz.size() && i < c.values.size(); ++i)
            out.append(QPointF(c.hz[i], c.values[i]));
        return out;
    }

private:
    struct Curve {
        QPen pen;
        std::vector<QPointF> shifts;
        bool visible = false;
        std::vector<double> hz, values, logHz;
        QPolygonF polygon;
    };

    Curve &curve(int index) { return curves_[static_cast<size_t>(index)]; }

    double x(double logHz) const
    {
        // The logs of the fixed frequency ends are computed once. The frequency axis is set to the
        // same ends in the ChartPane constructor, so curves line up with its grid.
        static const double logLo = std::log10(kLowestHz), logHi = std::log10(kHighestHz);
        return plot_.left() + (logHz - logLo) * plot_.width() / (logHi - logLo);
    }
    double y(double value) const
    {
        // hi_ maps to the plot's top and lo_ to its bottom. An empty or inverted range puts every
        // point on the centre line.
        return hi_ > lo_ ? plot_.top() + (hi_ - value) * plot_.height() / (hi_ - lo_) : plot_.center().y();
    }

    void map(Curve &c) const
    {
        // Only as many points as both vectors hold are mapped.
        const size_t n = std::min(c.logHz.size(), c.values.size());
        c.polygon.resize(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            c.polygon[static_cast<int>(i)] = QPointF(x(c.logHz[i]), y(c.values[i]));
    }

    void mapAll()
    {
        for (Curve &c : curves_)
            map(c);
        update();
    }

    std::vector<Curve> curves_;
    QRectF plot_;
    // These are replaced by the axis range in the ChartPane constructor.
    double lo_ = 0, hi_ = 1;
};

// The view owns the chart it is built with; a chart set later would leave its first one behind.
ChartPane::ChartPane(const std::vector<Look> &looks, QWidget *parent) : QChartView(new QChart, parent)
{
    QChart *chart = this->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    frequencyAxis_ = new QLogValueAxis;
    frequencyAxis_->setBase(10);
    frequencyAxis_->setRange(kLowestHz, kHighestHz);
    frequencyAxis_->setLabelFormat(QStringLiteral("%g"));
    // Minor lines at 2..9 of each decade: the grid a log axis is read by.
    frequencyAxis_->setMinorTickCount(8);
    frequencyAxis_->setMinorGridLineVisible(true);
    QPen minor = frequencyAxis_->minorGridLinePen();
    minor.setColor(QColor(0xe4, 0xe4, 0xe4));
    frequencyAxis_->setMinorGridLinePen(minor);
    valueAxis_ = new QValueAxis;
    // One minor grid line between each pair of value ticks.
    valueAxis_->setMinorTickCount(1);
    valueAxis_->setMinorGridLineVisible(true);
    valueAxis_->setMinorGridLinePen(minor);
    chart->addAxis(frequencyAxis_, Qt::AlignBottom);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    for (const Look &look : looks) {
        auto *s = new QLineSeries;
        QPen pen(look.colour);
        pen.setStyle(look.style);
        pen.setWidthF(look.width);
        s->setPen(pen);
        chart->addSeries(s);
        s->attachAxis(frequencyAxis_);
        s->attachAxis(valueAxis_);
        // The series start hidden; showCurve makes them visible.
        s->setVisible(false);
        series_.push_back(s);
    }
    // The layer is given the current range and plot area before the connections below, so it can
    // draw before either signal fires.
    layer_ = new CurveLayer(looks, chart);
    layer_->setValueRange(valueAxis_->min(), valueAxis_->max());
    layer_->setPlotArea(chart->plotArea());
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &plot) { layer_->setPlotArea(plot); });
    connect(valueAxis_, &QValueAxis::rangeChanged, this, [this](qreal lo, qreal hi) { layer_->setValueRange(lo, hi); });
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    cursor_ = new QGraphicsLineItem(chart);
    cursor_->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
    // Above the curve layer at 50.
    cursor_->setZValue(100);
    cursor_->hide();
}

void ChartPane::showCurve(int index, const QString &title, const std::vector<double> &hz,
                          const std::vector<double> &values)
{
    QLineSeries *s = series(index);
    s->setName(title);
    s->setVisible(true);
    layer_->setCurve(index, hz, values);
    layer_->setCurveVisible(index, true);
}

void ChartPane::hideCurve(int index)
{
    series(index)->setVisible(false);
    layer_->setCurveVisible(index, false);
}

QVector<QPointF> ChartPane::points(int index) const
{
    return layer_->points(index);
}


void ChartPane::setAxisTitles(const QString &x, const QString &y)
{
    frequencyAxis_->setTitleText(x);
    valueAxis_->setTitleText(y);
}

void ChartPane::setValueRange(double lo, double hi, int ticks)
{
    // setRange emits rangeChanged, which remaps the curve layer.
    valueAxis_->setRange(lo, hi);
    valueAxis_->setTickCount(ticks);
    // As many decimals as the step between the ticks needs.
    const double step = ticks > 1 ? (hi - lo) / (ticks - 1) : 1;
    // Examples: -50 .. 10 with 13 ticks is a step of 5, so no decimals; 0 .. 1 with 11 ticks is a
    // step of 0.1, so one decimal.
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    valueAxis_->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

void ChartPane::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    const QRectF plot = chart()->plotArea();
    // The view position is taken through the scene into chart coordinates, the space plotArea is
    // given in.
    const QPointF at = chart()->mapFromScene(mapToScene(event->pos()));
    // Outside the plot the cursor is hidden and nothing is emitted, so the readout keeps the last
    // frequency.
    if (!plot.contains(at)) {
        cursor_->hide();
        return;
    }
    cursor_->setLine(at.x(), plot.top(), at.x(), plot.bottom());
    cursor_->show();
    // With the logarithmic bottom axis, the x of mapToValue is the frequency in Hz.
    emit hovered(chart()->mapToValue(at).x());
}

}  // namespace korv::analysis
