#pragma once

#include <QString>

#include "model/scenetable.h"

namespace korv {

// Scene names as the processor keeps them: single-byte text in a 16-byte slot,
// zero-terminated only when shorter than the slot.

// A name may be stored only when its first character lies in 'A'..'z' by code:
// the letters and the six characters between 'Z' and 'a'. The processor takes
// any other first byte for an empty slot.
bool sceneNameAccepted(const QString &text);

// Writes the text into the slot as Latin-1 ('?' for any other character): its
// bytes up to the first zero or the slot's end, then a zero when there is room.
// The slot's bytes after that zero keep their contents.
void storeSceneName(SceneTable::Name &slot, const QString &text);

// Whether every character of the text is one the processor can hold: printable
// Latin-1, one byte each. The name fields take nothing else.
bool sceneNameHoldable(const QString &text);

// The name held by a slot, read as Latin-1 as it was written; never reads past the slot.
QString sceneNameText(const SceneTable::Name &slot);

}  // namespace korv
