#pragma once

#include <vector>

#include <QByteArrayList>

#include "model/payloads.h"

namespace korv::test {

// Commands as the bytes the processor receives, to compare with its received payloads.
inline QByteArrayList payloadBytes(const std::vector<Payload> &payloads)
{
    QByteArrayList out;
    for (const Payload &p : payloads)
        out << p.toByteArray();
    return out;
}

}  // namespace korv::test
