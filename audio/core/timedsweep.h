#pragma once

#include <vector>

#include "analysis/core/measurement.h"
#include "audio/core/impulse.h"
#include "audio/core/sweep.h"

namespace korv::audio {

// One measurement with a timing reference, in one full-duplex stream:
//   silence | reference sweep A | gap | measured sweep | gap | reference sweep B | tail
// The reference sweeps play on the reference output (CH1 by default), the measured sweep on
// the output measured; the outputs are switched in the middle of each gap.
//
// The microphone's clock is not the line out's, and the stream's latency is unknown, so:
// - the input clock's drift is the distance between the two references' arrivals over the
//   distance between their starts (the same output, the same path: only the clock differs);
//   at 80 ppm a one-second gap alone would move the result by 0.08 ms;
// - the recording around reference A and the measured sweep is read again on the line out's
//   clock (windowed-sinc resampling), which also undoes the stretch a fast clock gives a
//   long sweep (an arrival later by the drift times the time into the sweep);
// - both are deconvolved there; the measured output's arrival is its impulse's arrival
//   less reference A's, both counted from their own sweep's start, so the latency and the
//   known gap drop out.
struct TimedPlan {
    double sampleRate = 48000;
    int sweepLength = kDefaultSweepLength;
    int referenceLength = kMinSweepLength;
    double levelDb = -12;          // the sweeps' peak level, dBFS
    double silenceSeconds = 0.25;  // before the first sweep: the room's noise for the SNR
    double gapSeconds = 0.3;       // after each sweep: its tail, the stream's latency and the output switch
    double tailSeconds = 0.35;     // after the last sweep
};

// Start frames on the line out's clock.
struct TimedLayout {
    int referenceA = 0;
    int measured = 0;
    int referenceB = 0;
    int total = 0;  // frames to play and to record
    int gap = 0;
    int toMeasured = 0;   // the middle of the first gap: switch to the measured output
    int toReference = 0;  // the middle of the second: back to the reference output
};

TimedLayout timedLayout(const TimedPlan &plan);

// What the line out plays.
std::vector<float> timedSignal(const TimedPlan &plan);

enum class TimedError {
    None,
    ShortRecording,  // fewer frames than the plan plays
    Clipping,        // the input reached -1 dBFS: the result is refused
    NoImpulse,       // a sweep did not come back (nothing above the noise)
};

constexpr double kClippingDbfs = -1;
// The impulses keep this much before their sweep's start: room for the left window, and
// short of a 2^16 sweep's second harmonic (137 ms before the linear response).
constexpr double kImpulseLeadSeconds = 0.13;
constexpr double kLowSnrDb = 30;

struct TimedResult {
    TimedError error = TimedError::None;
    double arrivalMs = 0;  // the measured output's arrival less the reference's
    double driftPpm = 0;   // how much faster the input clock runs than the output's
    double snrDb = 0;      // the measured sweep's, over the sweep's band; below kLowSnrDb is worth a warning
    double peakDbfs = 0;   // the recording's highest sample
    // The measured output's impulse on the line out's clock, index `lead` at its sweep's
    // start (so the impulse comes the stream's latency later), and its arrival there.
    std::vector<double> impulse;
    int lead = 0;
    Arrival arrival;
    Arrival referenceArrival;  // reference A's, in its own impulse
    // On the analysis grid below Nyquist. Time zero (for the phase, and where the windows
    // are cut around) is the reference's arrival, so the phase holds the output's delay
    // against the reference and the outputs' phases add up as they do in the car.
    analysis::Measurement response;
    bool ok() const { return error == TimedError::None; }
};

// window's origin is not used: the reference's arrival is.
TimedResult analyseTimed(const std::vector<float> &recording, const TimedPlan &plan, const WindowOptions &window = {});

}  // namespace korv::audio
