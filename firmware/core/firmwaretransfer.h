#pragma once

#include "device/transfer.h"

namespace korv {

class FirmwareImage;

// Streams the firmware in 32-byte frames numbered from 0 (05 B0 hi lo data),
// each acknowledged before the next; the chunk that reaches the end of the file
// goes as frame 0xFFFF and is not waited for. Afterwards, finished or not, the
// processor counts as gone (it restarts, or a broken stream left it in its
// loader) and the offline ticks look for it again.
TransferResult sendFirmware(BlockTransfer &transfer, const FirmwareImage &firmware);

}  // namespace korv
