#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QPointer>

#include "app/veltrano.h"
#include "forms/mainform.h"

namespace korv {

namespace {

// Makes every control that could send a command inert, in the window and in the
// dialogs open beside it (matrix, link, scene manager), and gives back exactly
// those it took: a control that was disabled before stays so.
class ControlsLock {
public:
    explicit ControlsLock(std::initializer_list<QWidget *> keep)
    {
        QWidgetList controls;
        for (QWidget *top : QApplication::topLevelWidgets())
            controls += top->findChildren<QWidget *>();
        for (QWidget *w : controls) {
            if (std::find(keep.begin(), keep.end(), w) != keep.end() || w->testAttribute(Qt::WA_Disabled))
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
    }
    ControlsLock(const ControlsLock &) = delete;
    ControlsLock &operator=(const ControlsLock &) = delete;

private:
    QList<QPointer<QWidget>> locked_;
};

}  // namespace

bool Veltrano::requireOnline()
{
    if (link_.TransferActive)
        return false;  // one transfer at a time; its controls are inert anyway
    if (!link_.Online) {
        messages_.notice(tr2(kConnectFirstText));
        return false;
    }
    return true;
}

TransferResult Veltrano::runTransfer(bool lockClose, const std::function<TransferResult(BlockTransfer &)> &run)
{
    const ControlsLock lock({ui->BT_MIN, lockClose ? nullptr : ui->BT_CLOSE});
    const TransferResult result = session_.runTransfer(run, [this](int value) { showTickBar(value); });
    hideTickBar();
    return result;
}

}  // namespace korv
