#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

#include "analysis/core/measurement.h"
#include "analysis/core/response.h"
#include "model/imagediff.h"
#include "model/parameterimage.h"
#include "session/change.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace korv {

class MessageSeam;
class FileDialogSeam;

namespace analysis {

class ChartPane;

// The response analysis window: the true response of each output and of the sum of the
// ticked ones, as level, phase and group delay, beside a measurement file. It reads the
// session's image and redraws as soon as the session announces a change.
class AnalysisWindow : public QDialog {
    Q_OBJECT
public:
    // The curves it can draw: the six outputs, their sum, a measurement and the
    // measurement with its output's filters added.
    enum Curve { Output1 = 0, Sum = kChannels, Measured, Predicted, CurveCount };
    enum Tab { Magnitude = 0, Phase, GroupDelay, TabCount };

    AnalysisWindow(const ParameterImage &image, MessageSeam &messages, FileDialogSeam &files,
                   QWidget *parent = nullptr);
    ~AnalysisWindow() override;

    // The image may have changed: what changed is recomputed and redrawn at once.
    void imageChanged();
    // The session announced a change. Edits and device reports come in bursts (a drag, a
    // reset of 31 bands, a sync group): they are drawn once the event that made them is
    // handled. A whole new image (read-back, undo, A/B, import) is drawn at once.
    void follow(const ImageChanges &changes, ChangeReason reason);
    // Every text in the current language.
    void retranslate();

    // Asks for a measurement file and draws it; a bad file is refused with a message.
    void openMeasurement();
    void clearMeasurement();
    // Ask for a file name and write the shown curves of the current tab.
    void exportPng();
    void exportCsv();

    // The curves of the current tab as drawn: title, frequencies and values.
    struct ShownCurve {
        Curve curve;
        QString title;
        std::vector<double> hz;
        std::vector<double> values;
    };
    std::vector<ShownCurve> shownCurves() const;
    // The text under the chart for a frequency.
    QString readout(double hz) const;

    QTabWidget *tabs() const { return tabs_; }
    QCheckBox *outputCheck(int ch) const { return outputCheck_[static_cast<size_t>(ch)]; }
    QCheckBox *sumCheck() const { return sumCheck_; }
    QCheckBox *unwrapCheck() const { return unwrapCheck_; }
    QCheckBox *predictedCheck() const { return predictedCheck_; }
    QComboBox *measuredOutput() const { return measuredOutput_; }
    const Measurement &measurement() const { return measurement_; }
    ChartPane *pane(int tab) const { return panes_[static_cast<size_t>(tab)]; }
    // How many times the shown chart was redrawn (tests watch it follow edits).
    int redraws() const { return redraws_; }

private:
    void buildWidgets();
    void scheduleCheck();
    void recompute(bool force);
    void redrawCurrent();
    void showReadout(double hz);
    bool curveShown(Curve c) const;
    // The curve's values for a tab, or nothing when the tab does not have it.
    bool curveValues(Curve c, Tab tab, std::vector<double> &hz, std::vector<double> &values) const;
    QString curveTitle(Curve c) const;

    const ParameterImage &image_;
    MessageSeam &messages_;
    FileDialogSeam &files_;
    OutputSet outputs_;
    ComplexCurve sum_;
    Measurement measurement_;
    Measurement predicted_;
    QString measurementName_;
    bool checkQueued_ = false;
    int redraws_ = 0;
    std::array<bool, TabCount> stale_{};
    int sumRevision_ = 0;
    // Derived values of the outputs and the sum per tab, kept until their curve changes.
    struct Derived {
        int revision = -1;
        bool unwrapped = false;
        std::vector<double> values;
    };
    mutable std::array<std::array<Derived, TabCount>, Sum + 1> derived_{};

    std::array<QCheckBox *, kChannels> outputCheck_{};
    QCheckBox *sumCheck_ = nullptr;
    QCheckBox *unwrapCheck_ = nullptr;
    QCheckBox *predictedCheck_ = nullptr;
    QComboBox *measuredOutput_ = nullptr;
    QLabel *outputsTitle_ = nullptr;
    QLabel *measurementTitle_ = nullptr;
    QLabel *measurementFile_ = nullptr;
    QLabel *measuredOutputLabel_ = nullptr;
    QPushButton *openButton_ = nullptr;
    QPushButton *clearButton_ = nullptr;
    QPushButton *pngButton_ = nullptr;
    QPushButton *csvButton_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    std::array<ChartPane *, TabCount> panes_{};
    QLabel *readout_ = nullptr;
    double readoutHz_ = 0;
};

}  // namespace analysis
}  // namespace korv
