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

// One chart of the analysis window: a logarithmic frequency axis from 10 Hz to 24 kHz, a
// value axis, a fixed set of line series, and a cursor line that follows the mouse.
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
    QLineSeries *series(int index) const { return series_[static_cast<size_t>(index)]; }
    QValueAxis *valueAxis() const { return valueAxis_; }
    QLogValueAxis *frequencyAxis() const { return frequencyAxis_; }

signals:
    // The mouse is over the plot at this frequency.
    void hovered(double hz);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    std::vector<QLineSeries *> series_;
    // What each series was last given: replacing a series costs more than comparing.
    std::vector<std::pair<std::vector<double>, std::vector<double>>> drawn_;
    QLogValueAxis *frequencyAxis_ = nullptr;
    QValueAxis *valueAxis_ = nullptr;
    QGraphicsLineItem *cursor_ = nullptr;
};

}  // namespace korv::analysis
