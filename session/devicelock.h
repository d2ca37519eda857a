#pragma once

#include <memory>

#include <QString>

#include "device/link.h"

class QLockFile;

namespace korv {

// One program at a time on the processor: two programs writing frames to it would
// interleave them. The window and korvctl take this lock, a file in the user's
// lock folder, while they talk to the processor.
class DeviceLock : public DeviceGate {
public:
    // Where a lock lives. An empty path means no lock can be taken here, and problem says why.
    struct Place {
        QString path;
        QString problem;
    };
    // The lock file fileName in the user's lock folder (folder()).
    static Place place(const QString &fileName = QStringLiteral("korvelonia-processor.lock"));

    // The folder of the locks, the same for the window and for korvctl in any session of the
    // user (desktop, SSH, a root shell): $XDG_RUNTIME_DIR when it is this user's, else
    // /run/user/<uid> when it exists, else a private /tmp/korvelonia-<uid> (made with mode
    // 0700; one that is not this user's folder is refused). Empty, with the reason in problem,
    // when none can be used. Nothing is printed.
    static QString folder(QString *problem = nullptr);
    // The same choice among folders of the caller's (tests).
    static QString folder(const QString &runtimeDir, const QString &runUserDir, const QString &tmpDir,
                          QString *problem);

    explicit DeviceLock(const Place &where = place());
    // A lock file of the caller's (tests, a second lock beside the first).
    explicit DeviceLock(const QString &path) : DeviceLock(Place{path, {}}) {}
    ~DeviceLock() override;
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    // Takes the lock unless another program holds it; true while this one holds it. Where no
    // lock can be taken (problem()), there is nothing to wait for and it is always given.
    bool acquire() override;
    void release() override;
    bool held() const { return held_; }
    // Why no lock can be taken, for the front end to say once; empty when one can.
    QString problem() const { return problem_; }
    // Who holds the lock, in plain words, with what to do about it.
    QString holderText() const;

private:
    std::unique_ptr<QLockFile> file_;
    QString problem_;
    bool held_ = false;
};

}  // namespace korv
