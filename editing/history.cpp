#include "editing/history.h"

#include "device/clock.h"
#include "model/settingstable.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// A change to either byte of a 16-bit field is a change to the field.
int fieldStart(int at)
{
    for (const Setting &s : kSettings)
        if (s.width == 2 && at >= s.offset && at < s.end())
            return s.offset + ((at - s.offset) & ~1);
    return at;
}

int fieldSize(int start)
{
    return fieldStart(start + 1) == start ? 2 : 1;
}

// `image` with the given fields taken from `source`.
ParameterImage withFields(ParameterImage image, const ParameterImage &source, const std::vector<int> &fields)
{
    for (int at : fields)
        std::copy_n(source.data() + at, fieldSize(at), image.data() + at);
    return image;
}

// Where two images differ, as field offsets.
std::vector<int> changedFields(const ParameterImage &a, const ParameterImage &b)
{
    std::vector<int> out;
    for (int at = 0; at < kImageSize; ++at) {
        if (a.data()[at] != b.data()[at] && (out.empty() || out.back() != fieldStart(at)))
            out.push_back(fieldStart(at));
    }
    return out;
}

// Keys that step a value (sliders and the numeric fields take them one unit at a time), and
// keys that only modify others.
enum class KeyRole { Stepping, Modifier, Other };

KeyRole keyRole(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return KeyRole::Stepping;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return KeyRole::Modifier;
    default:
        return KeyRole::Other;
    }
}

}  // namespace

// One step: the images before and after, and the channel that was being edited.
class EditHistory::Step : public QUndoCommand {
public:
    Step(EditHistory &history, const ParameterImage &before, const ParameterImage &after, int channel, bool stepping,
         bool mayMerge, qint64 at)
        : history_(history), before_(before), after_(after), fields_(changedFields(before, after)), channel_(channel),
          stepping_(stepping), mayMerge_(mayMerge), at_(at)
    {
    }

    int id() const override { return 1; }

    // A stepping change continues the burst when it touches the same fields soon after.
    bool mergeWith(const QUndoCommand *command) override
    {
        const auto *next = static_cast<const Step *>(command);
        if (!stepping_ || !next->mayMerge_ || next->before_ != after_ || next->fields_ != fields_ ||
            next->at_ - at_ > kBurstPauseMs)
            return false;
        after_ = next->after_;
        at_ = next->at_;
        setObsolete(after_ == before_);
        return true;
    }

    // The change is already in the image when the step is pushed. Undo and redo set only
    // the fields the step changed, so what the device reported meanwhile stays.
    void redo() override
    {
        if (fresh_)
            fresh_ = false;
        else
            history_.restore(withFields(history_.host_.currentImage(), after_, fields_), channel_);
    }
    void undo() override { history_.restore(withFields(history_.host_.currentImage(), before_, fields_), channel_); }

private:
    EditHistory &history_;
    ParameterImage before_;
    ParameterImage after_;
    std::vector<int> fields_;
    int channel_;
    bool stepping_;
    bool mayMerge_;
    qint64 at_;
    bool fresh_ = true;
};

