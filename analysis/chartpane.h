#pragma once

#include <QtCharts/QChartView>

#include <vector>

class QGraphicsLineItem;

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
namespace QtCharts {
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
}  // namespace QtCharts
#else
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
#endif

namespace korv::analysis {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
using QtCharts::QChartView;
using QtCharts::QLineSeries;
using QtCharts::QLogValueAxis;
using QtCharts::QValueAxis;
#endif

class CurveLayer;

// One chart of the analysis window: a logarithmic frequency axis from 10 Hz to 24 kHz, a
// value axis, a fixed set of curves, and a cursor line that follows the mouse.
//
// Qt Charts frames the plot (axes, grid, titles, legend), but the curves are drawn by the
// pane itself: a line series rebuilds its outline path on every change, which for six
// outputs and their sum took most of a frame. Each curve keeps an empty series only for
// its legend entry.
class ChartPane : public QChartView {
    Q_OBJECT
public:
    struct Look {
        QColor colour;
        Qt::PenStyle style;
        qreal width;
    };
    ChartPane(const std::vector<Look> &looks, QWidget *parent = nullptr);

    void showCurve(int index, const QString &title, const std::vector<double> &hz, const std::vector<double> &values);
    void hideCurve(int index);
    void setAxisTitles(const QString &x, const QString &y);
    // The value axis from lo to hi, ticks on round numbers.
    void setValueRange(double lo, double hi, int ticks);
    // The curve's legend entry: visible while the curve is shown.
    QLineSeries *series(int index) const { return series_[static_cast<size_t>(index)]; }
    // The curve as last given to showCurve: (frequency, value) pairs.
    QVector<QPointF> points(int index) const;
    QValueAxis *valueAxis() const { return valueAxis_; }
    QLogValueAxis *frequencyAxis() const { return frequencyAxis_; }

signals:
    // The mouse is over the plot at this frequency.
    void hovered(double hz);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    std::vector<QLineSeries *> series_;
    CurveLayer *layer_ = nullptr;
    QLogValueAxis *frequencyAxis_ = nullptr;
    QValueAxis *valueAxis_ = nullptr;
    QGraphicsLineItem *cursor_ = nullptr;
};

}  // namespace korv::analysis
