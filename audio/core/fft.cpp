/*
 * Wraps FFTW for a real forward transform, its inverse, a transform size choice and a Hilbert
 * envelope. Each call allocates its own aligned buffers and makes a one-shot FFTW_ESTIMATE plan.
 * Creating and destroying plans are serialised through one shared mutex, while fftw_execute runs
 * outside it. Buffer and Plan release their FFTW resources when they leave scope.
 */
#include "audio/core/fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>

namespace korv::audio {

namespace {

std::mutex &plannerLock()
{
    static std::mutex lock;
    return lock;
}

// FFTW's buffers, aligned for its SIMD code, freed on scope exit.
template <typename T> struct Buffer {
    // A size of 0 still allocates one element.
    explicit Buffer(size_t n) : data(static_cast<T *>(fftw_malloc(sizeof(T) * std::max<size_t>(n, 1)))) {}
    ~Buffer() { fftw_free(data); }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    T *data;
};

struct Plan {
    explicit Plan(fftw_plan p) : plan(p) {}
    ~Plan()
    {
        // Destroying a plan takes the same lock as creating one.
        std::lock_guard<std::mutex> guard(plannerLock());
        fftw_destroy_plan(plan);
    }
    Plan(const Plan &) = delete;
    Plan &operator=(const Plan &) = delete;
    fftw_plan plan;
};

}  // namespace

// The smallest power of two at or above n, or three quarters of it when that is enough: 700 gives
// 768, 1000 gives 1024, 3 gives 3, and 0 or 1 give 1.
size_t fftSizeFor(size_t n)
{
    size_t p = 1;
    while (p < n)
        p *= 2;
    // 3 * 2^(a-2) lies between 2^(a-1) and 2^a.
    if (p >= 4 && p / 4 * 3 >= n)
        return p / 4 * 3;
    return p;
}

std::vector<std::complex<double>> realFft(const std::vector<double> &x, size_t size)
{
    if (size == 0)
        return {};
    Buffer<double> in(size);
    Buffer<fftw_complex> out(size / 2 + 1);
    std::unique_ptr<Plan> plan;
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        // FFTW_ESTIMATE does not touch the arrays while planning, so the input can be filled after
        // the plan is made.
        plan = std::make_unique<Plan>(
            fftw_plan_dft_r2c_1d(static_cast<int>(size), in.data, out.data, FFTW_ESTIMATE | FFTW_DESTROY_INPUT));
    }
    // Input longer than size is cut; shorter input is zero-padded.
    const size_t n = std::min(size, x.size());
    std::copy_n(x.begin(), n, in.data);
    std::fill(in.data + n, in.data + size, 0.0);
    fftw_execute(plan->plan);
    // size/2 + 1 bins, so a size of 8 gives 5 bins.
    std::vector<std::complex<double>> bins(size / 2 + 1);
    for (size_t k = 0; k < bins.size(); ++k)
        bins[k] = {out.data[k][0], out.data[k][1]};
    return bins;
}

std::vector<double> inverseRealFft(const std::vector<std::complex<double>> &bins, size_t size)
{
    if (size == 0)
        return {};
    Buffer<fftw_complex> in(size / 2 + 1);
    Buffer<double> out(size);
    std::unique_ptr<Plan> plan;
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        plan = std::make_unique<Plan>(
            fftw_plan_dft_c2r_1d(static_cast<int>(size), in.data, out.data, FFTW_ESTIMATE | FFTW_DESTROY_INPUT));
    }
    for (size_t k = 0; k < size / 2 + 1; ++k) {
        // Bins beyond those given count as zero.
        const std::complex<double> v = k < bins.size() ? bins[k] : 0.0;
        in.data[k][0] = v.real();
        in.data[k][1] = v.imag();
    }
    fftw_execute(plan->plan);
    std::vector<double> x(size);
    // FFTW does not normalise, so scaling by 1/size makes inverseRealFft(realFft(x, n), n) return
    // x.
    const double scale = 1.0 / static_cast<double>(size);
    for (size_t i = 0; i < size; ++i)
        x[i] = out.data[i] * scale;
    return x;
}

std::vector<double> envelope(const std::vector<double> &x, int upsample)
{
    const size_t n = x.size();
    const size_t size = n * static_cast<size_t>(std::max(upsample, 1));
    if (n == 0)
        return {};
    const std::vector<std::complex<double>> half = realFft(x, n);
    Buffer<fftw_complex> spectrum(size);
    Buffer<fftw_complex> analytic(size);
    std::unique_ptr<Plan> plan;
    {
        std::lock_guard<std::mutex> guard(plannerLock());
        plan = std::make_unique<Plan>(fftw_plan_dft_1d(static_cast<int>(size), spectrum.data, analytic.data,
                                                       FFTW_BACKWARD, FFTW_ESTIMATE | FFTW_DESTROY_INPUT));
    }
    // Negative frequencies and the bins above n stay zero; zero-padding the spectrum to size bins
    // is what upsamples the envelope.
    std::memset(spectrum.data, 0, sizeof(fftw_complex) * size);
    for (size_t k = 0; k < half.size(); ++k) {
        // DC and, for an even size, the Nyquist bin belong to both halves and stay single.
        const bool single = k == 0 || (n % 2 == 0 && k == n / 2);
        const double factor = single ? 1.0 : 2.0;
        spectrum.data[k][0] = half[k].real() * factor;
        spectrum.data[k][1] = half[k].imag() * factor;
    }
    fftw_execute(plan->plan);
    std::vector<double> env(size);
    // Scaling by 1/n, not 1/size, keeps amplitudes: a cosine of amplitude A has bins of A·n/2,
    // doubled to A·n, so its envelope is A.
    const double scale = 1.0 / static_cast<double>(n);
    for (size_t i = 0; i < size; ++i)
        env[i] = std::hypot(analytic.data[i][0], analytic.data[i][1]) * scale;
    return env;
}

}  // namespace korv::audio
