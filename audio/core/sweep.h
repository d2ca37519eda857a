#pragma once

#include <complex>
#include <vector>

namespace korv::audio {

constexpr double kSweepLowHz = 20;
constexpr double kSweepHighHz = 20000;
constexpr int kMinSweepLength = 1 << 16;
constexpr int kMaxSweepLength = 1 << 20;
constexpr int kDefaultSweepLength = 1 << 18;

struct SweepShape {
    int length = kDefaultSweepLength;  // samples, kMinSweepLength..kMaxSweepLength
    double sampleRate = 48000;
    double lowHz = kSweepLowHz;
    double highHz = kSweepHighHz;
    double amplitude = 1;  // peak, full scale 1
};

// The length clamped to kMinSweepLength..kMaxSweepLength.
int clampedSweepLength(int length);

// An exponential (log) sweep: x(t) = A sin(2 pi f1 T (e^(t/T) - 1)), T = L / ln(f2 / f1), so
// that every octave takes the same time. Its ends fade with half-Hann ramps: in over the
// first twelfth of an octave (about one period at 20 Hz for the default length), out over
// the last 24th, so that neither end clicks.
std::vector<double> logSweep(const SweepShape &shape);

// The seconds the sweep takes to reach hz from its start.
double sweepTimeAt(const SweepShape &shape, double hz);

// The sweep's inverse filter, kept as a spectrum: conj(X) / (|X|^2 + r) with r a millionth
// of the largest |X|^2 (so no bin is divided by almost nothing), times a band window that is
// 1 from f1 to f2 and falls with a half-Hann on the log axis to 0 an octave below f1 and at
// Nyquist above f2. Sweep times inverse is then real and positive: a zero-phase band-limited
// impulse, which leaves a delay where it is, to a small fraction of a sample.
class InverseFilter {
public:
    // For recordings of up to maxRecording samples.
    InverseFilter(const SweepShape &shape, int maxRecording);

    // The impulse response of the system that turned the sweep into the recording, by
    // circular deconvolution over fftSize() samples (the recording's length rounded up to
    // an FFT size: a recording that holds the whole response to the sweep is the circular
    // convolution of the two, so nothing wraps): index i is a delay of i samples, the last
    // samples are negative delays (harmonic distortion products of a log sweep come there,
    // before the linear response).
    std::vector<double> deconvolve(const std::vector<double> &recording) const;

    // The circular result read from `lead` samples before delay 0 on, for `length` samples:
    // the window around an impulse that arrives early needs what lies just before it.
    std::vector<double> deconvolve(const std::vector<double> &recording, int lead, int length) const;

    size_t fftSize() const { return size_; }
    const SweepShape &shape() const { return shape_; }

private:
    SweepShape shape_;
    size_t size_ = 0;
    std::vector<std::complex<double>> inverse_;
};

}  // namespace korv::audio
