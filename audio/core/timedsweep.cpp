/*
 * Lays out and analyses a timed measurement: leading silence, a reference sweep, a gap, the
 * measured sweep, a gap, the reference sweep again, then a tail. timedLayout gives the sample
 * positions that timedSignal writes the playback at and analyseTimed reads the recording at, so
 * both need the same plan. analyseTimed checks length and clipping, deconvolves both references at
 * nominal positions, derives the clock step from where they arrive, re-reads each sweep resampled
 * onto the nominal clock, then reports the measured sweep's arrival relative to the reference, the
 * SNR against the leading silence and the windowed response.
 */
#include "audio/core/timedsweep.h"

#include <cmath>

#include "audio/core/interpolation.h"

namespace korv::audio {

namespace {

int frames(double seconds, double rate)
{
    return static_cast<int>(std::lround(seconds * rate));
}

// The impulse of the sweep that starts at `start`, the recording read every `step` of its
// own samples; index `lead` is the sweep's start.
std::vector<double> impulseAt(const std::vector<double> &recording, const InverseFilter &inverse, double start,
                              double step, int length, int lead)
{
    // length samples of the recording are read from start, every step of its own samples, before
    // deconvolution.
    const std::vector<double> part = resampled(recording, start, step, static_cast<size_t>(length));
    // The result holds lead samples of negative delay, then length samples.
    return inverse.deconvolve(part, lead, lead + length);
}

std::vector<double> plainPart(const std::vector<double> &recording, int start, int length)
{
    // Samples outside the recording read as zero.
    std::vector<double> part(static_cast<size_t>(std::max(length, 0)), 0.0);
    for (int i = 0; i < length; ++i) {
        const long long at = static_cast<long long>(start) + i;
        if (at >= 0 && at < static_cast<long long>(recording.size()))
            part[static_cast<size_t>(i)] = recording[static_cast<size_t>(at)];
    }
    return part;
}

std::vector<double> plainImpulse(const std::vector<double> &recording, const InverseFilter &inverse, int start,
                                 int length)
{
    // No lead: the full circular result of fftSize samples.
    return inverse.deconvolve(plainPart(recording, start, length));
}

}  // namespace

TimedLayout timedLayout(const TimedPlan &plan)
{
    TimedLayout l;
    const double fs = plan.sampleRate;
    const int reference = clampedSweepLength(plan.referenceLength);
    const int sweep = clampedSweepLength(plan.sweepLength);
    l.gap = frames(plan.gapSeconds, fs);
    l.referenceA = frames(plan.silenceSeconds, fs);
    // Example at 48 kHz with 1 s of silence, 0.5 s gaps and lengths 65536 and 262144: referenceA
    // 48000, measured 137536, referenceB 423680.
    l.measured = l.referenceA + reference + l.gap;
    l.referenceB = l.measured + sweep + l.gap;
    l.total = l.referenceB + reference + frames(plan.tailSeconds, fs);
    // Each point lies at the middle of the gap before its sweep.
    l.toMeasured = l.measured - l.gap / 2;
    l.toReference = l.referenceB - l.gap / 2;
    return l;
}

std::vector<float> timedSignal(const TimedPlan &plan)
{
    const TimedLayout l = timedLayout(plan);
    std::vector<float> out(static_cast<size_t>(l.total), 0.0f);
    // -6 dB gives an amplitude of about 0.501.
    const double amplitude = std::pow(10.0, plan.levelDb / 20);
    // put writes from `at` onward; the layout leaves room for each sweep.
    const auto put = [&out](int at, const std::vector<double> &x) {
        for (size_t i = 0; i < x.size(); ++i)
            out[static_cast<size_t>(at) + i] = static_cast<float>(x[i]);
    };
    SweepShape reference{clampedSweepLength(plan.referenceLength), plan.sampleRate, kSweepLowHz, kSweepHighHz,
                         amplitude};
    SweepShape measured = reference;
    measured.length = clampedSweepLength(plan.sweepLength);
    const std::vector<double> ref = logSweep(reference);
    put(l.referenceA, ref);
    put(l.measured, logSweep(measured));
    put(l.referenceB, ref);
    return out;
}

TimedResult analyseTimed(const std::vector<float> &recordingIn, const TimedPlan &plan, const WindowOptions &window)
{
    TimedResult r;
    const TimedLayout l = timedLayout(plan);
    if (static_cast<int>(recordingIn.size()) < l.total) {
        r.error = TimedError::ShortRecording;
        return r;
    }
    const std::vector<double> recording(recordingIn.begin(), recordingIn.end());
    r.peakDbfs = peakDbfs(recording);
    // Clipping is rejected before any deconvolution.
    if (r.peakDbfs >= kClippingDbfs) {
        r.error = TimedError::Clipping;
        return r;
    }
    const double fs = plan.sampleRate;
    const double amplitude = std::pow(10.0, plan.levelDb / 20);
    const SweepShape referenceShape{clampedSweepLength(plan.referenceLength), fs, kSweepLowHz, kSweepHighHz, amplitude};
    SweepShape measuredShape = referenceShape;
    measuredShape.length = clampedSweepLength(plan.sweepLength);
    // Each span adds the gap after its sweep, so the response's tail fits in the circular window.
    const int referenceSpan = referenceShape.length + l.gap;
    const int measuredSpan = measuredShape.length + l.gap;
    const InverseFilter referenceInverse(referenceShape, referenceSpan);
    const InverseFilter measuredInverse(measuredShape, measuredSpan);

    // The impulse must arrive within the gap after its sweep's start.
    const std::vector<double> rawA = plainImpulse(recording, referenceInverse, l.referenceA, referenceSpan);
    const std::vector<double> rawB = plainImpulse(recording, referenceInverse, l.referenceB, referenceSpan);
    // The arrival is searched only over the first gap samples.
    const Arrival a = arrivalOf(rawA, fs, 0, l.gap);
    const Arrival b = arrivalOf(rawB, fs, 0, l.gap);
    if (!a.standsOut() || !b.standsOut()) {
        r.error = TimedError::NoImpulse;
        return r;
    }
    // The ratio of the references' distance in the recording to their nominal distance: 375680
    // nominal samples with b landing 37.568 samples later than a give step 1.0001, 100 ppm.
    const double step = (l.referenceB + b.sample - l.referenceA - a.sample) / (l.referenceB - l.referenceA);
    r.driftPpm = (step - 1) * 1e6;

    const int lead = static_cast<int>(std::lround(kImpulseLeadSeconds * fs));
    r.lead = lead;
    // Nominal positions times step give positions on the recording's clock; the later arrival
    // searches start at lead, where delay 0 lies.
    const std::vector<double> reference =
        impulseAt(recording, referenceInverse, l.referenceA * step, step, referenceSpan, lead);
    r.impulse = impulseAt(recording, measuredInverse, l.measured * step, step, measuredSpan, lead);
    r.referenceArrival = arrivalOf(reference, fs, lead, lead + l.gap);
    r.arrival = arrivalOf(r.impulse, fs, lead, lead + l.gap);
    if (!r.referenceArrival.standsOut() || !r.arrival.standsOut()) {
        r.error = TimedError::NoImpulse;
        return r;
    }
    // Both arrivals are measured from their own sweep's start, so the difference is the extra
    // delay: 96 samples at 48 kHz give 2 ms.
    r.arrivalMs = (r.arrival.sample - r.referenceArrival.sample) / fs * 1000;

    const int noiseFrames = l.referenceA;
    // The measured sweep's start in the recording: its nominal position plus the arrival delay
    // (arrival minus lead), mapped by step.
    const int sweepStart = static_cast<int>(std::lround((l.measured + r.arrival.sample - lead) * step));
    // The leading silence serves as the noise, over the sweep's band.
    r.snrDb = snrDb(plainPart(recording, sweepStart, measuredShape.length), plainPart(recording, 0, noiseFrames), fs,
                    kSweepLowHz, kSweepHighHz);

    const std::vector<double> hz = gridBelowNyquist(fs);
    WindowOptions around = window;
    // The window's origin is the reference's arrival, so the phase is relative to the reference
    // timing.
    around.origin = r.referenceArrival.sample;
    r.response = measurementOf(hz, windowedResponse(r.impulse, fs, hz, around));
    return r;
}

}  // namespace korv::audio
