#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace korv::audio {

// Thin wrappers over FFTW (double precision). FFTW's planner is not thread-safe, so plans
// are made and destroyed under one lock; executing them runs unlocked.

// The spectrum of x zero-padded (or cut) to size: bins 0..size/2.
std::vector<std::complex<double>> realFft(const std::vector<double> &x, size_t size);
// The real signal of length size whose spectrum holds bins 0..size/2; scaled by 1/size,
// so that inverseRealFft(realFft(x, n), n) gives x back.
std::vector<double> inverseRealFft(const std::vector<std::complex<double>> &bins, size_t size);

// The envelope of x: the magnitude of its analytic signal, whose spectrum is the positive
// frequencies doubled and the negative ones removed (the FFT Hilbert transform). With
// upsample > 1 the analytic signal's spectrum is zero-padded, which reads the envelope
// `upsample` times a sample, band-limited (x taken as one period of a periodic signal).
std::vector<double> envelope(const std::vector<double> &x, int upsample = 1);

// The smallest size at least n of the form 2^a or 3 * 2^a, where FFTW is fastest.
size_t fftSizeFor(size_t n);

}  // namespace korv::audio
