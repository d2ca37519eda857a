/*
 * Reads a measurement microphone's calibration file and takes its deviation out of a measurement.
 * parseCalibration walks the bytes line by line and hands each line first to readSensFactor, then
 * to analysis::readNumberLine. It stops at the first fault through refused, which keeps only the
 * error and the line. calibrated reads the calibration at the measurement's frequencies through
 * heldAtEnds, which clamps those frequencies to the file's range before interpolating.
 */
#include "audio/core/calibration.h"

#include <algorithm>
#include <cmath>

namespace korv::audio {

namespace {

// `Sens Factor =-1.23dB, SERNO: 7000000`, perhaps in quotes: true when the line is one,
// with ok telling whether its number read.
bool readSensFactor(QByteArray line, double &value, bool &ok)
{
    if (line.startsWith('"'))
        line = line.mid(1);
    if (!line.toLower().startsWith("sens factor"))
        return false;
    // The 11 is the length of "sens factor". For `Sens Factor =-1.23dB, SERNO: 7000000` the rest
    // is `=-1.23dB, SERNO: 7000000`; cutting at the comma and chopping "dB" leaves -1.23.
    line = line.mid(11).trimmed();
    ok = false;
    // A header without '=' still counts as the header, with ok false, so the caller reports
    // BadSensFactor rather than NotNumbers.
    if (!line.startsWith('='))
        return true;
    line = line.mid(1);
    const int comma = line.indexOf(',');
    if (comma >= 0)
        line = line.left(comma);
    line = line.trimmed();
    if (line.endsWith('"'))
        line.chop(1);
    if (line.toLower().endsWith("db"))
        line.chop(2);
    const double v = line.trimmed().toDouble(&ok);
    // NaN or infinity is refused as if the number had not read.
    ok = ok && std::isfinite(v);
    value = v;
    return true;
}

CalibrationRead refused(CalibrationError error, int line)
{
    CalibrationRead r;
    r.error = error;
    r.line = line;
    return r;
}

std::vector<double> heldAtEnds(const std::vector<double> &hz, const std::vector<double> &values,
                               const std::vector<double> &at)
{
    std::vector<double> clamped(at.size());
    // Clamping makes frequencies beyond the file take its first or last value; hz must not be
    // empty, which calibrated guarantees.
    for (size_t i = 0; i < at.size(); ++i)
        clamped[i] = std::clamp(at[i], hz.front(), hz.back());
    return analysis::interpolateLogFrequency(hz, values, clamped);
}

}  // namespace

CalibrationRead parseCalibration(const QByteArray &bytes)
{
    if (bytes.size() > kMaxCalibrationBytes)
        return refused(CalibrationError::TooLarge, 0);
    CalibrationRead read;
    Calibration &c = read.calibration;
    std::vector<double> numbers;
    size_t columns = 0;
    int lineNumber = 0;
    int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The `<=` lets a last line without a newline be read; after a final newline the extra empty
    // line is skipped. lineNumber counts every line, comments and blanks included.
    while (start <= bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        start = end + 1;
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('*') || line.startsWith('#'))
            continue;
        double sens = 0;
        bool sensOk = false;
        if (readSensFactor(line, sens, sensOk)) {
            if (!sensOk || c.hasSensFactor || !c.hz.empty())
                return refused(CalibrationError::BadSensFactor, lineNumber);
            c.hasSensFactor = true;
            c.sensFactorDb = sens;
            continue;
        }
        if (!analysis::readNumberLine(line, numbers) || numbers.size() < 2)
            return refused(CalibrationError::NotNumbers, lineNumber);
        if (columns != 0 && numbers.size() != columns)
            return refused(CalibrationError::ColumnsDiffer, lineNumber);
        columns = numbers.size();
        // Frequencies must rise strictly, so 100 after 100 is refused.
        if (numbers[0] <= 0 || (!c.hz.empty() && numbers[0] <= c.hz.back()))
            return refused(CalibrationError::BadFrequency, lineNumber);
        c.hz.push_back(numbers[0]);
        c.db.push_back(numbers[1]);
        // The first point fixes the column count, so degrees is either empty or as long as hz.
        if (columns == 3)
            c.degrees.push_back(numbers[2]);
    }
    if (c.hz.size() < 2)
        return refused(CalibrationError::NoData, 0);
    return read;
}

analysis::Measurement calibrated(const analysis::Measurement &measured, const Calibration &calibration)
{
    analysis::Measurement out = measured;
    // A calibration of fewer than two points or an empty measurement leaves the measurement
    // unchanged.
    if (calibration.hz.size() < 2 || measured.hz.empty())
        return out;
    const std::vector<double> db = heldAtEnds(calibration.hz, calibration.db, measured.hz);
    for (size_t i = 0; i < out.db.size() && i < db.size(); ++i)
        out.db[i] -= db[i];
    if (calibration.hasPhase() && measured.hasPhase()) {
        const std::vector<double> degrees = heldAtEnds(calibration.hz, calibration.degrees, measured.hz);
        for (size_t i = 0; i < out.degrees.size() && i < degrees.size(); ++i) {
            // remainder gives -180..180 and the shift folds -180 to 180, so phases land in (-180,
            // 180]; 170 less -30 is 200, which becomes -160.
            double d = std::remainder(out.degrees[i] - degrees[i], 360.0);
            if (d <= -180)
                d += 360;
            out.degrees[i] = d;
        }
    }
    return out;
}

}  // namespace korv::audio
