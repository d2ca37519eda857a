#pragma once

#include <vector>

namespace korv {

class DeviceLink;
class ParameterImage;
struct Payload;

// Computes the commands that take the processor from `from` to `to` and sends them in
// order through the link's guards. Returns how many were handed to the link. The caller
// decides whether the device is online.
int sendDifference(DeviceLink &link, const ParameterImage &from, const ParameterImage &to);
// Sends commands computed before, in order.
int sendCommands(DeviceLink &link, const std::vector<Payload> &commands);

}  // namespace korv
