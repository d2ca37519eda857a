#include "analysis/chartpane.h"

#include <QGraphicsLineItem>
#include <QMouseEvent>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include "analysis/core/response.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
using QtCharts::QChart;
#endif

namespace korv::analysis {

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
        s->setVisible(false);
        series_.push_back(s);
    }
    drawn_.resize(series_.size());
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    cursor_ = new QGraphicsLineItem(chart);
    cursor_->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
    cursor_->setZValue(100);
    cursor_->hide();
}

void ChartPane::showCurve(int index, const QString &title, const std::vector<double> &hz,
                          const std::vector<double> &values)
{
    QLineSeries *s = series(index);
    s->setName(title);
    s->setVisible(true);
    auto &drawn = drawn_[static_cast<size_t>(index)];
    if (drawn.first == hz && drawn.second == values)
        return;
    drawn = {hz, values};
    QVector<QPointF> points;
    points.reserve(static_cast<int>(hz.size()));
    for (size_t i = 0; i < hz.size() && i < values.size(); ++i)
        points.append(QPointF(hz[i], values[i]));
    s->replace(points);
}

void ChartPane::hideCurve(int index)
{
    series(index)->setVisible(false);
}

void ChartPane::setAxisTitles(const QString &x, const QString &y)
{
    frequencyAxis_->setTitleText(x);
    valueAxis_->setTitleText(y);
}

void ChartPane::setValueRange(double lo, double hi, int ticks)
{
    valueAxis_->setRange(lo, hi);
    valueAxis_->setTickCount(ticks);
    // As many decimals as the step between the ticks needs.
    const double step = ticks > 1 ? (hi - lo) / (ticks - 1) : 1;
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    valueAxis_->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

void ChartPane::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    const QRectF plot = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(event->pos()));
    if (!plot.contains(at)) {
        cursor_->hide();
        return;
    }
    cursor_->setLine(at.x(), plot.top(), at.x(), plot.bottom());
    cursor_->show();
    emit hovered(chart()->mapToValue(at).x());
}

}  // namespace korv::analysis
