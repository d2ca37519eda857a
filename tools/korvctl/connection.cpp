/*
 * Connects the command-line tool to a processor: the USB HID transport, or in demo mode a
 * simulated processor whose memory persists in a state file. The constructor wraps the transport
 * in a counting layer, attaches a device lock and builds the Session on top. Callers run prepare()
 * to load demo memory before open(), which takes the lock, waits for the read-back and turns
 * failures into messages. saveDemoState() writes the simulated memory back in the layout prepare()
 * reads.
 */
#include "tools/korvctl/connection.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "device/hid/hidtransport.h"
#include "device/timings.h"
#include "scenes/core/scenefile.h"
#include "sim/simulatedprocessor.h"
#include "tools/korvctl/korvctl.h"

namespace korv::ctl {

namespace {

// The simulated processor's memory between runs: the image, then each stored scene's
// name and record.
constexpr int kStateSize = kImageSize + kSceneCount * (kSceneNameSize + kStoredSceneSize);

// Converts option strings, which are std::string, for Qt file and text calls.
QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// The demo's processor has a lock of its own: it never stands in the way of a real one.
DeviceLock::Place lockPlace(bool demo)
{
    return demo ? DeviceLock::place(QStringLiteral("korvelonia-demo.lock")) : DeviceLock::place();
}

}  // namespace

// sim_ aliases device_ only in demo mode and owns nothing. counting_ wraps *device_, and the
// Session talks to the device only through counting_.
Connection::Connection(const Options &options)
    : options_(options), device_(options.demo ? std::unique_ptr<Transport>(std::make_unique<SimulatedProcessor>())
                                              : std::unique_ptr<Transport>(std::make_unique<HidTransport>())),
      sim_(options.demo ? static_cast<SimulatedProcessor *>(device_.get()) : nullptr), counting_(*device_),
      lock_(lockPlace(options.demo)), session_(std::make_unique<Session>(counting_))
{
    // Keeps the latest link problem so open() can stop waiting and name the cause.
    QObject::connect(session_.get(), &Session::linkProblem, [this](LinkProblem problem) { problem_ = problem; });
    session_->setGate(&lock_);
    // Only real hardware is made to wait; the simulated processor answers at once.
    session_->setTransferWait([this](int ms) {
        if (!sim_)
            DeviceLink::DelayMs(ms);
    });
}

Connection::~Connection()
{
    // The Session holds the lock as its gate, so it must go first.
    session_.reset();  // before the lock it uses
}

// Does nothing for real hardware.
bool Connection::prepare(QString *error)
{
    if (!sim_)
        return true;
    sim_->setRestartTime(0);  // the demo's processor is back at once after an upgrade
    // A missing state file is skipped so the demo starts fresh, but an existing file of the wrong
    // size is refused.
    if (!options_.demoState.empty() && QFileInfo::exists(qs(options_.demoState))) {
        QFile f(qs(options_.demoState));
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (bytes.size() != kStateSize) {
            *error = QStringLiteral("%1 is not a demo state file").arg(qs(options_.demoState));
            return false;
        }
        std::copy_n(bytes.constData(), kImageSize, sim_->image().data());
        int at = kImageSize;
        // Scenes count from 1; each takes a name of kSceneNameSize bytes followed by its record.
        for (int n = 1; n <= kSceneCount; ++n) {
            sim_->setSceneRecord(n, bytes.mid(at, kSceneNameSize), bytes.mid(at + kSceneNameSize, kStoredSceneSize));
            at += kSceneNameSize + kStoredSceneSize;
        }
    }
    // Applied after the state file, so the scene's settings replace the loaded image.
    if (!options_.demoImage.empty()) {
        const SceneFileRead read = readSingleSceneFile(qs(options_.demoImage), sim_->image());
        if (read != SceneFileRead::Ok) {
            *error = QStringLiteral("%1 is not a single-scene file of this processor").arg(qs(options_.demoImage));
            return false;
        }
    }
    if (!options_.demoDeviceName.empty())
        sim_->setName(QByteArray::fromStdString(options_.demoDeviceName));
    counting_.delayMs = options_.demoFrameDelayMs;
    if (options_.demoAbsent)
        sim_->setPresent(false);
    return true;
}

// Called again after success, it opens nothing new and only reports whether the link is still
// online.
int Connection::open(QString *error)
{
    if (open_)
        return session_->link().online() ? kDone : kNoProcessor;
    // A lock that cannot be set up only draws a warning; a lock held elsewhere stops the open
    // below.
    if (!lock_.problem().isEmpty())
        std::fprintf(stderr, "korvctl: no lock can be taken (%s); another program may talk to the processor at the "
                             "same time\n",
                     qPrintable(lock_.problem()));
    if (!lock_.acquire()) {
        *error = lock_.holderText();
        return kNoProcessor;
    }
    DeviceLink &link = session_->link();
    // A look that found nothing, or a device that answered wrongly, ends the wait at once.
    const auto settled = [&] {
        // Done on a full read-back, on a search that found nothing open, or on any reported link
        // problem.
        return session_->readBackComplete() || (link.enumerations() > 0 && !counting_.isOpen()) || problem_.has_value();
    };
    session_->waitUntil(settled, options_.timeoutMs);
    if (!session_->readBackComplete()) {
        // Chooses the message by cause: nothing found, a device whose name does not match, or a
        // timeout.
        if (link.enumerations() > 0 && !counting_.isOpen())
            *error = QStringLiteral("no processor found (USB %1:%2)")
                         .arg(kVendorId, 4, 16, QLatin1Char('0'))
                         .arg(kProductId, 4, 16, QLatin1Char('0'));
        else if (problem_ && !link.online())
            *error = QStringLiteral("the device found does not answer as a %1 processor (its name does not match)")
                         .arg(QLatin1String(kDeviceName));
        else
            *error = QStringLiteral("the processor did not answer within %1 s").arg(options_.timeoutMs / 1000.0);
        // Released so a later call can try again.
        lock_.release();
        return kNoProcessor;
    }
    open_ = true;
    if (sim_ && options_.demoUnplugAfter >= 0)
        sim_->unplugAfter(options_.demoUnplugAfter);
    return kDone;
}

// Restarts the connection, then waits up to the timeout for the Session to connect again.
bool Connection::readBackAgain()
{
    session_->link().TryConnect(true);
    return session_->connect(options_.timeoutMs);
}

bool Connection::saveDemoState(QString *error)
{
    if (!sim_ || options_.demoState.empty())
        return true;
    // The same layout prepare() reads back: the image, then the name and record of each scene.
    QByteArray bytes(reinterpret_cast<const char *>(sim_->image().data()), kImageSize);
    for (int n = 1; n <= kSceneCount; ++n)
        bytes += sim_->sceneName(n) + sim_->sceneData(n);
    if (!writeFileAtomically(qs(options_.demoState), bytes)) {
        *error = QStringLiteral("cannot write %1").arg(qs(options_.demoState));
        return false;
    }
    return true;
}

}  // namespace korv::ctl
