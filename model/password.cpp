#include "model/password.h"

namespace korv {

std::optional<PasswordBytes> passwordBytes(const QString &text)
{
    if (text.size() != kPasswordSize)
        return std::nullopt;
    PasswordBytes out{};
    for (int i = 0; i < kPasswordSize; ++i) {
        const char16_t c = text.at(i).unicode();
        // Spelled out: Qt leaves toLatin1() of other characters undefined.
        out[static_cast<size_t>(i)] = c < 0x100 ? static_cast<uint8_t>(c) : uint8_t('?');
    }
    return out;
}

}  // namespace korv
