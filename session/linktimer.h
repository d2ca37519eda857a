#pragma once

#include <QObject>
#include <QTimer>

#include "device/linkscheduler.h"

namespace korv {

class DeviceLink;

// Drives the link from the event loop: one precise timer, armed for the tick the
// schedule says is due (repeating every 2 ms while the link has work), and
// nothing armed while nothing is due. The ticks slept through are counted before any event is
// delivered, since any handler may send a command or set a countdown.
class LinkTimer : public QObject {
    Q_OBJECT
public:
    explicit LinkTimer(DeviceLink &link, QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The system reported a device change.
    void deviceChanged();
    const LinkScheduler &schedule() const { return schedule_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Arms the timer for the next due tick, or stops it when none is due.
    void arm();
    void onTimeout();

    DeviceLink &link_;
    LinkScheduler schedule_;
    QTimer timer_;
    qint64 armedFor_ = -1;
    bool enabled_ = false;
    QMetaObject::Connection blockHook_, awakeHook_;
};

}  // namespace korv
