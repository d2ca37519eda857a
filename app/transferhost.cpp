#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "app/veltrano.h"
#include "forms/mainform.h"

namespace korv {

namespace {

// Swallows the user's input everywhere in the application but for the kept widgets.
// Disabled controls alone are not enough: the window's event filter hears the wheel,
// the keys and the mouse of its watched fields, markers and indicators before Qt asks
// whether they are enabled, and labels cannot be disabled at all.
class InputGate : public QObject {
public:
    explicit InputGate(std::initializer_list<QWidget *> keep) : keep_(keep.begin(), keep.end())
    {
        QCoreApplication::instance()->installEventFilter(this);  // runs before every filter installed earlier
    }
    ~InputGate() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut)
            return true;  // menus' and the history's keys
        if (!isUserInput(event->type()) || !watched->isWidgetType())
            return false;  // a platform window hands its input on to its widgets, which are judged here
        const auto *w = static_cast<QWidget *>(watched);
        return std::none_of(keep_.begin(), keep_.end(), [w](QWidget *k) { return k && (k == w || k->isAncestorOf(w)); });
    }

private:
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    std::vector<QWidget *> keep_;
};

// Makes every control and menu entry that could change a setting inert, in the window
// and in the dialogs open beside it (matrix, link, scene manager), swallows all other
// input there, and gives back exactly what it took: what was disabled before stays so.
class ControlsLock {
public:
    explicit ControlsLock(std::initializer_list<QWidget *> keep) : gate_(keep), focus_(QApplication::focusWidget())
    {
        // Disabling the focused field would hand the focus on to the next one, and a
        // channel field taking it selects its channel; the focus waits instead.
        if (focus_)
            focus_->clearFocus();
        QObjectList objects;
        for (QWidget *top : QApplication::topLevelWidgets())
            objects += top->findChildren<QObject *>();
        for (QObject *o : objects) {
            if (auto *action = qobject_cast<QAction *>(o)) {
                if (action->isEnabled()) {
                    action->setEnabled(false);
                    actions_.append(action);
                }
                continue;
            }
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || std::find(keep.begin(), keep.end(), w) != keep.end() || w->testAttribute(Qt::WA_Disabled))
                continue;
            const auto *edit = qobject_cast<QLineEdit *>(w);
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w) ||
                (edit && !edit->isReadOnly())) {
                w->setEnabled(false);
                locked_.append(w);
            }
        }
    }
    ~ControlsLock()
    {
        for (const QPointer<QWidget> &w : locked_)
            if (w)
                w->setEnabled(true);
        for (const QPointer<QAction> &a : actions_)
            if (a)
                a->setEnabled(true);
        if (focus_ && focus_->isEnabled())
            focus_->setFocus(Qt::OtherFocusReason);
    }
    ControlsLock(const ControlsLock &) = delete;
    ControlsLock &operator=(const ControlsLock &) = delete;

private:
    InputGate gate_;
    QList<QPointer<QWidget>> locked_;
    QList<QPointer<QAction>> actions_;
    QPointer<QWidget> focus_;
};

}  // namespace

bool Veltrano::requireOnline()
{
    if (link_.transferActive())
        return false;  // one transfer at a time; its controls are inert anyway
    if (!link_.online()) {
        messages_.notice(tr2(kConnectFirstText));
        return false;
    }
    return true;
}

TransferResult Veltrano::runTransfer(bool lockClose, const std::function<TransferResult(BlockTransfer &)> &run)
{
    const ControlsLock lock({ui->BT_MIN, lockClose ? nullptr : ui->BT_CLOSE});
    const TransferResult result =
        session_.runTransfer(run, [this](int value) { showTickBar(value); }, [this] { hideTickBar(); });
    hideTickBar();
    showHistoryState();  // the undo and redo entries as the history has them now
    return result;
}

}  // namespace korv
