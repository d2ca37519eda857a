/*
 * Simulates a car behind the audio interface: each processor output filters the line-out signal
 * with the settings read from the image every 480 frames, then through its speaker and cabin
 * sections. Each output is delayed by the stream's latency, the sound's flight and its own delay,
 * and read at the microphone's faster sample times. The outputs are summed with Gaussian noise and
 * clamped to full scale. The file-local biquad builders feed both the processor's sections and the
 * fixed speaker table, and one `std::mt19937_64` drives both the latency and the noise, so a seed
 * repeats a stream exactly.
 */
#include "audio/sim/virtualcar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/core/response.h"
#include "audio/core/interpolation.h"
#include "dsp/output.h"

namespace korv::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBlockFrames = 480;  // the image is read every 10 ms
// At 48 kHz one step is 1.44 samples, so a delay code of 100 becomes 144 samples.
constexpr double kDelayStepSeconds = 0.03e-3;
// 1/sqrt(2): two cascaded sections at this Q give the 2nd-order Butterworth shape with -3 dB at
// the corner.
constexpr double kButterworthQ = 0.7071067811865476;
// With S = 1 the term (A + 1/A)(1/S - 1) is zero, so shelfAlpha reduces to sin(w0) / sqrt(2)
// whatever the gain.
constexpr double kShelfSlope = 1;

// One resonance of a speaker, built as a peaking section: centre frequency, gain in dB and Q.
struct Peak {
    double hz;
    double db;
    double q;
};

struct Speaker {
    double distance;
    std::vector<Peak> peaks;
    double levelDb;
    bool fullRange;  // else the subwoofer's 25-200 Hz band
    bool inverted;
};

// Indexed by output channel; the entries follow the header's table, with the subwoofer alone
// band-limited and inverted.
const std::array<Speaker, kChannels> &speakers()
{
    static const std::array<Speaker, kChannels> table = {{
        {0.95, {{180, 8, 4}, {2800, 5, 2}}, 0, true, false},
        {1.45, {{180, 8, 4}, {2800, 5, 2}}, 0, true, false},
        {1.75, {{320, -10, 5}}, -3, true, false},
        {2.05, {{320, -10, 5}}, -3, true, false},
        {1.10, {{1000, 6, 3}}, -2, true, false},
        {2.20, {}, 4, false, true},
    }};
    return table;
}

constexpr double kCabinShelfHz = 70;
constexpr double kCabinShelfDb = 9;
constexpr double kCabinDb = -15;

// RBJ audio-EQ cookbook, w0 = 2 pi f0 / fs, alpha = sin(w0) / (2 Q), A = 10^(G / 40);
// every section is normalised by its a0.
dsp::Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // The cascade below assumes a0 = 1, so every coefficient, the feedback pair included, is
    // divided by it here.
    dsp::Biquad b;
    b.b0 = b0 / a0;
    b.b1 = b1 / a0;
    b.b2 = b2 / a0;
    b.a1 = a1 / a0;
    b.a2 = a2 / a0;
    return b;
}

// LPF: b = ((1 - cos w0) / 2, 1 - cos w0, (1 - cos w0) / 2), a = (1 + alpha, -2 cos w0, 1 - alpha).
dsp::Biquad lowPass(double hz, double q)
{
    // For 16 kHz at 48 kHz, w0 = 2 pi / 3 and cos w0 = -0.5.
    const double w0 = 2 * kPi * hz / VirtualCar::kSampleRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * q);
    return normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// HPF: b = ((1 + cos w0) / 2, -(1 + cos w0), (1 + cos w0) / 2), a as the LPF's.
dsp::Biquad highPass(double hz, double q)
{
    const double w0 = 2 * kPi * hz / VirtualCar::kSampleRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * q);
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// Shelves with slope S: alpha = sin(w0) / 2 * sqrt((A + 1 / A)(1 / S - 1) + 2).
double shelfAlpha(double w0, double a)
{
    return std::sin(w0) / 2 * std::sqrt((a + 1 / a) * (1 / kShelfSlope - 1) + 2);
}

