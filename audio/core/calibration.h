#pragma once

#include <QByteArray>

#include <vector>

#include "analysis/core/measurement.h"

namespace korv::audio {

// A measurement microphone's calibration file in the common text form: one point a line,
// frequency (Hz), the microphone's deviation (dB) and optionally its phase (degrees),
// separated by blanks, tabs, commas or semicolons; lines starting with '*' or '#' are
// comments; one optional header line `Sens Factor =-1.23dB` (quotes around the line, text
// after a comma and the "dB" are allowed) before the first point. Frequencies rise
// strictly from line to line.
struct Calibration {
    std::vector<double> hz;
    std::vector<double> db;
    std::vector<double> degrees;  // empty when the file has no phase column
    bool hasSensFactor = false;
    double sensFactorDb = 0;  // for absolute levels; a relative response does not use it
    bool hasPhase() const { return !degrees.empty(); }
};

enum class CalibrationError {
    None,
    TooLarge,       // more than kMaxCalibrationBytes
    NoData,         // fewer than two points
    NotNumbers,     // a line that is neither a comment, the header nor two or three numbers
    ColumnsDiffer,  // some points have a phase and others not
    BadFrequency,   // not above zero, or not above the line before
    BadSensFactor,  // a Sens Factor line without a number, a second one, or one after the points
};

constexpr int kMaxCalibrationBytes = 1024 * 1024;

struct CalibrationRead {
    Calibration calibration;
    CalibrationError error = CalibrationError::None;
    int line = 0;  // 1-based line of the fault, 0 when the fault is the whole file
    bool ok() const { return error == CalibrationError::None; }
};

// Reads the whole file's bytes; on any fault the calibration is empty.
CalibrationRead parseCalibration(const QByteArray &bytes);

// The measurement with the microphone's deviation taken out: its dB (and phase, when both
// have one) less the calibration's, read at the measurement's frequencies by straight lines
// on the log-frequency axis; beyond the file's range its first or last point holds.
analysis::Measurement calibrated(const analysis::Measurement &measured, const Calibration &calibration);

}  // namespace korv::audio
