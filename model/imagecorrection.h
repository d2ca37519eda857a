#pragma once

#include "model/parameterimage.h"

namespace korv {

// Replaces every value of an image read back from the device that the window and
// the curve maths cannot take by a safe one: an equaliser gain above +12 dB becomes
// 0 dB, a Q outside 0.4..10 becomes 3.0, a band frequency outside 20..20000 Hz its
// default, an unknown role the channel's default, crossover frequencies outside
// 20..20000 Hz the filter's end of the range, unknown filter families Butterworth,
// unknown slopes -24 dB/Oct, volumes above 0 dB 0 dB, delays above 500 steps none,
// phase and mute bytes above 1 off, an unknown input source HI. After a factory reset
// (resetPending) a reported high-pass of 24 Hz is taken as the reset value of 20 Hz.
// Everything else, reserved bytes included, is left as it came. The settings table says
// which fields are corrected (ReadBack::ToDefault), their ranges and defaults.
void correctReadBackImage(ParameterImage &image, bool resetPending);

}  // namespace korv
