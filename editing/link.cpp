#include <algorithm>

#include <QPushButton>

#include "app/veltrano.h"
#include "dialogs/linkform.h"
#include "forms/mainform.h"
#include "model/payloads.h"

namespace korv {

// Dissolves the current channel's link, or offers a new one. Dissolving changes
// no settings and sends nothing.
void Veltrano::on_BT_LINK_clicked()
{
    const int c = selection_.currentChannel;
    if (isLinked(c)) {
        dissolveLink(c);
        ui->BT_LINK->setStyleSheet(linkLook[0]);
        return;
    }
    auto *dialog = new LinkForm(*this, image_, selection_);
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
    if (!LinkActive) {
        ui->BT_LINK->setStyleSheet(linkLook[0]);
        return;
    }
    ui->BT_LINK->setStyleSheet(linkLook[1]);
    BT_CH_Switch(TempCH);
    for (int band = 0; band < kBands; ++band)
        sendEqBand(TempCH, band);
    selection_.currentBand = 0;
    sendFilter(Filter::HighPass, TempCH);
    sendFilter(Filter::LowPass, TempCH);
}

// The band and filter frames carry no bypass; a copy that changed it sends it too,
// so the processor ends with what the window shows.
void Veltrano::LinkForm_BypassUpdate(uint8_t TempCH)
{
    sendIfOnline(payload::eqBypass(image_, TempCH));
}

// Edits of a linked channel are repeated on its partners, each under the
// edited channel's own mode; a partner's curve follows, for its box may be ticked.
void Veltrano::LinkCopyEqBand(int a, int band)
{
    if (!copiesEq(LinkMode[a]))
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (!LinkMatrix[a][i])
            continue;
        copyBand(image_, band, a, i);
        curves_.ComputeChannelCurve(image_, i);
        sendEqBand(i, band);
    }
}

void Veltrano::LinkCopyHighPass(int a)
{
    linkCopyFilter(Filter::HighPass, a);
}

void Veltrano::LinkCopyLowPass(int a)
{
    linkCopyFilter(Filter::LowPass, a);
}

void Veltrano::linkCopyFilter(Filter f, int a)
{
    if (!copiesFilters(LinkMode[a]))
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (!LinkMatrix[a][i])
            continue;
        copyFilter(image_, f, a, i);
        curves_.ComputeChannelCurve(image_, i);
        sendFilter(f, i);
    }
}

}  // namespace korv
