/*
 * Scene manager window with one row per scene slot, each holding a name field, a check box and a
 * stored or empty mark. The check boxes act as a single choice. Save, recall and delete each take
 * the checked row and check the link through processorReady. They then update the shared
 * SceneTable and send the matching payload over DeviceLink. Row i addresses scene i + 1 on the
 * processor.
 */
#include "scenes/sencemanage.h"

#include "device/link.h"
#include "device/timings.h"
#include "model/payloads.h"
#include "model/selection.h"
#include "model/texts.h"
#include "scenes/core/scenename.h"
#include "scenes/sencemanagetexts.h"

namespace korv {

using namespace sencetext;

namespace {

// Ticks from a recall to the reconnection that reads the recalled scene back.
constexpr uint16_t kRecallReconnectTicks = timing::ticks(timing::kReconnectAfterRecallMs);

}  // namespace

SenceManage::SenceManage(SceneTable &scenes, DeviceLink &link, MessageSeam &messages, QWidget *parent)
    : FramelessDialog(parent), scenes_(scenes), link_(link), messages_(messages)
{
    ui.setupUi(this);

    // Texts are set once here, so Language is read when the window opens.
    ui.label->setText(tr2(kCaption));
    ui.BT_SAVE->setText(tr2(kSave));
    ui.BT_CALL->setText(tr2(kCall));
    ui.BT_DEL->setText(tr2(kDelete));
    ui.BT_EXIT->setText(tr2(kExit));
    // The column headings are shown in English only.
    for (QPushButton *heading : ui.heading)
        heading->setVisible(Language != 0);

    for (int i = 0; i < SenceManageForm::kRows; ++i)
        ui.name[i]->setText(sceneNameText(scenes_.names[static_cast<size_t>(i)]));
    // With false every row gets a mark, stored or empty.
    showMarks(false);

    for (int i = 0; i < SenceManageForm::kRows; ++i)
        connect(ui.check[i], &QCheckBox::clicked, this, [this, i] { on_Check_S_clicked(i); });
    connect(ui.BT_SAVE, &QPushButton::clicked, this, &SenceManage::on_BT_SAVE_clicked);
    connect(ui.BT_CALL, &QPushButton::clicked, this, &SenceManage::on_BT_CALL_clicked);
    connect(ui.BT_DEL, &QPushButton::clicked, this, &SenceManage::on_BT_DEL_clicked);
    connect(ui.BT_EXIT, &QPushButton::clicked, this, &SenceManage::on_BT_EXIT_clicked);
    connect(ui.BT_CLOSE, &QPushButton::clicked, this, &SenceManage::on_BT_CLOSE_clicked);
}

void SenceManage::on_Check_S_clicked(int index)
{
    // Unchecking the checked box leaves none checked, and the next action asks for a selection.
    if (!ui.check[index]->isChecked())
        return;
    for (int i = 0; i < SenceManageForm::kRows; ++i) {
        if (i != index)
            ui.check[i]->setChecked(false);
    }
}

int SenceManage::selectedScene()
{
    for (int i = 0; i < SenceManageForm::kRows; ++i) {
        if (ui.check[i]->isChecked())
            return i;
    }
    // Returns -1 after telling the user; every caller stops on a negative index.
    messages_.notice(tr2(kSelectScene));
    return -1;
}

int SenceManage::selectedStoredScene()
{
    const int i = selectedScene();
    // Recall and delete need a slot marked stored in the table.
    if (i >= 0 && !scenes_.valid[static_cast<size_t>(i)]) {
        messages_.notice(tr2(kNotStored));
        return -1;
    }
    return i;
}

bool SenceManage::processorReady()
{
    // While the image is read back the link drops set commands, so they would
    // be lost as surely as while offline.
    if (link_.online() && !link_.readingImage())
        return true;
    messages_.notice(tr2(link_.online() ? kStillReadingText : kConnectFirstText));
    return false;
}

void SenceManage::send(const Payload &payload)
{
    link_.SendCommand(payload.data(), payload.len);
}

void SenceManage::showMarks(bool onlyStored)
{
    for (int i = 0; i < SenceManageForm::kRows; ++i) {
        const bool stored = scenes_.valid[static_cast<size_t>(i)];
        if (stored || !onlyStored)
            ui.mark[i]->setText(tr2(stored ? kStored : kEmpty));
    }
}

void SenceManage::on_BT_SAVE_clicked()
{
    const int i = selectedScene();
    if (i < 0)
        return;
    const QString name = ui.name[i]->text();
    // The name is checked before the link, so a bad name is reported even while offline.
    if (!sceneNameAccepted(name)) {
        messages_.notice(tr2(kNameFormat));
        return;
    }
    if (!processorReady())
        return;
    SceneTable::Name &slot = scenes_.names[static_cast<size_t>(i)];
    // The table is updated first, and the slot's bytes rather than the typed text go into the
    // payload, so table and processor hold the same bytes.
    storeSceneName(slot, name);
    scenes_.valid[static_cast<size_t>(i)] = true;
    send(payload::sceneSave(i + 1, slot.data()));
    messages_.notice(tr2(kSaved));
    // Only stored rows are redrawn, which includes the row just saved.
    showMarks(true);
}

void SenceManage::on_BT_CALL_clicked()
{
    const int i = selectedStoredScene();
    if (i < 0 || !processorReady())
        return;
    // The notice comes before the recall is sent.
    messages_.notice(tr2(kRecalled));
    // The box is modal but the link keeps ticking inside it: the processor may be gone now.
    if (!processorReady())
        return;
    send(payload::sceneRecall(i + 1));
    // The reconnection reads the recalled settings back into the window.
    link_.reconnectIn(kRecallReconnectTicks);
}

void SenceManage::on_BT_DEL_clicked()
{
    const int i = selectedStoredScene();
    // Short-circuit order: no question is asked unless the link is ready, and the link is checked
    // again after the modal box, as in recall.
    if (i < 0 || !processorReady() || !messages_.question(tr2(kConfirmDelete)) || !processorReady())
        return;
    // Only the stored mark is cleared; the name bytes stay in the slot, and every row is redrawn
    // so this one turns empty.
    scenes_.valid[static_cast<size_t>(i)] = false;
    send(payload::sceneDelete(i + 1));
    showMarks(false);
}

}  // namespace korv
