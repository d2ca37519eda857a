#pragma once

#include <QtGlobal>

#include "device/timings.h"

namespace korv {

class DeviceLink;

// Decides when the link's next tick is due, so the window's timer sleeps through
// the ticks that would do nothing and still keeps every tick where it belongs.
//
// Ticks lie on a 2 ms grid. While the link has work, every grid tick runs. While
// it is online and idle, the ticks that only count down are counted instead of run
// (catchUp), and the timer wakes for the tick that sends the keep-alive or starts
// the reconnection. While it is offline, the timer wakes for the next look for the
// device, or at once after a device-change report.
class LinkScheduler {
public:
    static constexpr int kTickMs = timing::kTickMs;

    explicit LinkScheduler(DeviceLink &link);

    // Starts the grid at the link's clock; the first tick is due at once.
    void start();
    // The timer fired: counts the idle ticks that passed and runs the tick that is due, if any.
    void wake();
    // Counts the idle ticks that passed up to now. Call it before anything outside a
    // tick may touch the link, so a countdown set now is not shortened by ticks slept earlier.
    void catchUp();
    // The system reported a device change: an offline link looks at the next tick.
    void deviceChanged() { changeReported_ = true; }

    // When the next tick is due on the link's clock; -1 when none is (an event will wake the link).
    qint64 nextTickDue() const;
    // A tick is running (message boxes and waits inside it run nested event loops).
    bool ticking() const { return ticking_; }
    // Ticks run and ticks counted without running, since start().
    int ticksRun() const { return ticksRun_; }
    int ticksSkipped() const { return ticksSkipped_; }

private:
    // The first grid tick after the last one that lies at or after t.
    qint64 gridTickAtOrAfter(qint64 t) const;

    DeviceLink &link_;
    qint64 lastTick_ = 0;  // grid time of the last tick, run or counted
    bool changeReported_ = false;
    bool ticking_ = false;
    int ticksRun_ = 0;
    int ticksSkipped_ = 0;
};

}  // namespace korv