EditHistory::EditHistory(HistoryHost &host, QObject *parent)
    : QObject(parent), host_(host), base_(host.currentImage()), clock_(monotonicMs)
{
    for (QUndoStack *&s : stacks_) {
        s = new QUndoStack(this);
        s->setUndoLimit(kStepLimit);
        connect(s, &QUndoStack::indexChanged, this, &EditHistory::changed);
        connect(s, &QUndoStack::cleanChanged, this, &EditHistory::changed);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

EditHistory::~EditHistory()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EditHistory::canUndo() const
{
    return stack().canUndo();
}

bool EditHistory::canRedo() const
{
    return stack().canRedo();
}

int EditHistory::steps() const
{
    return stack().count();
}

void EditHistory::setShortcuts(QWidget *window, const QList<QKeySequence> &keys)
{
    window_ = window;
    shortcuts_ = keys;
}

// Undo, redo and A/B start from a history that holds every change made so far.
bool EditHistory::startAction()
{
    if (available_ && !available_())
        return false;
    catchUp(true);
    burstOpen_ = false;
    return true;
}

void EditHistory::undo()
{
    if (startAction())
        stack().undo();
}

void EditHistory::redo()
{
    if (startAction())
        stack().redo();
}

bool EditHistory::applyStep(const ParameterImage &image, int channel)
{
    if (!startAction())
        return false;
    host_.restoreImage(image, channel, ChangeReason::Import);
    kind_ = Kind::Gesture;
    commit(true);
    return true;
}

void EditHistory::toggleCompare()
{
    if (!startAction())
        return;
    if (!comparing_) {
        // B starts as a copy of A, with a history of its own.
        comparing_ = true;
        slots_[0] = host_.currentImage();
        active_ = 1;
        stacks_[1]->clear();
    } else {
        slots_[static_cast<size_t>(active_)] = host_.currentImage();
        active_ = 1 - active_;
        restore(slots_[static_cast<size_t>(active_)], host_.currentChannel());
    }
    emit changed();
}

void EditHistory::imageReplaced()
{
    for (QUndoStack *s : stacks_)
        s->clear();
    comparing_ = false;
    active_ = 0;
    burstOpen_ = false;
    base_ = host_.currentImage();
    emit changed();
}

void EditHistory::follow(const ImageChanges &changes, ChangeReason reason)
{
    if (reason == ChangeReason::ReadBack) {
        imageReplaced();
    } else if (reason == ChangeReason::DeviceReport) {
        const ParameterImage &now = host_.currentImage();
        if (changes.masterVolume)
            base_.setTotalVol(now.totalVol());
        if (changes.inputSource)
            base_.setInputSource(now.inputSource());
    }
}

void EditHistory::restore(const ParameterImage &image, int channel)
{
    host_.restoreImage(image, channel, ChangeReason::History);
    base_ = host_.currentImage();
}

void EditHistory::settle()
{
    if (!checkQueued_)
        return;
    checkQueued_ = false;
    commit(false);
}

// Changes made while no user event was under way (the device reporting its input or its
// master volume) are the device's: they join the baseline rather than the history.
void EditHistory::catchUp(bool evenWhileHeld)
{
    if (held_ || checkQueued_)
        commit(evenWhileHeld);
    else
        base_ = host_.currentImage();
}

void EditHistory::commit(bool evenWhileHeld)
{
    if (held_ && !evenWhileHeld)
        return;
    const ParameterImage &now = host_.currentImage();
    if (now == base_)
        return;
    const bool stepping = kind_ == Kind::Stepping;
    stack().push(new Step(*this, base_, now, host_.currentChannel(), stepping, stepping && burstOpen_, clock_()));
    base_ = now;
    burstOpen_ = stepping;
}

void EditHistory::beginEvent(Kind kind)
{
    // Whatever the previous event changed is a step of its own.
    catchUp(false);
    if (kind == Kind::Gesture)
        burstOpen_ = false;
    kind_ = kind;
    scheduleCheck();
}

void EditHistory::scheduleCheck()
{
    if (checkQueued_)
        return;
    checkQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { settle(); }, Qt::QueuedConnection);
}

bool EditHistory::isShortcut(const QEvent *event) const
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    const QKeySequence pressed(static_cast<int>(key->modifiers()) | key->key());
    return std::any_of(shortcuts_.begin(), shortcuts_.end(),
                       [&pressed](const QKeySequence &s) { return s.matches(pressed) == QKeySequence::ExactMatch; });
}

bool EditHistory::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        beginEvent(Kind::Gesture);
        held_ = true;
        break;
    case QEvent::MouseButtonRelease:
        held_ = false;
        scheduleCheck();
        break;
    case QEvent::Wheel:
        beginEvent(Kind::Stepping);
        break;
    case QEvent::KeyPress: {
        const KeyRole role = keyRole(static_cast<const QKeyEvent *>(event)->key());
        if (role != KeyRole::Modifier)
            beginEvent(role == KeyRole::Stepping ? Kind::Stepping : Kind::Gesture);
        break;
    }
    case QEvent::Shortcut:
        beginEvent(Kind::Gesture);
        break;
    case QEvent::ShortcutOverride:
        // The window's undo, redo and A/B keys win over a focused field's own text undo.
        if (window_ && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window_ &&
            isShortcut(event))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korv
