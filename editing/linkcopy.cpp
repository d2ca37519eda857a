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
    if (LinkMode[a] != kLinkEqAndFilters && LinkMode[a] != kLinkFiltersOnly)
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (!LinkMatrix[a][i])
            continue;
        image_.setHpfOff(i, image_.hpfOff(a));
        image_.setHpfType(i, image_.hpfType(a));
        image_.setHpfFreq(i, image_.hpfFreq(a));
        image_.setHpfSlope(i, image_.hpfSlope(a));
        if (link_.Online)
            send(payload::highPass(image_, i));
    }
}

void Veltrano::LinkCopyLowPass(int a)
{
    if (LinkMode[a] != kLinkEqAndFilters && LinkMode[a] != kLinkFiltersOnly)
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (!LinkMatrix[a][i])
            continue;
        image_.setLpfOff(i, image_.lpfOff(a));
        image_.setLpfType(i, image_.lpfType(a));
        image_.setLpfFreq(i, image_.lpfFreq(a));
        image_.setLpfSlope(i, image_.lpfSlope(a));
        if (link_.Online)
            send(payload::lowPass(image_, i));
    }
}

}  // namespace korv
