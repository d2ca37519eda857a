#include <algorithm>

#include <QPushButton>

#include "app/veltrano.h"
#include "dialogs/linkform.h"
#include "forms/mainform.h"

namespace korv {

// Dissolves the current channel's link, or offers a new one. Dissolving changes
// no settings and sends nothing.
void Veltrano::on_BT_LINK_clicked()
{
    const int c = selection_.currentChannel;
    ChannelLinks &links = session_.links();
    if (links.isLinked(c)) {
        links.dissolveLink(c);
        ui->BT_LINK->setStyleSheet(linkLook[0]);
        return;
    }
    auto *dialog = new LinkForm(session_, selection_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LinkForm::LinkForm_ChangeEvent, this, &Veltrano::LinkForm_ChangeUpdate);
    connect(dialog, &LinkForm::LinkForm_BypassEvent, this, &Veltrano::LinkForm_BypassUpdate);
    linkDialogs_.erase(std::remove(linkDialogs_.begin(), linkDialogs_.end(), nullptr), linkDialogs_.end());
    linkDialogs_.emplace_back(dialog);
    dialog->show();
}

LinkForm *Veltrano::linkDialog() const
{
    for (auto it = linkDialogs_.rbegin(); it != linkDialogs_.rend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

// The channel that received a copy becomes current and goes to the device whole:
// every band, then both filters, whatever the link mode copied.
void Veltrano::LinkForm_ChangeUpdate(uint8_t TempCH)
{
    if (!session_.links().LinkActive) {
        ui->BT_LINK->setStyleSheet(linkLook[0]);
        return;
    }
    ui->BT_LINK->setStyleSheet(linkLook[1]);
    BT_CH_Switch(TempCH);
    session_.sendLinkCopy(TempCH);
    selection_.currentBand = 0;
}

// The band and filter frames carry no bypass; a copy that changed it sends it too,
// so the processor ends with what the window shows.
void Veltrano::LinkForm_BypassUpdate(uint8_t TempCH)
{
    session_.sendBypass(TempCH);
}

}  // namespace korv
