#pragma once

namespace korv {

class DeviceLink;
class ParameterImage;

// Computes the commands that take the processor from `from` to `to` and sends them in
// order through the link's guards. Returns how many were handed to the link. The caller
// decides whether the device is online.
int sendDifference(DeviceLink &link, const ParameterImage &from, const ParameterImage &to);

}  // namespace korv
