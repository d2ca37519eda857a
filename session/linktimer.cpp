#include "session/linktimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "device/link.h"

namespace korv {

LinkTimer::LinkTimer(DeviceLink &link, QObject *parent) : QObject(parent), link_(link), schedule_(link)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LinkTimer::onTimeout);
}

void LinkTimer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (enabled) {
        schedule_.start();
        QCoreApplication::instance()->installEventFilter(this);
        // Whatever a handler changed, the plan is made again before the loop sleeps
        // (and on each pass of a waiting loop that does not sleep).
        blockHook_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &LinkTimer::arm);
        awakeHook_ = connect(dispatcher, &QAbstractEventDispatcher::awake, this, &LinkTimer::arm);
        arm();
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(blockHook_);
        disconnect(awakeHook_);
        timer_.stop();
    }
}

void LinkTimer::deviceChanged()
{
    schedule_.deviceChanged();
    arm();
}

bool LinkTimer::eventFilter(QObject *, QEvent *)
{
    if (enabled_)
        schedule_.catchUp();
    return false;
}

void LinkTimer::onTimeout()
{
    armedFor_ = -1;
    schedule_.wake();
    arm();
}

void LinkTimer::arm()
{
    if (!enabled_ || schedule_.ticking())
        return;
    const qint64 due = schedule_.nextTickDue();
    if (due < 0) {
        timer_.stop();
        armedFor_ = -1;
        return;
    }
    // While every tick runs, a repeating timer keeps the 2 ms pace on a grid of its
    // own, finer than the milliseconds a single shot can be armed with.
    const bool everyTick = link_.hasWork();
    if (timer_.isActive() && (everyTick ? !timer_.isSingleShot() : timer_.isSingleShot() && due == armedFor_))
        return;
    armedFor_ = due;
    timer_.setSingleShot(!everyTick);
    timer_.start(everyTick ? LinkScheduler::kTickMs : static_cast<int>(qBound(qint64(0), qint64(due - link_.now()), qint64(1) << 30)));
}

}  // namespace korv
