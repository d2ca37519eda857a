/*
 * Reports hidraw arrivals and removals through a udev monitor when built with KORV_HAVE_UDEV;
 * without it, no change is ever reported. A QSocketNotifier watches the monitor's socket from the
 * event loop. On activity it drains every waiting event, sets pending and calls the change
 * handler. takeChange also drains, then returns and clears pending, so each noticed change is
 * reported once.
 */
#include "device/hid/udevwatch.h"

#include <QSocketNotifier>

#ifdef KORV_HAVE_UDEV
#include <libudev.h>
#include <poll.h>
#endif

namespace korv {

struct SystemDeviceWatch::Private {
#ifdef KORV_HAVE_UDEV
    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    int fd = -1;
#endif
    std::unique_ptr<QSocketNotifier> notifier;
    bool pending = false;
};

SystemDeviceWatch::SystemDeviceWatch() : d(std::make_unique<Private>())
{
#ifdef KORV_HAVE_UDEV
    d->context = udev_new();
    // If any setup step fails, construction stops with fd still -1 and no notifier, so drain never
    // reads and takeChange stays false.
    if (!d->context)
        return;
    d->monitor = udev_monitor_new_from_netlink(d->context, "udev");
    if (!d->monitor)
        return;
    // The filter passes only hidraw events, whatever their device type.
    udev_monitor_filter_add_match_subsystem_devtype(d->monitor, "hidraw", nullptr);
    if (udev_monitor_enable_receiving(d->monitor) != 0)
        return;
    d->fd = udev_monitor_get_fd(d->monitor);
    d->notifier = std::make_unique<QSocketNotifier>(d->fd, QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [this] {
        if (drain()) {
            d->pending = true;
            notifyChange();
        }
    });
#endif
}

SystemDeviceWatch::~SystemDeviceWatch()
{
    // The notifier goes first, so it stops watching the fd before the monitor that owns the fd is
    // released.
    d->notifier.reset();
#ifdef KORV_HAVE_UDEV
    if (d->monitor)
        udev_monitor_unref(d->monitor);
    if (d->context)
        udev_unref(d->context);
#endif
}

bool SystemDeviceWatch::takeChange()
{
    const bool changed = drain();
    // Example: the notifier set pending and no new events came. drain gives false, the exchange
    // gives true and clears pending, so the next call returns false.
    return std::exchange(d->pending, false) || changed;
}

bool SystemDeviceWatch::drain()
{
    bool changed = false;
#ifdef KORV_HAVE_UDEV
    // Drain every pending event without blocking; any hidraw event counts.
    while (d->fd >= 0) {
        pollfd p{d->fd, POLLIN, 0};
        // A zero timeout makes poll return at once, so the loop ends as soon as nothing is
        // readable and never blocks.
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
            break;
        udev_device *dev = udev_monitor_receive_device(d->monitor);
        if (!dev)
            break;
        // Only the arrival counts, so each received device is released right away.
        udev_device_unref(dev);
        changed = true;
    }
#endif
    return changed;
}

}  // namespace korv
