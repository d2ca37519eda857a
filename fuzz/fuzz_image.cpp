// An arbitrary device image through the read-back corrections and then every curve
// computation: no NaN or infinity, every screen point a real coordinate.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "curve/core/responsemath.h"
#include "model/imagecorrection.h"
#include "model/parameterimage.h"

namespace {

using namespace korv;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool finite(const ResponseCurves::Table &table)
{
    for (double v : table)
        if (!std::isfinite(v))
            return false;
    return true;
}

// A coordinate that came from a NaN or an infinity is saturated to the ends of int.
bool realCoordinate(int v)
{
    return v != std::numeric_limits<int>::min() && v != std::numeric_limits<int>::max();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    ParameterImage image;
    std::memset(image.data(), 0, kImageSize);
    std::memcpy(image.data(), data + 1, std::min<size_t>(size - 1, kImageSize));
    // The first byte: bit 0 a factory reset before, the rest the channel whose curves are drawn.
    correctReadBackImage(image, data[0] & 1);

    // Every channel is corrected; the curves of one, picked by the first byte, are computed
    // (the six share one code path, and all six would make each input six times slower).
    static ResponseCurves curves;  // the grid is the same for every input
    const int ch = (data[0] >> 1) % kChannels;
    curves.ComputeEqCurve(image, ch);
    const CrossoverGeometry high = curves.ComputeHighPassCurve(image, ch);
    const CrossoverGeometry low = curves.ComputeLowPassCurve(image, ch);
    curves.UpdateCurvePoints(ch);
    require(finite(curves.eqCurve(ch)));
    require(finite(curves.highPassCurve(ch)));
    require(finite(curves.lowPassCurve(ch)));
    require(realCoordinate(high.markerLeft) && realCoordinate(low.markerLeft));
    for (int i = 0; i < kGridPoints; ++i)
        require(realCoordinate(curves.points(ch)[i].y()));
    for (int band = 0; band < kBands; ++band) {
        const QRect marker = bandMarkerRect(image.eqFreq(ch, band), image.eqGain(ch, band));
        require(realCoordinate(marker.left()) && realCoordinate(marker.top()));
    }
    return 0;
}
