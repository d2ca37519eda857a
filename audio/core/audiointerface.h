#pragma once

#include <QString>

#include <atomic>
#include <vector>

namespace korv::audio {

struct AudioDevice {
    QString id;    // what a stream request names
    QString name;  // for people
    int inputChannels = 0;
    int outputChannels = 0;
    double defaultSampleRate = 0;
};

enum class AudioError {
    None,
    NoDevice,     // no such device, or none at all
    Unplugged,    // the device went away while the stream ran
    RateRefused,  // the device does not run at the requested rate
    Cancelled,    // the caller's cancel flag was raised
    Failed,       // anything else the backend reports (its message says what)
};

// One full-duplex stream: the mono signal is played on both channels of the output (the
// line out wired into the processor's inputs) while the input (the microphone, mono)
// records; recording starts with the stream, so it holds the output's latency too.
struct StreamRequest {
    QString input;   // device id; empty for the default
    QString output;  // device id; empty for the default
    double sampleRate = 48000;
    std::vector<float> play;
    int recordFrames = 0;  // at least play.size() plus the tail to catch
};

struct StreamResult {
    AudioError error = AudioError::None;
    QString message;  // for people, when error is set
    std::vector<float> recording;
    bool ok() const { return error == AudioError::None; }
};

// The sound system behind the measurements: PortAudio for real devices, the virtual car
// for the demo and the tests.
class AudioInterface {
public:
    virtual ~AudioInterface() = default;
    virtual std::vector<AudioDevice> devices() = 0;
    // Blocks until the stream has recorded request.recordFrames frames, failed, or cancel
    // (when given) became true.
    virtual StreamResult playAndRecord(const StreamRequest &request, const std::atomic<bool> *cancel = nullptr) = 0;
};

}  // namespace korv::audio
