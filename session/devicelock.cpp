#include "session/devicelock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korv {

namespace {

#ifdef Q_OS_UNIX
// A folder of the system's (the runtime folder) that this user owns and may write in.
bool usable(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}
#endif

}  // namespace

QString DeviceLock::folder(QString *problem)
{
#ifdef Q_OS_UNIX
    // Read without QStandardPaths, which complains on every start where the variable is unset.
    return folder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/%1").arg(::getuid()),
                  QStringLiteral("/tmp"), problem);
#else
    return folder(QString(), QString(), QDir::tempPath(), problem);
#endif
}

QString DeviceLock::folder(const QString &runtimeDir, const QString &runUserDir, const QString &tmpDir,
                           QString *problem)
{
#ifdef Q_OS_UNIX
    if (usable(runtimeDir))
        return runtimeDir;
    if (usable(runUserDir))
        return runUserDir;
    // In the shared /tmp anyone could have made the folder first: only a real folder (not a
    // link) of this user's is taken, and no one else may look into it.
    const uid_t uid = ::getuid();
    const QString own = tmpDir + QStringLiteral("/korvelonia-%1").arg(uid);
    const QByteArray name = QFile::encodeName(own);
    const auto refuse = [&](const QString &why) {
        if (problem)
            *problem = why;
        return QString();
    };
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        return refuse(QStringLiteral("cannot make the folder %1 (%2)").arg(own, why));
    }
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return refuse(QStringLiteral("%1 is not a folder of this user").arg(own));
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return refuse(QStringLiteral("cannot make the folder %1 private").arg(own));
    return own;
#else
    Q_UNUSED(runtimeDir);
    Q_UNUSED(runUserDir);
    Q_UNUSED(problem);
    return tmpDir;
#endif
}

DeviceLock::Place DeviceLock::place(const QString &fileName)
{
    Place p;
    const QString dir = folder(&p.problem);
    if (!dir.isEmpty())
        p.path = dir + QLatin1Char('/') + fileName;
    return p;
}

DeviceLock::DeviceLock(const Place &where) : problem_(where.problem)
{
    if (where.path.isEmpty()) {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("no folder for the lock file");
        return;
    }
    file_ = std::make_unique<QLockFile>(where.path);
    // A holder that died leaves its file behind; QLockFile sees that its process is gone.
    file_->setStaleLockTime(0);
}

DeviceLock::~DeviceLock()
{
    release();
}

bool DeviceLock::acquire()
{
    if (!held_)
        held_ = !file_ || file_->tryLock(0);
    return held_;
}

void DeviceLock::release()
{
    if (held_ && file_)
        file_->unlock();
    held_ = false;
}

QString DeviceLock::holderText() const
{
    qint64 pid = 0;
    QString host, app;
    if (!file_ || !file_->getLockInfo(&pid, &host, &app))
        return QStringLiteral("another program is talking to the processor; wait until it is done");
    if (app.startsWith(QLatin1String("korvctl")))
        return QStringLiteral("korvctl (process %1) is talking to the processor; wait until it is done, or stop it")
            .arg(pid);
    return QStringLiteral("the Korvelonia window (process %1) is connected to the processor; close it or unplug "
                          "the processor from it first")
        .arg(pid);
}

}  // namespace korv
