#include "device/linkscheduler.h"

#include "device/link.h"

namespace korv {

LinkScheduler::LinkScheduler(DeviceLink &link) : link_(link) {}

void LinkScheduler::start()
{
    lastTick_ = link_.now() - kTickMs;
    changeReported_ = false;
    ticksRun_ = 0;
    ticksSkipped_ = 0;
}

qint64 LinkScheduler::gridTickAtOrAfter(qint64 t) const
{
    const qint64 first = lastTick_ + kTickMs;
    if (t <= first)
        return first;
    return first + (t - first + kTickMs - 1) / kTickMs * kTickMs;
}

qint64 LinkScheduler::nextTickDue() const
{
    if (ticking_)
        return -1;
    if (link_.hasWork())
        return lastTick_ + kTickMs;
    if (link_.online())
        return lastTick_ + kTickMs * (link_.idleTicks() + 1);
    const qint64 look = link_.nextLookAt();
    if (look < 0)
        return -1;
    return gridTickAtOrAfter(changeReported_ ? link_.now() : look);
}

void LinkScheduler::catchUp()
{
    if (ticking_)
        return;
    const int passed = static_cast<int>(qMin<qint64>((link_.now() - lastTick_) / kTickMs, 1 << 30));
    const int n = qMin(passed, link_.idleTicks());
    if (n <= 0)
        return;
    link_.skipIdleTicks(n);
    lastTick_ += qint64(n) * kTickMs;
    ticksSkipped_ += n;
}

void LinkScheduler::wake()
{
    if (ticking_)
        return;  // a wait inside the running tick; its own tick is not re-entered
    catchUp();
    const qint64 due = nextTickDue();
    const qint64 start = link_.now();
    if (due < 0 || start < due)
        return;
    const bool looks = !link_.online() && link_.nextLookAt() >= 0;  // this tick looks for the device
    ticking_ = true;
    link_.LinkTick();
    ticking_ = false;
    ++ticksRun_;
    if (looks)
        changeReported_ = false;  // the look took the reported change
    // The grid is kept while ticks come on time. A tick that started a whole tick late,
    // or ran that long, starts a new grid from its end, as a timer would, rather than
    // a burst of ticks to catch up.
    const qint64 end = link_.now();
    lastTick_ = start - due < kTickMs && end - start < kTickMs ? due : end;
}

}  // namespace korv
