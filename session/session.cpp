/*
 * Implements the session's plumbing around its link. The constructor makes the session the link's
 * view, and the LinkView calls are passed on to the front end's view when one is set. Edits
 * collect their commands in nested EditScopes so that only the outermost one announces a single
 * imageChanged. A read-back ends by correcting the image and refilling the band memory from it.
 * waitUntil drives the link through the link timer for front ends without a window.
 */
#include "session/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "device/devicewatch.h"
#include "model/imagecorrection.h"
#include "model/payloads.h"
#include "model/values.h"

namespace korv {

Session::Session(Transport &transport, QObject *parent) : QObject(parent), link_(transport, image_, scenes_)
{
    // The link reports to the session, which forwards to view_; without this no read-back end,
    // device report or problem would reach imageChanged or linkProblem.
    link_.setView(this);
    // Every band's memory holds kFlatGainCode until endReadBack fills it from the device's image.
    for (auto &memory : BandGainMemory)
        memory.fill(kFlatGainCode);
}

Session::~Session()
{
    // The timer is switched off first so it stops driving the link while the session is torn down.
    linkTimer_.setEnabled(false);
}

void Session::setDeviceWatch(DeviceWatch *watch)
{
    link_.setDeviceWatch(watch);
    // A null watch is passed to the link and gets no handler; a non-null one wakes the link timer
    // on every device change.
    if (watch)
        watch->setChangeHandler([this] { linkTimer_.deviceChanged(); });
}

void Session::endReadBack()
{
    // Correction runs before the gains are copied, so the band memory takes the corrected values;
    // ResetPending makes it use the factory reset's own values.
    correctReadBackImage(image_, ResetPending);
    for (int ch = 0; ch < kChannels; ++ch)
        for (int band = 0; band < kBands; ++band)
            BandGainMemory[ch][band] = image_.eqGain(ch, band);
    announce(ImageChanges::everything(), ChangeReason::ReadBack);
}

// The post-increment gives the first scope depth 0, so only it becomes outermost; nested scopes
// just raise the depth.
Session::EditScope::EditScope(Session &session, ChangeReason reason)
    : session_(session), reason_(reason), outermost_(session.editDepth_++ == 0)
{
    if (!outermost_)
        return;
    // Only the outermost scope takes the snapshot, so nested edits are compared against the image
    // from before the whole edit.
    session_.editBefore_ = session_.image_;
    session_.editCommands_.clear();
}

Session::EditScope::~EditScope()
{
    // Every scope lowers the depth, inner ones included, so the outermost sees its own count
    // return to zero.
    --session_.editDepth_;
    // A value set to what it was (a slider snapped back) changed nothing.
    if (!outermost_ || session_.image_ == session_.editBefore_)
        return;
    session_.announce(changesOf(session_.editCommands_), reason_);
}

void Session::noteChange(const Payload &payload)
{
    if (editDepth_ > 0)
        editCommands_.push_back(payload);
}

void Session::announce(const ImageChanges &changes, ChangeReason reason)
{
    emit imageChanged(changes, reason);
}

bool Session::send(const Payload &payload)
{
    // The command is noted before the online check, so an offline edit still announces what it
    // changed, although this returns false.
    noteChange(payload);
    if (!link_.online())
        return false;
    link_.SendCommand(payload.bytes.data(), payload.len);
    return true;
}

TransferResult Session::runTransfer(const std::function<TransferResult(BlockTransfer &)> &run,
                                    BlockTransfer::Progress progress, std::function<void()> hideProgress)
{
    // Clearing the token keeps a cancel request from an earlier transfer from stopping this one.
    cancel_.reset();
    BlockTransfer transfer(link_, transferWait_, std::move(progress), std::move(hideProgress), &cancel_);
    return run(transfer);
}

bool Session::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const bool wasEnabled = linkTimer_.isEnabled();
    // The timer is enabled only for the wait; its earlier state is restored afterwards.
    linkTimer_.setEnabled(true);
    const QDeadlineTimer deadline(timeoutMs);
    // The link timer sleeps up to a keep-alive while idle; this one ends the wait on time.
    QTimer wake;
    // With a timeout of 0 or less there is still a 1 ms timer, so WaitForMoreEvents cannot block
    // with nothing due.
    wake.start(qMax(1, timeoutMs));
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    linkTimer_.setEnabled(wasEnabled);
    // done() is asked again, so a condition met just as the deadline passed still returns true.
    return done();
}

bool Session::connect(int timeoutMs)
{
    return waitUntil([this] { return readBackComplete(); }, timeoutMs);
}

void Session::showConnectLabel(bool connected)
{
    if (view_)
        view_->showConnectLabel(connected);
}

void Session::showTickBar(int value)
{
    if (view_)
        view_->showTickBar(value);
}

void Session::hideTickBar()
{
    if (view_)
        view_->hideTickBar();
}

void Session::applyImage()
{
    // A window corrects the image as the first step of its own refresh.
    if (view_)
        view_->applyImage();
    else
        endReadBack();
}

void Session::deviceReported(DeviceReport what)
{
    ImageChanges changes;
    // Any report that is not InputSource is taken as a master volume change.
    if (what == DeviceReport::InputSource)
        changes.inputSource = true;
    else
        changes.masterVolume = true;
    announce(changes, ChangeReason::DeviceReport);
}

void Session::reportProblem(LinkProblem problem)
{
    emit linkProblem(problem);
}

void Session::sceneNamesRead()
{
    if (view_)
        view_->sceneNamesRead();
}

}  // namespace korv
