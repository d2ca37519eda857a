#pragma once

#include <cstdint>

#include "dsp/biquad.h"

namespace korv::dsp {

// One equaliser band as the processor plays it, from the codes it stores: frequency in Hz,
// gain code g ((g - 120) / 10 dB) and Q code q (q / 10). It is the cookbook (RBJ) peaking
// filter whose Q narrows with the gain: Q' = 2 (q / 10) / 10^(|G| / 40). Designed at
// 48 kHz with the exact 2 pi. A Q code of 0, which no setting reaches, plays flat.
Biquad processorBand(double freqHz, uint16_t gainCode, uint8_t qCode);

// The cookbook Q of the band of Q code q at gain code g, and back: the band's Q (q / 10,
// not yet rounded to a code) that plays a cookbook peak of Q q' at gain code g.
double bandCookbookQ(uint8_t qCode, uint16_t gainCode);
double bandQForCookbookQ(double cookbookQ, uint16_t gainCode);

}  // namespace korv::dsp
