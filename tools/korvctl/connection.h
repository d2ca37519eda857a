#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QThread>

#include "device/transport.h"
#include "session/devicelock.h"
#include "session/session.h"

namespace korv {
class SimulatedProcessor;
}

namespace korv::ctl {

// Options of the whole run, shared by every command of a batch.
struct Options {
    bool json = false;
    int timeoutMs = 5000;
    bool demo = false;
    std::string demoImage;
    std::string demoState;
    std::string demoDeviceName;
    bool demoAbsent = false;
    int demoUnplugAfter = -1;
    int demoFrameDelayMs = 0;
    std::string batchFile;
};

// Passes every report through and tells a listener about each write (progress by frame).
class CountingTransport : public Transport {
public:
    explicit CountingTransport(Transport &inner) : inner_(inner) {}
    bool present(uint16_t vendorId, uint16_t productId) override { return inner_.present(vendorId, productId); }
    bool open(uint16_t vendorId, uint16_t productId) override { return inner_.open(vendorId, productId); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    int write(const uint8_t *report65) override
    {
        if (delayMs > 0)
            QThread::msleep(static_cast<unsigned long>(delayMs));
        const int n = inner_.write(report65);
        if (onWrite)
            onWrite();
        return n;
    }
    int getFeatureReport(uint8_t *buf65) override { return inner_.getFeatureReport(buf65); }
    std::function<void()> onWrite;
    int delayMs = 0;  // a slower processor, so a transfer can be watched and stopped

private:
    Transport &inner_;
};

// The processor the tool talks to: the first one found over USB, or the simulated one
// with --demo. Holds the one-program lock while connected.
class Connection {
public:
    explicit Connection(const Options &options);
    ~Connection();

    // Loads the demo's files; false (with the reason) when one cannot be read.
    bool prepare(QString *error);
    // Takes the lock, connects and reads everything back. Returns kDone or kNoProcessor.
    int open(QString *error);
    bool isOpen() const { return open_; }
    Session &session() { return *session_; }
    CountingTransport &transport() { return counting_; }
    // Keeps the simulated processor's memory for the next run (--demo-state).
    bool saveDemoState(QString *error);
    // After a scene recall or a scene upload: reads what the processor holds now.
    bool readBackAgain();

private:
    const Options &options_;
    std::unique_ptr<Transport> device_;
    SimulatedProcessor *sim_ = nullptr;
    CountingTransport counting_;
    // The link's problems are kept, not shown: the tool says what went wrong in its own words.
    std::optional<LinkProblem> problem_;
    DeviceLock lock_;
    std::unique_ptr<Session> session_;
    bool open_ = false;
};

}  // namespace korv::ctl
