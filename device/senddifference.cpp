/*
 * Turns the difference between two parameter images into commands and hands each, in order, to the
 * link's guarded send; the count includes commands a guard drops.
 */
#include "device/senddifference.h"

#include "device/link.h"
#include "model/imagediff.h"

namespace korv {

int sendDifference(DeviceLink &link, const ParameterImage &from, const ParameterImage &to)
{
    return sendCommands(link, imageDifference(from, to));
}

int sendCommands(DeviceLink &link, const std::vector<Payload> &commands)
{
    for (const Payload &p : commands)
        link.SendCommand(p.data(), p.len);
    return static_cast<int>(commands.size());
}

}  // namespace korv
