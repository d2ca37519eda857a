#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace korv {

// Milliseconds on a monotonic clock since its first use; the link and the edit history
// measure their pauses with it, and tests substitute their own.
inline qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

}  // namespace korv
