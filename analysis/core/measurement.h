#pragma once

#include <QByteArray>

#include <vector>

namespace korv::analysis {

// A measured response as read from a text file: REW's "Export measurement as text" or an
// FRD file. Lines hold frequency (Hz), level (dB) and optionally phase (degrees),
// separated by blanks, tabs, commas or semicolons; lines starting with '*' or '#' are
// comments, blank lines are skipped.
struct Measurement {
    std::vector<double> hz;
    std::vector<double> db;
    std::vector<double> degrees;  // empty when the file has no phase column
    bool hasPhase() const { return !degrees.empty(); }
};

enum class MeasurementError {
    None,
    TooLarge,         // more than kMaxMeasurementBytes
    NoData,           // no data line at all, or a single point
    NotNumbers,       // a line that is neither a comment nor two or three numbers
    ColumnsDiffer,    // some lines have a phase and others not
    BadFrequency,     // not above zero, or not above the line before
};

constexpr int kMaxMeasurementBytes = 16 * 1024 * 1024;

struct MeasurementRead {
    Measurement measurement;
    MeasurementError error = MeasurementError::None;
    int line = 0;  // 1-based line of the fault, 0 when the fault is the whole file
    bool ok() const { return error == MeasurementError::None; }
};

// The numbers of one data line, separated by blanks, tabs, commas or semicolons, read in the
// C locale; false when any field is not a finite number or there are more than three.
bool readNumberLine(const QByteArray &line, std::vector<double> &numbers);

// Reads the whole file's bytes; on any fault the measurement is empty.
MeasurementRead parseMeasurement(const QByteArray &bytes);

// The measurement's level and phase plus an output's response at the same frequencies
// (in dB and degrees): what the output would measure with its filters in place.
Measurement predictedMeasurement(const Measurement &measured, const std::vector<double> &filterDb,
                                 const std::vector<double> &filterDegrees);

// Values of a curve given at ascending frequencies, read at other frequencies by straight
// lines on a logarithmic frequency axis; NaN outside the curve's range.
std::vector<double> interpolateLogFrequency(const std::vector<double> &hz, const std::vector<double> &values,
                                            const std::vector<double> &at);

}  // namespace korv::analysis
