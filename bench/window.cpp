#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "app/veltrano.h"
#include "bench/bench.h"
#include "curve/dragpushbutton.h"
#include "device/senddifference.h"
#include "editing/history.h"
#include "model/imagediff.h"
#include "sim/simulatedprocessor.h"

namespace korv::bench {

namespace {

struct SilentSeam : MessageSeam {
    void notice(const QString &) override {}
    bool question(const QString &) override { return true; }
};

// The real window, offscreen and not shown, online with the simulated processor.
// Its link is ticked by hand, so only the measured code runs.
struct OnlineWindow {
    SimulatedProcessor device;
    SilentSeam seam;
    std::unique_ptr<Veltrano> window;

    OnlineWindow() : window(std::make_unique<Veltrano>(device, seam))
    {
        window->setLinkTimerEnabled(false);
        DeviceLink &link = window->link();
        for (int i = 0; i < 200 && !link.readBackComplete(); ++i)
            link.LinkTick();
    }
    bool online() const { return window->link().Online && window->link().ConnectState == 2; }
};

// Milliseconds one call of f takes, for each of n calls.
template <typename F> std::vector<double> timeEach(int n, F f)
{
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int i = 0; i < n; ++i) {
        clock.start();
        f(i);
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

// A valid image whose channels all differ from one another and from the other variant,
// so every refresh has every widget to change.
ParameterImage variedImage(const ParameterImage &base, int variant)
{
    ParameterImage image = base;
    for (int ch = 0; ch < kChannels; ++ch) {
        for (int band = 0; band < kBands; ++band)
            image.setEqGain(ch, band, uint16_t((variant * 97 + ch * 31 + band * 13) % 241));
        image.setChVol(ch, uint16_t((variant * 211 + ch * 50) % 601));
        image.setChDelay(ch, uint16_t((variant * 77 + ch * 40) % 501));
        image.setChMute(ch, uint8_t((variant + ch) % 2));
        image.setChPhase(ch, uint8_t((variant + ch + 1) % 2));
        image.setHpfFreq(ch, uint16_t(20 + (variant * 50 + ch * 10) % 400));
        image.setLpfFreq(ch, uint16_t(20000 - (variant * 500 + ch * 100) % 5000));
    }
    image.setTotalVol(uint16_t(300 + variant * 100));
    return image;
}

// variedImage with every other setting a command writes changed too: band frequencies and
// Qs, filter shapes, roles, the input, the routing and the noise gate.
ParameterImage everythingChanged(const ParameterImage &base, int variant)
{
    ParameterImage image = variedImage(base, variant);
    for (int ch = 0; ch < kChannels; ++ch) {
        for (int band = 0; band < kBands; ++band) {
            image.setEqFreq(ch, band, uint16_t(kDefaultBandFrequency[size_t(band)] + variant));
            image.setEqQ(ch, band, uint8_t(10 + (variant * 7 + band) % 90));
        }
        image.setEqBypass(ch, uint8_t(variant % 2));
        image.setHpfType(ch, uint8_t(variant % 3));
        image.setHpfSlope(ch, uint8_t(variant % 4));
        image.setLpfType(ch, uint8_t((variant + 1) % 3));
        image.setLpfSlope(ch, uint8_t((variant + 1) % 4));
        image.setChName(ch, uint8_t((variant * 5 + ch) % kRoleCount));
        for (int row = 0; row < kMatrixRows; ++row)
            image.setMatrix(row, ch, uint8_t((variant + row + ch) % 2));
    }
    image.setInputSource(uint8_t(variant % 3));
    image.setNoiseGateLevel(uint8_t(variant % 7));
    image.setNoiseGateEn(variant % 7 == 0 ? 0 : 1);
    return image;
}

QString notOnline(const char *what)
{
    return QStringLiteral("%1 the window did not come online").arg(QLatin1String(what), -22);
}

}  // namespace

QStringList markerDrag(const Options &)
{
    OnlineWindow w;
    if (!w.online())
        return {notOnline("marker drag")};
    QElapsedTimer clock;
    clock.start();
    qint64 frameAt = -1;
    w.device.setFrameObserver([&](const Report &) {
        if (frameAt < 0)
            frameAt = clock.nsecsElapsed();
    });

    DragPushButton *marker = w.window->bandMarker[17];
    const QPoint grip(5, 5);
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, grip, marker->mapToGlobal(grip), button, held, Qt::NoModifier);
        QApplication::sendEvent(marker, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> ms;
    int silent = 0;
    for (int i = 0; i < 1000; ++i) {
        // Up and down by a few pixels: every move changes the band's gain.
        const QPoint local = grip + QPoint(0, i % 2 ? -6 : 6);
        QMouseEvent move(QEvent::MouseMove, local, marker->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        frameAt = -1;
        const qint64 start = clock.nsecsElapsed();
        QApplication::sendEvent(marker, &move);
        if (frameAt < 0)
            ++silent;
        else
            ms.push_back((frameAt - start) / 1e6);
    }
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    if (ms.empty())
        return {QStringLiteral("marker drag            no move reached the processor")};
    return {QStringLiteral("marker drag            %1, move to frame at the processor (%2 moves, %3 without a "
                           "frame; budget 1 ms)   %4")
                .arg(spread(ms))
                .arg(ms.size() + silent)
                .arg(silent)
                .arg(ratio(median(ms), 1.0))};
}

QStringList channelSwitch(const Options &)
{
    OnlineWindow w;
    w.window->image() = variedImage(w.window->image(), 1);
    const std::vector<double> ms = timeEach(300, [&](int i) { w.window->BT_CH_Switch(uint8_t(i % kChannels)); });
    return {QStringLiteral("BT_CH_Switch           %1 (every per-channel widget; against one 2 ms tick)   %2")
                .arg(spread(ms))
                .arg(ratio(median(ms), 2.0))};
}

QStringList readBackRefresh(const Options &)
{
    OnlineWindow w;
    const ParameterImage images[] = {variedImage(w.window->image(), 1), variedImage(w.window->image(), 2)};
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int i = 0; i < 50; ++i) {
        w.window->image() = images[i % 2];
        clock.start();
        w.window->Update_All_State();  // holds every frame back itself, as in a read-back
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return {QStringLiteral("Update_All_State       %1 (read-back refresh of every widget, inside one 2 ms tick)   %2")
                .arg(spread(ms))
                .arg(ratio(median(ms), 2.0))};
}

// Undo of a step that changed every setting: the difference computed, every command sent
// to the processor, every widget refreshed. The step is made as a user makes one, by a
// click; redo, between the measured undos, is not measured.
QStringList undoFullChange(const Options &)
{
    OnlineWindow w;
    if (!w.online())
        return {notOnline("undo")};
    Veltrano &window = *w.window;
    DeviceLink &link = window.link();
    // The window shows the first settings as after a read-back, and the processor holds them.
    const ParameterImage after = everythingChanged(window.image(), 2);
    window.image() = everythingChanged(window.image(), 1);
    window.Update_All_State();
    const ParameterImage before = window.image();
    sendDifference(link, w.device.image(), before);

    QPushButton edit;
    QObject::connect(&edit, &QPushButton::clicked, [&] {
        window.image() = after;
        sendDifference(link, before, after);
    });
    const auto mouse = [&edit](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&edit, &e);
    };
    edit.resize(20, 20);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    QCoreApplication::processEvents();  // the history takes the click as one step
    if (window.history().steps() != 1)
        return {QStringLiteral("undo, full image       the edit did not become one step")};

    const size_t commands = imageDifference(after, before).size();
    const std::vector<double> diff = timeEach(200, [&](int) { (void)imageDifference(after, before); });
    int frames = 0;
    w.device.setFrameObserver([&frames](const Report &) { ++frames; });
    std::vector<double> undo;
    bool agreed = true;
    QElapsedTimer clock;
    for (int i = 0; i < 50; ++i) {
        frames = 0;
        clock.start();
        window.undoEntry->trigger();
        undo.push_back(clock.nsecsElapsed() / 1e6);
        agreed = agreed && window.image() == before && w.device.image() == window.image() && frames == int(commands);
        window.redoEntry->trigger();
    }
    // The same commands computed and sent without the window, back and forth.
    frames = 0;
    const std::vector<double> send =
        timeEach(100, [&](int i) { sendDifference(link, i % 2 ? before : after, i % 2 ? after : before); });
    agreed = agreed && frames == 100 * int(commands);
    w.device.setFrameObserver({});
    return {QStringLiteral("undo, full image       %1 (%2 commands: computed in %3 ms, computed and sent in %4 ms, "
                           "the rest is every widget refreshed%5; against one 2 ms tick)   %6")
                .arg(spread(undo))
                .arg(commands)
                .arg(median(diff), 0, 'f', 3)
                .arg(median(send), 0, 'f', 3)
                .arg(agreed ? QString() : QStringLiteral("; THE PROCESSOR DID NOT END WITH THE IMAGE"))
                .arg(ratio(median(undo), 2.0))};
}

}  // namespace korv::bench