// lowShelf: b0 = A((A+1) - (A-1)cos w0 + 2 sqrt(A) alpha), b1 = 2A((A-1) - (A+1)cos w0),
// b2 = A((A+1) - (A-1)cos w0 - 2 sqrt(A) alpha), a0 = (A+1) + (A-1)cos w0 + 2 sqrt(A) alpha,
// a1 = -2((A-1) + (A+1)cos w0), a2 = (A+1) + (A-1)cos w0 - 2 sqrt(A) alpha.
dsp::Biquad lowShelf(double hz, double db)
{
    // A is the square root of the linear gain: +9 dB gives A = 10^0.225, about 1.68.
    const double a = std::pow(10.0, db / 40);
    const double w0 = 2 * kPi * hz / VirtualCar::kSampleRate;
    const double c = std::cos(w0);
    const double k = 2 * std::sqrt(a) * shelfAlpha(w0, a);
    return normalised(a * ((a + 1) - (a - 1) * c + k), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - k),
                      (a + 1) + (a - 1) * c + k, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - k);
}

// highShelf: b0 = A((A+1) + (A-1)cos w0 + 2 sqrt(A) alpha), b1 = -2A((A-1) + (A+1)cos w0),
// b2 = A((A+1) + (A-1)cos w0 - 2 sqrt(A) alpha), a0 = (A+1) - (A-1)cos w0 + 2 sqrt(A) alpha,
// a1 = 2((A-1) - (A+1)cos w0), a2 = (A+1) - (A-1)cos w0 - 2 sqrt(A) alpha.
dsp::Biquad highShelf(double hz, double db)
{
    const double a = std::pow(10.0, db / 40);
    const double w0 = 2 * kPi * hz / VirtualCar::kSampleRate;
    const double c = std::cos(w0);
    const double k = 2 * std::sqrt(a) * shelfAlpha(w0, a);
    return normalised(a * ((a + 1) + (a - 1) * c + k), -2 * a * ((a - 1) + (a + 1) * c),
                      a * ((a + 1) + (a - 1) * c - k), (a + 1) - (a - 1) * c + k, 2 * ((a - 1) - (a + 1) * c),
                      (a + 1) - (a - 1) * c - k);
}

// peakingEQ: b = (1 + alpha A, -2 cos w0, 1 - alpha A), a = (1 + alpha / A, -2 cos w0, 1 - alpha / A).
dsp::Biquad peaking(double hz, double db, double q)
{
    const double a = std::pow(10.0, db / 40);
    const double w0 = 2 * kPi * hz / VirtualCar::kSampleRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * q);
    return normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

// Direct form II transposed, one state pair per section.
struct Cascade {
    std::vector<dsp::Biquad> sections;
    std::vector<std::array<double, 2>> state;

    void set(std::vector<dsp::Biquad> s)
    {
        // The history is cleared only when the section count changes; new coefficients of the same
        // count keep it, so a mid-stream change does not restart the filters.
        if (s.size() != sections.size())
            state.assign(s.size(), {0, 0});
        sections = std::move(s);
    }

    double run(double x)
    {
        for (size_t i = 0; i < sections.size(); ++i) {
            const dsp::Biquad &b = sections[i];
            std::array<double, 2> &z = state[i];
            const double y = b.b0 * x + z[0];
            z[0] = b.b1 * x - b.a1 * y + z[1];
            z[1] = b.b2 * x - b.a2 * y;
            x = y;
        }
        return x;
    }
};

// Tenths of a dB above -60: code 600 is 0 dB and code 0 is -60 dB.
double volumeDb(uint16_t code)
{
    return code / 10.0 - 60;
}

// What output ch of the processor does with the line-out signal at one moment.
struct OutputSetting {
    std::vector<dsp::Biquad> sections;
    double gain = 0;          // routed inputs, volumes, polarity; 0 when muted or fed nothing
    double delaySamples = 0;  // the output's delay
};

