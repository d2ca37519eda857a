/*
 * Gives the scene table its factory state: every name slot is zeroed, then named "Mode" plus its
 * number, and marked not valid.
 */
#include "model/scenetable.h"

namespace korv {

void SceneTable::reset()
{
    for (int i = 0; i < kSceneCount; ++i) {
        names[static_cast<size_t>(i)].fill(0);
        setDefaultName(i);
        valid[static_cast<size_t>(i)] = false;
    }
}

void SceneTable::setDefaultName(int index)
{
    Name &n = names[static_cast<size_t>(index)];
    const char word[] = "Mode";
    for (int i = 0; i < 4; ++i)
        n[static_cast<size_t>(i)] = static_cast<uint8_t>(word[i]);
    // Index 0 gives the digit '1' and index 8 gives '9'.
    n[4] = static_cast<uint8_t>('1' + index);
    n[5] = 0;
}

}  // namespace korv
