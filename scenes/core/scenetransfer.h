#pragma once

#include "device/transfer.h"

namespace korv {

class ParameterImage;
class StoredScenes;

// The scene-file transfers, each on a BlockTransfer that holds the link.
// TickBar values follow the device's long-standing progress scale.

// Writes the working settings block by block (05 41 k); every block but the
// last is acknowledged before the next one goes out.
TransferResult loadWorkingImage(BlockTransfer &transfer, const ParameterImage &image);

// Reads all nine stored scenes (06 15 n k). A reply is stored where its own
// scene and block numbers say; each block is asked for until its own reply has
// come, so no block is left empty.
TransferResult readStoredScenes(BlockTransfer &transfer, StoredScenes &scenes);

// Writes all nine stored scenes (05 15 n k): 25 blocks of 54 bytes each, the
// last one of a scene not waited for.
TransferResult writeStoredScenes(BlockTransfer &transfer, const StoredScenes &scenes);

}  // namespace korv