// The gain counts the matrix rows with a non-zero entry in column ch, not their values. With two
// routed inputs, a channel volume of 600 and a total of 540 it is 2 x 10^(-6/20), about 1.0.
OutputSetting settingOf(const ParameterImage &image, int ch)
{
    OutputSetting s;
    int routed = 0;
    for (int row = 0; row < kMatrixRows; ++row)
        routed += image.matrix(row, ch) != 0 ? 1 : 0;
    s.delaySamples = image.chDelay(ch) * kDelayStepSeconds * VirtualCar::kSampleRate;
    s.sections = dsp::outputSections(image, ch, dsp::playedParts(image, ch));
    // Muted or fed by no input, the gain stays 0 while the sections and the delay are still set.
    if (image.chMute(ch) == 0 && routed > 0)
        s.gain = routed * std::pow(10.0, (volumeDb(image.chVol(ch)) + volumeDb(image.totalVol())) / 20) *
                 (image.chPhase(ch) != 0 ? -1 : 1);
    return s;
}

// Exact comparison, so a block whose image leaves the sections alone skips set().
bool sameSections(const std::vector<dsp::Biquad> &a, const std::vector<dsp::Biquad> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].b0 != b[i].b0 || a[i].b1 != b[i].b1 || a[i].b2 != b[i].b2 || a[i].a1 != b[i].a1 || a[i].a2 != b[i].a2)
            return false;
    return true;
}

}  // namespace

VirtualCar::VirtualCar(ImageAt image, uint64_t seed) : image_(std::move(image)), random_(seed) {}

// Full range: 60 Hz high-pass, 16 kHz low-pass and an 8 kHz shelf; the subwoofer gets a 25-200 Hz
// band instead. The speaker's peaks and the cabin's low shelf follow.
std::vector<dsp::Biquad> VirtualCar::speakerSections(int ch)
{
    const Speaker &s = speakers()[static_cast<size_t>(ch)];
    std::vector<dsp::Biquad> out;
    if (s.fullRange) {
        out.push_back(highPass(60, kButterworthQ));
        out.push_back(lowPass(16000, kButterworthQ));
        out.push_back(highShelf(8000, -4));
    } else {
        out.push_back(highPass(25, kButterworthQ));
        out.push_back(lowPass(200, kButterworthQ));
    }
    for (const Peak &p : s.peaks)
        out.push_back(peaking(p.hz, p.db, p.q));
    out.push_back(lowShelf(kCabinShelfHz, kCabinShelfDb));
    return out;
}

// For the subwoofer, +4 - 15 = -11 dB gives 0.282, negated for its wiring.
double VirtualCar::speakerGain(int ch)
{
    const Speaker &s = speakers()[static_cast<size_t>(ch)];
    return std::pow(10.0, (s.levelDb + kCabinDb) / 20) * (s.inverted ? -1 : 1);
}

double VirtualCar::distanceM(int ch)
{
    return speakers()[static_cast<size_t>(ch)].distance;
}

std::vector<AudioDevice> VirtualCar::devices()
{
    // With the car unplugged no device is listed, and playAndRecord refuses any request.
    if (!present_)
        return {};
    return {
        {QLatin1String(kInputId), QStringLiteral("Virtual car microphone"), 1, 0, kSampleRate},
        {QLatin1String(kOutputId), QStringLiteral("Virtual car line out"), 0, 2, kSampleRate},
    };
}

