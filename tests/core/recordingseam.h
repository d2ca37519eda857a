#pragma once

#include <QStringList>

#include <functional>

#include "model/texts.h"

namespace korv::test {

// Records the link's messages; answers every question with Yes.
struct RecordingSeam : MessageSeam {
    QStringList notices;
    std::function<void()> whileOpen;  // runs inside the box, as ticks do in a modal loop
    void notice(const QString &text) override
    {
        notices << text;
        if (whileOpen)
            whileOpen();
    }
    bool question(const QString &) override { return true; }
};

}  // namespace korv::test
