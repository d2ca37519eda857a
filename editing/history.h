#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QtGlobal>

#include "model/imagediff.h"
#include "model/parameterimage.h"
#include "session/change.h"

class QUndoStack;
class QWidget;

namespace korv {

// What the edit history needs from the window.
class HistoryHost {
public:
    virtual ~HistoryHost() = default;
    virtual const ParameterImage &currentImage() const = 0;
    virtual int currentChannel() const = 0;
    // Shows `image` in every widget without echoing it, selects `channel` and, when the
    // device is online, sends what changed (an undo, redo or A/B switch: History; a
    // change applied whole: Import).
    virtual void restoreImage(const ParameterImage &image, int channel, ChangeReason reason) = 0;
};

// Undo/redo and A/B comparison of whole settings.
//
// A step is what one user event changed, however many edits the session announced for it:
// the history watches the user's input for the whole application and compares the image
// before and after. A mouse press opens a
// gesture that ends with its release, so a whole slider or marker drag is one step; a key
// press, a wheel turn and a shortcut are each one event. When the image differs after an
// event (checked once the event has been handled), the change becomes a step holding the
// images before and after. Steps from the wheel and the stepping keys (arrows, page keys)
// that follow each other on the same fields within a short pause merge into one. What the
// device reports on its own (its input or master volume) is never a step, even during a
// gesture, and undo and redo, which set only the fields their step changed, leave it be.
//
// A and B each keep their own history; switching slots switches histories.
class EditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kBurstPauseMs = 1000;
    static constexpr int kStepLimit = 1000;  // per slot; a step holds two images

    explicit EditHistory(HistoryHost &host, QObject *parent = nullptr);
    ~EditHistory() override;

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Steps of the active slot's history.
    int steps() const;

    // Starts comparing (the current settings become A, work continues in B), or stores the
    // current settings in the active slot and switches to the other.
    void toggleCompare();
    bool comparing() const { return comparing_; }
    // 0 = A, 1 = B.
    int activeSlot() const { return active_; }

    // A change the window makes whole (a filter import): `image` is shown, selecting
    // `channel`, and sent like an undo; it becomes one step of its own, apart from any
    // change still open. Returns false, changing nothing, while the history is unavailable.
    bool applyStep(const ParameterImage &image, int channel);

    // The processor's image replaced the application's: both histories are emptied and
    // comparison ends.
    void imageReplaced();

    // Follows the session's announcements: a read-back replaces the image; what the device
    // reports on its own joins the baseline at once, so it never becomes part of a step.
    void follow(const ImageChanges &changes, ChangeReason reason);

    // Commits the change of a user event once the event is over; runs by itself from the
    // event loop after every user event.
    void settle();

    // Keys of the window's own undo, redo and A/B entries: a focused field of that window
    // does not take them for its text undo.
    void setShortcuts(QWidget *window, const QList<QKeySequence> &keys);
    // While false (e.g. while the device's image is being read), undo, redo and A/B do nothing.
    void setAvailable(std::function<bool()> available) { available_ = std::move(available); }
    // Monotonic milliseconds; tests substitute their own clock.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

signals:
    // The undo/redo availability or the comparison state changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Step;
    enum class Kind { Gesture, Stepping };

    QUndoStack &stack() const { return *stacks_[static_cast<size_t>(active_)]; }
    void beginEvent(Kind kind);
    void scheduleCheck();
    void commit(bool evenWhileHeld);
    void catchUp(bool evenWhileHeld);
    void restore(const ParameterImage &image, int channel);
    bool isShortcut(const QEvent *event) const;
    bool startAction();

    HistoryHost &host_;
    std::array<QUndoStack *, 2> stacks_{};
    std::array<ParameterImage, 2> slots_{};
    bool comparing_ = false;
    int active_ = 0;

    ParameterImage base_;  // the image as of the last step (or the last restore)
    Kind kind_ = Kind::Gesture;
    bool held_ = false;  // a mouse button is down: the gesture is not over
    bool checkQueued_ = false;
    bool burstOpen_ = false;  // the last step may take further stepping changes
    qint64 lastStepAt_ = 0;
    QWidget *window_ = nullptr;
    QList<QKeySequence> shortcuts_;
    std::function<bool()> available_;
    std::function<qint64()> clock_;
};

}  // namespace korv