StreamResult VirtualCar::playAndRecord(const StreamRequest &request, const std::atomic<bool> *cancel)
{
    StreamResult result;
    // An empty id selects the virtual device.
    const bool inputKnown = request.input.isEmpty() || request.input == QLatin1String(kInputId);
    const bool outputKnown = request.output.isEmpty() || request.output == QLatin1String(kOutputId);
    if (!present_ || !inputKnown || !outputKnown) {
        result.error = AudioError::NoDevice;
        result.message = QStringLiteral("No such audio device");
        return result;
    }
    if (request.sampleRate != kSampleRate) {
        result.error = AudioError::RateRefused;
        result.message = QStringLiteral("The virtual car runs at %1 Hz only").arg(kSampleRate);
        return result;
    }
    // A negative request records nothing rather than failing.
    const int recordFrames = std::max(request.recordFrames, 0);
    std::uniform_real_distribution<double> latencyMs(kMinLatencyMs, kMaxLatencyMs);
    // Drawn from the same generator as the noise, so each stream of one car starts with a new
    // latency.
    lastLatencyMs_ = latencyMs(random_);
    const double latency = lastLatencyMs_ / 1000 * kSampleRate;
    const double clock = 1 + kClockPpm * 1e-6;

    // The line out's signal through each output, on the line out's clock, for as long as
    // the microphone can hear it.
    const int lineFrames = static_cast<int>(std::ceil(recordFrames / clock)) + SincInterpolator::kHalfTaps + 1;
    // Line frames cover the last microphone sample's time plus the interpolator's right-hand taps.
    // For 48000 recorded frames, 48000 / 1.00008 rounds up to 47997, giving 101 blocks of 480
    // frames.
    const int blocks = (lineFrames + kBlockFrames - 1) / kBlockFrames;
    std::vector<ParameterImage> images;
    images.reserve(static_cast<size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
        // Cancellation is checked only while the images are fetched, once per block.
        if (cancel != nullptr && cancel->load()) {
            result.error = AudioError::Cancelled;
            result.message = QStringLiteral("Cancelled");
            return result;
        }
        // The block's start in seconds: block b is read at b x 10 ms. Without a source every block
        // gets a default image.
        images.push_back(image_ ? image_(b * kBlockFrames / kSampleRate) : ParameterImage());
    }

    static const SincInterpolator interpolator;
    std::vector<double> mic(static_cast<size_t>(recordFrames), 0.0);
    for (int ch = 0; ch < kChannels; ++ch) {
        std::vector<double> out(static_cast<size_t>(lineFrames), 0.0);
        std::vector<double> delays(static_cast<size_t>(blocks), 0.0);
        Cascade processor;
        bool sounds = false;
        // Coefficients and gain change only at block boundaries, so a switched output starts at
        // the next 10 ms mark.
        for (int b = 0; b < blocks; ++b) {
            OutputSetting s = settingOf(images[static_cast<size_t>(b)], ch);
            if (!sameSections(s.sections, processor.sections))
                processor.set(std::move(s.sections));
            delays[static_cast<size_t>(b)] = s.delaySamples;
            sounds = sounds || s.gain != 0;
            const int end = std::min(lineFrames, (b + 1) * kBlockFrames);
            for (int n = b * kBlockFrames; n < end; ++n) {
                // Past the end of the played signal the filters are fed zeros, so their tails
                // still ring out.
                const double x = n < static_cast<int>(request.play.size()) ? request.play[static_cast<size_t>(n)] : 0.0;
                out[static_cast<size_t>(n)] = processor.run(x) * s.gain;
            }
        }
        // An output that was silent in every block adds nothing and skips its speaker's filtering.
        if (!sounds)
            continue;
        Cascade speaker;
        speaker.set(speakerSections(ch));
        const double gain = speakerGain(ch);
        for (double &v : out)
            v = speaker.run(v) * gain;
        // Flight in samples: 0.95 m / 343 m/s x 48000 is about 132.9 for CH1.
        const double flight = distanceM(ch) / kSpeedOfSound * kSampleRate;
        for (int k = 0; k < recordFrames; ++k) {
            // Microphone frame k is line-out time k / clock; the latency and the flight are taken
            // off to find what the output was sending.
            const double atSpeaker = k / clock - latency - flight;
            // Times before the first block or past the last use the nearest block's delay.
            const int block = std::clamp(static_cast<int>(std::floor(atSpeaker / kBlockFrames)), 0, blocks - 1);
            mic[static_cast<size_t>(k)] += interpolator.at(out, atSpeaker - delays[static_cast<size_t>(block)]);
        }
    }

    // Sigma of -75 dBFS, about 1.78e-4 in full-scale units.
    std::normal_distribution<double> noise(0, std::pow(10.0, kNoiseDbfs / 20));
    result.recording.resize(static_cast<size_t>(recordFrames));
    // Clamped to ±1, as the input of a real interface would clip.
    for (int k = 0; k < recordFrames; ++k)
        result.recording[static_cast<size_t>(k)] =
            static_cast<float>(std::clamp(mic[static_cast<size_t>(k)] + noise(random_), -1.0, 1.0));
    // The frames before the unplugging are kept and returned along with the error; 0 returns an
    // empty recording.
    if (unplugAfter_ >= 0 && unplugAfter_ < recordFrames) {
        result.recording.resize(static_cast<size_t>(unplugAfter_));
        result.error = AudioError::Unplugged;
        result.message = QStringLiteral("The audio device was unplugged");
    }
    return result;
}

}  // namespace korv::audio
