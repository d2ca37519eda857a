#pragma once

#include <vector>

#include "model/parameterimage.h"
#include "model/payloads.h"

namespace korv {

// The set commands that turn the settings of `from` into those of `to`, one per changed
// command target (a channel's volume, one band, one filter, one matrix cell, the roles of
// all channels...). Equal settings give an empty list.
//
// The order spares the speakers: channels that become muted are muted first, volumes that
// fall go before volumes that rise, every other setting changes while the output is at its
// quietest, and channels that become unmuted are unmuted last.
//
// Bytes no set command writes (device label, version, reserved bytes) are left out, and so
// is the connection password: it belongs to the device, not to a tuning.
std::vector<Payload> imageDifference(const ParameterImage &from, const ParameterImage &to);

}  // namespace korv
