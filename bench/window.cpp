#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

#include "analysis/analysiswindow.h"
#include "analysis/chartpane.h"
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
    bool online() const { return window->link().online() && window->link().connectState() == 2; }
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

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// CPU time of this thread: on a busy machine it shows the work apart from the waiting.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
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
    w.window->session().takeImage(variedImage(w.window->image(), 1));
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
        w.window->session().takeImage(images[i % 2]);
        clock.start();
        w.window->Update_All_State();  // holds every frame back itself, as in a read-back
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return {QStringLiteral("Update_All_State       %1 (read-back refresh of every widget, inside one 2 ms tick)   %2")
                .arg(spread(ms))
                .arg(ratio(median(ms), 2.0))};
}

namespace {

// The window shows `image` as after a read-back, and the processor holds it.
void showAsReadBack(OnlineWindow &w, const ParameterImage &image)
{
    w.window->session().takeImage(image);
    w.window->Update_All_State();
    sendDifference(w.window->link(), w.device.image(), w.window->image());
}

// One step made as a user makes one, by a click, takes window and processor to `after`.
bool clickEdit(OnlineWindow &w, const ParameterImage &after)
{
    Veltrano &window = *w.window;
    const int steps = window.history().steps();
    QPushButton edit;
    QObject::connect(&edit, &QPushButton::clicked, [&] { window.session().moveTo(after, ChangeReason::Edit); });
    const auto mouse = [&edit](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&edit, &e);
    };
    edit.resize(20, 20);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    QCoreApplication::processEvents();  // the history takes the click as one step
    return window.history().steps() == steps + 1 && w.device.image() == after;
}

bool makeStep(OnlineWindow &w, const ParameterImage &before, const ParameterImage &after)
{
    showAsReadBack(w, before);
    return clickEdit(w, after);
}

// Undo of the step, timed, with redo between the measured undos; whether the window and
// the processor ended with the settings before the step every time, frames counted.
struct UndoTimes {
    std::vector<double> ms;
    bool agreed = true;
};
UndoTimes timeUndo(OnlineWindow &w, const ParameterImage &before, int n)
{
    Veltrano &window = *w.window;
    const size_t commands = imageDifference(window.image(), before).size();
    int frames = 0;
    w.device.setFrameObserver([&frames](const Report &) { ++frames; });
    UndoTimes out;
    QElapsedTimer clock;
    for (int i = 0; i < n; ++i) {
        frames = 0;
        clock.start();
        window.undoEntry->trigger();
        out.ms.push_back(clock.nsecsElapsed() / 1e6);
        out.agreed = out.agreed && window.image() == w.device.image() && frames == int(commands);
        window.redoEntry->trigger();
    }
    w.device.setFrameObserver({});
    return out;
}

QString disagreement(bool agreed)
{
    return agreed ? QString() : QStringLiteral("; THE PROCESSOR DID NOT END WITH THE IMAGE");
}

// Two tunings with every output playing, as different as they can be.
std::array<ParameterImage, 2> twoTunings(const ParameterImage &base)
{
    std::array<ParameterImage, 2> out = {everythingChanged(base, 1), everythingChanged(base, 2)};
    for (ParameterImage &image : out)
        for (int ch = 0; ch < kChannels; ++ch)
            image.setChMute(ch, 0);
    return out;
}

}  // namespace

