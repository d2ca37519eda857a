#pragma once

#include <QRandomGenerator>

#include "model/parameterimage.h"

namespace korv::test {

// Gives every field a command writes a random value the device accepts; with probability
// `change` per element, so that pairs range from one changed field to all of them. The
// noise gate's switch follows its level, as the noise-gate menu sets them.
inline void randomiseSettings(ParameterImage &img, QRandomGenerator &rng, double change)
{
    for (const Setting &s : kSettings) {
        if (s.command == SetCommand::None || s.field == ImageField::NoiseGate_En)
            continue;
        for (int e = 0; e < s.count(); ++e)
            if (rng.generateDouble() < change)
                img.setValue(s.field, e, rng.bounded(s.lo, s.hi + 1));
    }
    img.setNoiseGateEn(img.noiseGateLevel() != 0 ? 1 : 0);
}

}  // namespace korv::test
