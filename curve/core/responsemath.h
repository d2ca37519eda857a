#pragma once

#include <QLine>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

#include "model/parameterimage.h"

namespace korv {

constexpr int kGridPoints = 128;

// Screen mappings shared by the curve view and the editing handlers.
int FrequencyToX(double f);
int XToFrequency(int x);
int GainToY(uint16_t g);
int YToGainCode(int y);

// Where a crossover marker and its dotted line go after a crossover computation.
struct CrossoverGeometry {
    int markerLeft;
    int markerTop;
    int lineX;
    QRect markerRect() const { return QRect(markerLeft, markerTop, 16, 16); }
};

// Where a band marker and its number label stand for the band's frequency and gain code.
QRect bandMarkerRect(uint16_t freq, uint16_t gain);
QRect bandLabelRect(uint16_t freq, uint16_t gain);

// The curves' formulas at any frequencies, in dB: channel c's whole equaliser (31 bands and
// the two fixed sections), and one crossover filter (0 when it is off). They are the drawing's;
// what the processor plays is dsp/output.h.
std::vector<double> eqResponseDb(const ParameterImage &image, int c, const std::vector<double> &f);
double crossoverResponseDb(uint16_t freq, uint8_t slope, uint8_t off, uint8_t type, bool highPass, double f);

// The response curves of all six channels on a fixed 128-point logarithmic grid, kept
// precomputed so that painting only reads CurvePoints and the two dotted lines.
class ResponseCurves {
public:
    using Table = std::array<double, kGridPoints>;

    ResponseCurves();

    void InitResponseCurves();
    void ComputeEqCurve(const ParameterImage &image, int c);
    CrossoverGeometry ComputeHighPassCurve(const ParameterImage &image, int c);
    CrossoverGeometry ComputeLowPassCurve(const ParameterImage &image, int c);
    void UpdateCurvePoints(int c);
    // The whole curve of a channel drawn beside the selected one: its equaliser, both
    // crossovers and its points. The dotted lines stay where they are, since they
    // belong to the selected channel.
    void ComputeChannelCurve(const ParameterImage &image, int c);

    const QPoint *points(int c) const { return CurvePoints[static_cast<size_t>(c)].data(); }
    QLine highPassLine() const { return HighPassLine; }
    QLine lowPassLine() const { return LowPassLine; }

    const Table &gridFrequency() const { return GridFrequency; }
    const Table &gridOmega() const { return GridOmega; }
    const Table &eqCurve(int c) const { return EqCurve[static_cast<size_t>(c)]; }
    const Table &highPassCurve(int c) const { return HighPassCurve[static_cast<size_t>(c)]; }
    const Table &lowPassCurve(int c) const { return LowPassCurve[static_cast<size_t>(c)]; }

    // The curve is drawn at 4.7 pixels per dB for the equaliser and 4 for the crossovers.
    static constexpr double kEqPixelsPerDb = 4.7;
    static constexpr double kCrossoverPixelsPerDb = 4;
    // Channel c's equaliser (unless bypassed) and crossovers together, in dB at every grid
    // frequency, from the last computed curves.
    Table responseDb(int c, bool eqBypassed) const;

private:
    enum class Pass { High, Low };
    CrossoverGeometry computeCrossover(Pass pass, uint16_t freq, uint8_t slope, uint8_t off, uint8_t type, Table &out,
                                       QLine &line) const;

    Table GridFrequency{};
    Table GridOmega{};
    std::array<Table, kChannels> EqCurve{};
    std::array<Table, kChannels> HighPassCurve{};
    std::array<Table, kChannels> LowPassCurve{};
    std::array<std::array<QPoint, kGridPoints>, kChannels> CurvePoints{};
    QLine HighPassLine;
    QLine LowPassLine;
};

}  // namespace korv
