#include "app/veltrano.h"
#include "model/payloads.h"

namespace korv {

namespace {
constexpr uint8_t kLinkEqAndFilters = 0;
constexpr uint8_t kLinkEqOnly = 1;
constexpr uint8_t kLinkFiltersOnly = 2;
}  // namespace

// Edits of a linked channel are repeated on its partners, each under the
// edited channel's own mode; the partners' curves are not recomputed.
void Veltrano::LinkCopyEqBand(int a, int band)
{
    if (LinkMode[a] != kLinkEqAndFilters && LinkMode[a] != kLinkEqOnly)
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (!LinkMatrix[a][i])
            continue;
        image_.setEqFreq(i, band, image_.eqFreq(a, band));
        image_.setEqGain(i, band, image_.eqGain(a, band));
        image_.setEqQ(i, band, image_.eqQ(a, band));
        if (link_.Online)
            send(payload::eqBand(image_, i, band));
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
    if (LinkMode[a] != kLinkEqAndFilters && LinkMode[a] != kLinkFiltersOnly)
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (!LinkMatrix[a][i])
            continue;
        copyFilter(image_, f, a, i);
        sendFilter(f, i);
    }
}

}  // namespace korv
