#pragma once

#include <QTemporaryDir>

#include "ui/uifixture.h"

namespace korv::test {

// The window and processor for file transfers: a folder for the files and one
// clock for link and processor that the test moves on, so a processor that comes
// back is found at once and a silence lasts as long as the test says.
struct TransferFixture : WindowFixture {
    QTemporaryDir dir;
    qint64 now = 0;

    TransferFixture()
    {
        link().setClock([this] { return now; });
        device.setClock([this] { return now; });
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Ticks until the processor is online and completely read back, a second per tick.
    bool settle()
    {
        const auto settled = [this] { return link().readBackComplete(); };
        for (int i = 0; i < 400 && !settled(); ++i) {
            now += 1000;
            tick();
        }
        return settled();
    }
};

}  // namespace korv::test
