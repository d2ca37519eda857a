/*
 * Reads measured responses from text and combines them with output responses. parseMeasurement
 * walks the bytes line by line, hands each data line to readNumberLine, and checks the column
 * count and that frequency rises strictly. predictedMeasurement adds an output's dB and degrees
 * point by point. interpolateLogFrequency resamples a curve onto other frequencies, and its binary
 * search relies on that rising order.
 */
#include "analysis/core/measurement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QList>

namespace korv::analysis {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r';
}

MeasurementRead refused(MeasurementError error, int line)
{
    MeasurementRead r;
    r.error = error;
    r.line = line;
    return r;
}

}  // namespace

bool readNumberLine(const QByteArray &line, std::vector<double> &numbers)
{
    numbers.clear();
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && isSeparator(line[i]))
            ++i;
        if (i >= n)
            break;
        int end = i;
        while (end < n && !isSeparator(line[end]))
            ++end;
        bool ok = false;
        // QByteArray::toDouble reads the C locale whatever the user's locale is.
        const double v = line.mid(i, end - i).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        numbers.push_back(v);
        if (numbers.size() > 3)
            return false;
        i = end;
    }
    return true;
}

MeasurementRead parseMeasurement(const QByteArray &bytes)
{
    if (bytes.size() > kMaxMeasurementBytes)
        return refused(MeasurementError::TooLarge, 0);
    MeasurementRead read;
    Measurement &m = read.measurement;
    std::vector<double> numbers;
    int columns = 0;
    int lineNumber = 0;
    // A byte-order mark some editors write is not part of the first line.
    int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The test is <= rather than <, so the last line is read even without a closing newline; a
    // file that ends in a newline gives one last empty line, which is skipped below.
    while (start <= bytes.size()) {
        int end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = bytes.mid(start, end - start).trimmed();
        start = end + 1;
        // The counter goes up before the comment and blank checks, so the line reported in a fault
        // matches the file's own numbering, starting at 1.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('*') || line.startsWith('#'))
            continue;
        if (!readNumberLine(line, numbers) || numbers.size() < 2)
            return refused(MeasurementError::NotNumbers, lineNumber);
        const int n = static_cast<int>(numbers.size());
        if (columns != 0 && n != columns)
            return refused(MeasurementError::ColumnsDiffer, lineNumber);
        columns = n;
        // Frequencies must rise strictly: 20 followed by 20 again is refused, as is 0 or any
        // negative value.
        if (numbers[0] <= 0 || (!m.hz.empty() && numbers[0] <= m.hz.back()))
            return refused(MeasurementError::BadFrequency, lineNumber);
        m.hz.push_back(numbers[0]);
        m.db.push_back(numbers[1]);
        if (n == 3)
            m.degrees.push_back(numbers[2]);
    }
    if (m.hz.size() < 2)
        return refused(MeasurementError::NoData, 0);
    return read;
}

Measurement predictedMeasurement(const Measurement &measured, const std::vector<double> &filterDb,
                                 const std::vector<double> &filterDegrees)
{
    Measurement out = measured;
    for (size_t i = 0; i < out.hz.size() && i < filterDb.size(); ++i)
        out.db[i] += filterDb[i];
    for (size_t i = 0; i < out.degrees.size() && i < filterDegrees.size(); ++i)
        out.degrees[i] = std::remainder(out.degrees[i] + filterDegrees[i], 360.0);
    return out;
}

std::vector<double> interpolateLogFrequency(const std::vector<double> &hz, const std::vector<double> &values,
                                            const std::vector<double> &at)
{
    std::vector<double> out(at.size(), std::numeric_limits<double>::quiet_NaN());
    if (hz.empty() || hz.size() != values.size())
        return out;
    for (size_t i = 0; i < at.size(); ++i) {
        const double f = at[i];
        if (f < hz.front() || f > hz.back())
            continue;
        // lower_bound gives the first point at or above f. The range check above keeps hi inside
        // the curve, and hi is 0 only when f equals the first frequency.
        const size_t hi = static_cast<size_t>(std::lower_bound(hz.begin(), hz.end(), f) - hz.begin());
        if (hz[hi] == f || hi == 0) {
            out[i] = values[hi];
            continue;
        }
        const size_t lo = hi - 1;
        // t is the position of f between its neighbours on a log axis: between 100 Hz (0 dB) and
        // 1000 Hz (10 dB), f = 316.2 Hz gives t ≈ 0.5 and so 5 dB.
        const double t = std::log(f / hz[lo]) / std::log(hz[hi] / hz[lo]);
        out[i] = values[lo] + t * (values[hi] - values[lo]);
    }
    return out;
}

}  // namespace korv::analysis