// Undo of a step that changed every setting: the difference computed, every command sent
// to the processor, the widgets refreshed. Redo, between the measured undos, is not measured.
QStringList undoFullChange(const Options &)
{
    OnlineWindow w;
    if (!w.online())
        return {notOnline("undo")};
    const ParameterImage before = everythingChanged(w.window->image(), 1);
    const ParameterImage after = everythingChanged(w.window->image(), 2);
    if (!makeStep(w, before, after))
        return {QStringLiteral("undo, full image       the edit did not become one step")};
    DeviceLink &link = w.window->link();
    const size_t commands = imageDifference(after, before).size();
    const std::vector<double> diff = timeEach(200, [&](int) { (void)imageDifference(after, before); });
    const UndoTimes undo = timeUndo(w, before, 200);
    // The same commands computed and sent without the window, back and forth.
    const std::vector<double> send =
        timeEach(100, [&](int i) { sendDifference(link, i % 2 ? before : after, i % 2 ? after : before); });
    return {QStringLiteral("undo, full image       %1 (%2 commands: computed in %3 ms, computed and sent in %4 ms, "
                           "the rest is the changed widgets refreshed%5; against one 2 ms tick)   %6")
                .arg(spread(undo.ms))
                .arg(commands)
                .arg(median(diff), 0, 'f', 3)
                .arg(median(send), 0, 'f', 3)
                .arg(disagreement(undo.agreed && w.window->image() == after))
                .arg(ratio(median(undo.ms), 2.0))};
}

// Undo of a step that changed one band of the selected channel.
QStringList undoOneBand(const Options &)
{
    OnlineWindow w;
    if (!w.online())
        return {notOnline("undo")};
    const ParameterImage before = variedImage(w.window->image(), 1);
    ParameterImage after = before;
    after.setEqGain(0, 17, uint16_t(before.eqGain(0, 17) == 200 ? 40 : 200));
    if (!makeStep(w, before, after))
        return {QStringLiteral("undo, one band         the edit did not become one step")};
    const UndoTimes undo = timeUndo(w, before, 500);
    return {QStringLiteral("undo, one band         %1 (one command%2; budget 0.5 ms)   %3")
                .arg(spread(undo.ms))
                .arg(disagreement(undo.agreed))
                .arg(ratio(median(undo.ms), 0.5))};
}

// A/B switches between two very different tunings, every output playing in both: the
// switch's time in the window, and the longest an output is muted by the switch, from its
// mute frame to its unmute frame at the processor.
QStringList compareSwitch(const Options &)
{
    OnlineWindow w;
    if (!w.online())
        return {notOnline("A/B")};
    Veltrano &window = *w.window;
    const std::array<ParameterImage, 2> tunings = twoTunings(window.image());
    showAsReadBack(w, tunings[0]);
    const ParameterImage a = window.image();  // as the read-back's corrections leave it
    window.compareEntry->trigger();            // A holds the first tuning; B starts as its copy
    if (!clickEdit(w, tunings[1]))
        return {QStringLiteral("A/B switch             the edit did not become one step")};
    const size_t commands = imageDifference(a, tunings[1]).size();

    QElapsedTimer clock;
    std::array<qint64, kChannels> mutedAt{};
    std::array<int, kChannels> mutedFrame{};
    int frame = 0;
    double longestMs = 0;  // of one switch
    int longestFrames = 0;
    w.device.setFrameObserver([&](const Report &r) {
        const uint8_t *p = r.data() + 5;
        ++frame;
        if (p[0] != kClassSet || p[1] != cmd::ChannelMute || p[2] >= kChannels)
            return;
        if (p[3] != 0) {
            mutedAt[p[2]] = clock.nsecsElapsed();
            mutedFrame[p[2]] = frame;
        } else {
            longestMs = std::max(longestMs, (clock.nsecsElapsed() - mutedAt[p[2]]) / 1e6);
            longestFrames = std::max(longestFrames, frame - mutedFrame[p[2]]);
        }
    });
    std::vector<double> ms, muteMs;
    int muteFrames = 0;
    bool agreed = true;
    for (int i = 0; i < 200; ++i) {
        longestMs = 0;
        longestFrames = 0;
        clock.start();
        window.compareEntry->trigger();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        muteMs.push_back(longestMs);
        muteFrames = std::max(muteFrames, longestFrames);
        agreed = agreed && window.image() == w.device.image() && window.image() == (i % 2 ? tunings[1] : a);
    }
    w.device.setFrameObserver({});
    return {QStringLiteral("A/B switch             %1 (%2 commands%3; against one 2 ms tick)   %4")
                .arg(spread(ms))
                .arg(commands)
                .arg(disagreement(agreed))
                .arg(ratio(median(ms), 2.0)),
            QStringLiteral("  longest mute of an output playing in both: %1 frames (mute to unmute); %2 ms at one "
                           "report per 1 ms USB frame; here, with the link writing them back to back to the "
                           "simulated processor: median %3 ms, longest %4 ms")
                .arg(muteFrames)
                .arg(muteFrames)
                .arg(median(muteMs), 0, 'f', 3)
                .arg(*std::max_element(muteMs.begin(), muteMs.end()), 0, 'f', 3)};
}

