#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "model/commands.h"

namespace korv {

using PasswordBytes = std::array<uint8_t, kPasswordSize>;

// The connection password as the processor takes it: the typed text as single
// bytes (Latin-1, any other character becomes '?'), exactly eight of them.
std::optional<PasswordBytes> passwordBytes(const QString &text);

}  // namespace korv
