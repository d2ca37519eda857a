// Measurement text files as they come from disk: any bytes are either refused whole with
// a reason, or read as ascending frequencies with a level (and a phase) for each.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "analysis/core/measurement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const korv::analysis::MeasurementRead read = korv::analysis::parseMeasurement(bytes);
    const korv::analysis::Measurement &m = read.measurement;
    if (!read.ok()) {
        if (!m.hz.empty() || !m.db.empty() || !m.degrees.empty())
            std::abort();
        return 0;
    }
    if (m.hz.size() < 2 || m.db.size() != m.hz.size() || (m.hasPhase() && m.degrees.size() != m.hz.size()))
        std::abort();
    for (size_t i = 0; i < m.hz.size(); ++i) {
        if (!(m.hz[i] > 0) || !std::isfinite(m.db[i]) || (i > 0 && !(m.hz[i] > m.hz[i - 1])))
            std::abort();
    }
    const korv::analysis::Measurement predicted = korv::analysis::predictedMeasurement(m, m.db, m.degrees);
    for (double d : predicted.degrees)
        if (std::abs(d) > 180)
            std::abort();
    korv::analysis::interpolateLogFrequency(m.hz, m.db, {1, 100, 1000, 1e9});
    return 0;
}
