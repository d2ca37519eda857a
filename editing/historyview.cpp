#include <QAction>
#include <QLabel>
#include <QMenu>

#include "app/veltrano.h"
#include "editing/history.h"
#include "model/imagediff.h"
#include "model/texts.h"

namespace korv {

namespace {
struct HistoryTexts {
    TextPair undo;
    TextPair redo;
    TextPair compare;
};
const HistoryTexts kHistoryText = {{"撤销", "Undo"}, {"重做", "Redo"}, {"A/B 对比", "A/B compare"}};

const QString kCompareLabelStyle =
    QStringLiteral("QLabel{background-color: rgb(204, 204, 204);color: rgb(0, 0, 0);font-weight: bold;}");
const QString kDisabledEntryStyle = QStringLiteral("QMenu::item:disabled{color: rgb(110, 110, 110);}");
const QRect kCompareLabelRect(600, 18, 30, 22);  // the empty strip between BT_CONNECT and TickBar
}  // namespace

// Three entries at the end of the option menu; their keys work anywhere in the window,
// also while a field has the focus.
void Veltrano::buildHistory()
{
    history_ = std::make_unique<EditHistory>(static_cast<HistoryHost &>(*this));
    // Nothing to restore while the processor's image is about to replace the window's,
    // nor while a transfer holds the link.
    history_->setAvailable(
        [this] { return !link_.readingImage() && link_.reconnectCountdown() == 0 && !link_.transferActive(); });

    // The menu's white text would hide that an entry has nothing to do.
    optionMenu->setStyleSheet(optionMenu->styleSheet() + kDisabledEntryStyle);
    undoEntry = optionMenu->addAction(QString());
    undoEntry->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    redoEntry = optionMenu->addAction(QString());
    redoEntry->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    compareEntry = optionMenu->addAction(QString());
    compareEntry->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    QList<QKeySequence> keys;
    for (QAction *entry : {undoEntry, redoEntry, compareEntry}) {
        addAction(entry);
        keys << entry->shortcuts();
    }
    history_->setShortcuts(this, keys);
    connect(undoEntry, &QAction::triggered, history_.get(), &EditHistory::undo);
    connect(redoEntry, &QAction::triggered, history_.get(), &EditHistory::redo);
    connect(compareEntry, &QAction::triggered, history_.get(), &EditHistory::toggleCompare);
    connect(history_.get(), &EditHistory::changed, this, &Veltrano::showHistoryState);
    // After the window's own refresh, which the constructor connected first.
    connect(&session_, &Session::imageChanged, history_.get(), &EditHistory::follow);

    compareLabel = new QLabel(this);
    compareLabel->setObjectName(QStringLiteral("Label_AB"));
    compareLabel->setGeometry(kCompareLabelRect);
    compareLabel->setAlignment(Qt::AlignCenter);
    compareLabel->setStyleSheet(kCompareLabelStyle);

    retranslateHistory();
    showHistoryState();
}

void Veltrano::retranslateHistory()
{
    undoEntry->setText(tr2(kHistoryText.undo));
    redoEntry->setText(tr2(kHistoryText.redo));
    compareEntry->setText(tr2(kHistoryText.compare));
}

void Veltrano::showHistoryState()
{
    undoEntry->setEnabled(history_->canUndo());
    redoEntry->setEnabled(history_->canRedo());
    compareLabel->setText(history_->activeSlot() == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    compareLabel->setVisible(history_->comparing());
}

// Undo, redo, A/B and an import: the device gets only what changed, and the widgets of
// what changed show the restored settings as after a read-back (so nothing echoes), as the
// session announces them.
void Veltrano::restoreImage(const ParameterImage &image, int channel, ChangeReason reason)
{
    restoreChannel_ = channel;
    restoreShown_ = false;
    session_.moveTo(image, reason);
    // Nothing changed, and nothing was announced: the channel is selected all the same.
    if (!restoreShown_)
        showChanges(ImageChanges{}, channel);
}

}  // namespace korv
