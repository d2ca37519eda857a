/*
 * Converts scene names between QString and the processor's fixed byte slots, and checks which
 * typed names may be stored.
 */
#include "scenes/core/scenename.h"

#include <QVector>

#include <algorithm>

namespace korv {

bool sceneNameAccepted(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    // Compared by UTF-16 code unit, so the range also takes '[' through '`'.
    return first >= u'A' && first <= u'z';
}

void storeSceneName(SceneTable::Name &slot, const QString &text)
{
    // By code point, so a character outside the BMP becomes one '?', not two.
    const QVector<uint> codes = text.toUcs4();
    size_t n = 0;
    for (const uint code : codes) {
        // A zero code point ends the name, just as sceneNameText stops at the first zero byte.
        if (n == slot.size() || code == 0)
            break;
        slot[n++] = code <= 0xFF ? static_cast<uint8_t>(code) : uint8_t{'?'};
    }
    // A name filling the slot gets no terminator; readers stop at the slot's end.
    if (n < slot.size())
        slot[n] = 0;
}

bool sceneNameHoldable(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t code = c.unicode();
        // 0x7F and the C1 controls 0x80..0x9F are left out, as are all code units above 0xFF.
        return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF);
    });
}

QString sceneNameText(const SceneTable::Name &slot)
{
    size_t n = 0;
    while (n < slot.size() && slot[n] != 0)
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char *>(slot.data()), static_cast<int>(n));
}

}  // namespace korv
