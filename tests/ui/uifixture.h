#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

#include "app/veltrano.h"
#include "dialogs/messagebox.h"
#include "fakes/answeringseam.h"
#include "fakes/sessionprobe.h"
#include "forms/mainform.h"
#include "model/texts.h"
#include "sim/simulatedprocessor.h"

class QAction;
class QLineEdit;

namespace korv::test {

// Answers file dialogs in place of the user: each dialog takes the next queued
// path (an empty one is a cancelled dialog) and records its caption and filter,
// and a save dialog its default suffix.
struct AnsweringFiles : FileDialogSeam {
    std::deque<QString> paths;
    QStringList captions;
    QStringList filters;
    QStringList defaultSuffixes;  // one per save dialog
    QString openFileName(QWidget *, const QString &caption, const QString &filter) override
    {
        return next(caption, filter);
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &filter,
                         const QString &defaultSuffix) override
    {
        defaultSuffixes << defaultSuffix;
        return next(caption, filter);
    }
    QString next(const QString &caption, const QString &filter)
    {
        captions << caption;
        filters << filter;
        if (paths.empty())
            return {};
        const QString path = paths.front();
        paths.pop_front();
        return path;
    }
};

// The real window with the simulated processor attached. The link timer is
// off: tests drive the tick by hand so every frame is accounted for.
struct WindowFixture {
    SimulatedProcessor device;
    AnsweringSeam seam;
    AnsweringFiles files;
    std::unique_ptr<Veltrano> window;

    WindowFixture();
    ~WindowFixture();

    MainForm &ui() { return window->form(); }
    // Writable for set-ups; what a test writes here is not announced.
    ParameterImage &image() { return SessionProbe::image(window->session()); }
    DeviceLink &link() { return window->link(); }

    // Connects and reads everything back; afterwards the device's frame log is cleared.
    bool goOnline();
    void tick(int n = 1);
    // Payloads the device received since the last clear.
    QByteArrayList sent() const { return device.receivedPayloads(); }
    void clearSent() { device.clearReceived(); }
    // The application's image and the device's agree byte for byte.
    bool imagesAgree() const;

    // Types text into a field and presses Return there.
    static void enter(QLineEdit *field, const QString &text);
    // Chooses a menu entry as the user does: the menu pops up and the entry is clicked;
    // then the event loop runs once.
    static void choose(QAction *entry);
};

// Hex helper for expected payloads: hex("05 04 02 4e 02").
inline QByteArray hex(const char *s)
{
    return QByteArray::fromHex(s);
}

}  // namespace korv::test
