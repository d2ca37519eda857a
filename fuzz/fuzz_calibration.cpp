// Microphone calibration files as they come from disk: any bytes are either refused whole
// with a reason and a line, or read as rising frequencies with a level (and a phase) for
// each; applying one to a measurement always gives finite levels and phases in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "audio/core/calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const korv::audio::CalibrationRead read = korv::audio::parseCalibration(bytes);
    const korv::audio::Calibration &c = read.calibration;
    if (!read.ok()) {
        if (!c.hz.empty() || !c.db.empty() || !c.degrees.empty() || read.line < 0)
            std::abort();
        return 0;
    }
    if (c.hz.size() < 2 || c.db.size() != c.hz.size() || (c.hasPhase() && c.degrees.size() != c.hz.size()) ||
        !std::isfinite(c.sensFactorDb))
        std::abort();
    for (size_t i = 0; i < c.hz.size(); ++i) {
        if (!(c.hz[i] > 0) || !std::isfinite(c.db[i]) || (i > 0 && !(c.hz[i] > c.hz[i - 1])))
            std::abort();
    }
    korv::analysis::Measurement m;
    m.hz = {1, 20, 1000, 20000, 1e9};
    m.db = {0, 0, 0, 0, 0};
    m.degrees = {0, 90, -90, 180, 0};
    const korv::analysis::Measurement out = korv::audio::calibrated(m, c);
    for (size_t i = 0; i < out.hz.size(); ++i) {
        if (!std::isfinite(out.db[i]) || !(out.degrees[i] > -180.0001 && out.degrees[i] <= 180))
            std::abort();
    }
    return 0;
}
