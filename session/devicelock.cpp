#include "session/devicelock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace korv {

DeviceLock::DeviceLock(const QString &path) : file_(std::make_unique<QLockFile>(path))
{
    // A holder that died leaves its file behind; QLockFile sees that its process is gone.
    file_->setStaleLockTime(0);
}

DeviceLock::~DeviceLock()
{
    release();
}

QString DeviceLock::defaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + QStringLiteral("/korvelonia-processor.lock");
}

bool DeviceLock::acquire()
{
    if (!held_)
        held_ = file_->tryLock(0);
    return held_;
}

void DeviceLock::release()
{
    if (held_)
        file_->unlock();
    held_ = false;
}

QString DeviceLock::holderText() const
{
    qint64 pid = 0;
    QString host, app;
    if (!file_->getLockInfo(&pid, &host, &app))
        return QStringLiteral("another program is talking to the processor; wait until it is done");
    if (app.startsWith(QLatin1String("korvctl")))
        return QStringLiteral("korvctl (process %1) is talking to the processor; wait until it is done, or stop it")
            .arg(pid);
    return QStringLiteral("the Korvelonia window (process %1) is connected to the processor; close it or unplug "
                          "the processor from it first")
        .arg(pid);
}

}  // namespace korv
