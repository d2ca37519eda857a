#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "dsp/biquad.h"
#include "audio/core/audiointerface.h"
#include "model/parameterimage.h"

namespace korv::audio {

// The simulated processor's image at a time (seconds on the line out's clock since the
// stream started): the car reads it every 10 ms, so outputs can be switched mid-stream.
using ImageAt = std::function<ParameterImage(double seconds)>;

// A car behind the audio interface, for the demo and the tests. The PC's mono signal on
// both line-out channels reaches the processor's inputs 1-4 whatever its input source;
// each output sums the inputs routed to it and goes through the processor's settings
// (bands, crossovers, volume, master volume, mute, polarity, delay at 0.03 ms a step, as
// biquads at 48 kHz in the time domain), then its speaker and the cabin:
//
//   output   speaker                          distance  its own response
//   CH1 FL   door, full range                 0.95 m    +8 dB at 180 Hz (Q 4), +5 dB at 2.8 kHz (Q 2)
//   CH2 FR   door, full range                 1.45 m    +8 dB at 180 Hz (Q 4), +5 dB at 2.8 kHz (Q 2)
//   CH3 RL   rear deck                        1.75 m    -10 dB at 320 Hz (Q 5), -3 dB level
//   CH4 RR   rear deck                        2.05 m    -10 dB at 320 Hz (Q 5), -3 dB level
//   CH5 CEN  dash centre                      1.10 m    +6 dB at 1 kHz (Q 3), -2 dB level
//   CH6 SUB  subwoofer, wired inverted        2.20 m    band 25-200 Hz (2nd-order high- and low-pass), +4 dB level
//
// CH1-CH5 are full range: 2nd-order high-pass at 60 Hz and low-pass at 16 kHz, -4 dB high
// shelf at 8 kHz; the cabin adds a +9 dB low shelf at 70 Hz to every speaker and -15 dB
// overall (no loss with distance). Sound travels at 343 m/s; each distance is a fractional
// delay by windowed sinc. The microphone hears the sum with white noise at -75 dBFS, its
// clock runs 80 ppm fast against the line out's (the sum is read at its sample times by the
// same windowed sinc), and each stream starts with a random latency of 5-50 ms.
class VirtualCar : public AudioInterface {
public:
    static constexpr double kSampleRate = 48000;
    static constexpr double kClockPpm = 80;
    static constexpr double kNoiseDbfs = -75;
    static constexpr double kSpeedOfSound = 343;
    static constexpr double kMinLatencyMs = 5;
    static constexpr double kMaxLatencyMs = 50;
    static constexpr char kInputId[] = "virtual-car-microphone";
    static constexpr char kOutputId[] = "virtual-car-line-out";

    // seed drives the latencies and the noise, so that a test repeats exactly.
    explicit VirtualCar(ImageAt image, uint64_t seed = std::random_device{}());

    void setImageSource(ImageAt image) { image_ = std::move(image); }

    std::vector<AudioDevice> devices() override;
    StreamResult playAndRecord(const StreamRequest &request, const std::atomic<bool> *cancel = nullptr) override;

    // Faults for tests: no devices at all; the devices gone after this many recorded frames.
    void setPresent(bool present) { present_ = present; }
    void setUnplugAfter(int frames) { unplugAfter_ = frames; }

    // The latency the last stream started with.
    double lastLatencyMs() const { return lastLatencyMs_; }

    // Output ch's speaker and the cabin: sections, overall level and polarity, distance.
    static std::vector<dsp::Biquad> speakerSections(int ch);
    static double speakerGain(int ch);  // linear, negative for inverted wiring
    static double distanceM(int ch);

private:
    ImageAt image_;
    std::mt19937_64 random_;
    bool present_ = true;
    int unplugAfter_ = -1;
    double lastLatencyMs_ = 0;
};

}  // namespace korv::audio
