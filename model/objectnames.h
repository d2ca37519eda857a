#pragma once

#include <optional>

#include <QString>

namespace korv {

// The number that ends a widget's object name: its last `digits` characters read as
// an integer or, failing that, its last digits - 1 ("checkBox_203" with 4 gives 203,
// "BT_CH3" with 2 gives 3). Nothing when neither reads.
inline std::optional<int> trailingNumber(const QString &name, int digits)
{
    bool ok = false;
    int n = name.right(digits).toInt(&ok);
    if (!ok)
        n = name.right(digits - 1).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace korv
