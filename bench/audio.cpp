#include <QElapsedTimer>

#include "audio/core/sweep.h"
#include "bench/bench.h"

namespace korv::bench {

// A 2^18 sweep's recording (the sweep, 300 ms of tail) turned into an impulse response,
// against the 50 ms it may take; the inverse filter is made once per measurement and timed
// apart.
QStringList deconvolution(const Options &)
{
    audio::SweepShape shape;
    shape.length = 1 << 18;
    shape.amplitude = 0.25;
    std::vector<double> recording = audio::logSweep(shape);
    recording.resize(recording.size() + 14400, 0.0);
    QElapsedTimer clock;
    std::vector<double> prepare;
    std::vector<double> ms;
    for (int i = 0; i < 10; ++i) {
        clock.start();
        const audio::InverseFilter inverse(shape, static_cast<int>(recording.size()));
        prepare.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const std::vector<double> h = inverse.deconvolve(recording);
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (h.empty())
            return {};
    }
    return {QStringLiteral("deconvolution, 2^18    %1 (FFTs of %2 points; against 50 ms)   %3")
                .arg(spread(ms))
                .arg(audio::InverseFilter(shape, static_cast<int>(recording.size())).fftSize())
                .arg(ratio(median(ms), 50.0)),
            QStringLiteral("inverse filter, 2^18   %1").arg(spread(prepare))};
}

}  // namespace korv::bench
