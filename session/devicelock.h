#pragma once

#include <memory>

#include <QString>

#include "device/link.h"

class QLockFile;

namespace korv {

// One program at a time on the processor: two programs writing frames to it would
// interleave them. The window and korvctl take this lock, a file in the user's
// runtime folder, while they talk to the processor.
class DeviceLock : public DeviceGate {
public:
    // The lock file in the user's runtime folder; tests pass a path of their own.
    explicit DeviceLock(const QString &path = defaultPath());
    ~DeviceLock() override;
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    static QString defaultPath();

    // Takes the lock unless another program holds it; true while this one holds it.
    bool acquire() override;
    void release() override;
    bool held() const { return held_; }
    // Who holds the lock, in plain words, with what to do about it.
    QString holderText() const;

private:
    std::unique_ptr<QLockFile> file_;
    bool held_ = false;
};

}  // namespace korv