// The analysis window with all six outputs and their sum drawn: an edit of one band, then
// of the master volume (all six recomputed), until the chart is painted again.
QStringList analysisRedraw(const Options &)
{
    OnlineWindow w;
    Veltrano &window = *w.window;
    ParameterImage playing = variedImage(window.image(), 1);
    for (int ch = 0; ch < kChannels; ++ch) {
        playing.setChMute(ch, 0);
        playing.setHpfOff(ch, 0);
        playing.setLpfOff(ch, 0);
    }
    window.session().takeImage(playing);
    window.analysisEntry->trigger();
    analysis::AnalysisWindow &a = *window.analysisWindow();
    for (int ch = 0; ch < kChannels; ++ch)
        a.outputCheck(ch)->setChecked(true);
    a.sumCheck()->setChecked(true);
    a.resize(1000, 640);
    QApplication::processEvents();
    Session &session = window.session();
    // The chart paints what changed in the event loop's next passes, as on screen: the
    // figure runs from the change to the end of that paint.
    QWidget *viewport = a.pane(a.tabs()->currentIndex())->viewport();
    PaintCounter paints;
    viewport->installEventFilter(&paints);
    int unpainted = 0;
    const auto redraw = [&] {
        const int before = paints.count;
        a.imageChanged();
        for (int pass = 0; pass < 10 && paints.count == before; ++pass)
            QApplication::processEvents();
        unpainted += paints.count == before;
    };
    // Each edit changes the image as its handler would, then the window recomputes and paints.
    struct Edit {
        const char *name;
        const char *what;
        int count;
        std::function<void(int)> change;
    };
    const Edit edits[] = {
        {"band edit", "one output recomputed", 300,
         [&](int i) { session.setBandGain(i % kChannels, (i * 7) % kBands, uint16_t(60 + (i * 37) % 121)); }},
        {"crossover edit", "one output recomputed", 300,
         [&](int i) { session.setFilterFrequency(Filter::HighPass, i % kChannels, uint16_t(40 + (i * 13) % 200)); }},
        {"volume edit", "one output recomputed", 300,
         [&](int i) { session.setChannelVolume(i % kChannels, uint16_t(400 + (i * 7) % 200)); }},
        {"master vol", "all six outputs rescaled", 300,
         [&](int i) { session.setMasterVolume(uint16_t(400 + i % 200)); }},
    };
    const int points = int(analysis::analysisGrid().size());
    QStringList lines;
    for (const Edit &edit : edits) {
        std::vector<double> cpu;
        const std::vector<double> ms = timeEach(edit.count, [&](int i) {
            const double before = threadCpuMs();
            edit.change(i);
            redraw();
            cpu.push_back(threadCpuMs() - before);
        });
        lines << QStringLiteral("analysis, %1 %2 (six outputs and their sum, %3 points each, %4, chart painted; "
                                "CPU median %5 ms; against one 16.7 ms frame)   %6")
                     .arg(QLatin1String(edit.name), -14)
                     .arg(spread(ms))
                     .arg(points)
                     .arg(QLatin1String(edit.what))
                     .arg(median(cpu), 0, 'f', 3)
                     .arg(ratio(median(ms), 16.7));
    }
    if (unpainted > 0)
        lines << QStringLiteral("analysis               %1 edits changed nothing drawn").arg(unpainted);
    return lines;
}

}  // namespace korv::bench
