#pragma once

#include "model/parameterimage.h"

namespace korv::test {

// Channel ca of image a has the equaliser (bypass and every band) of channel cb of image b.
inline bool sameEq(const ParameterImage &a, int ca, const ParameterImage &b, int cb)
{
    if (a.eqBypass(ca) != b.eqBypass(cb))
        return false;
    for (int band = 0; band < kBands; ++band)
        if (a.eqFreq(ca, band) != b.eqFreq(cb, band) || a.eqGain(ca, band) != b.eqGain(cb, band) ||
            a.eqQ(ca, band) != b.eqQ(cb, band))
            return false;
    return true;
}

// The same for the eight fields of the two filters.
inline bool sameFilters(const ParameterImage &a, int ca, const ParameterImage &b, int cb)
{
    return a.hpfFreq(ca) == b.hpfFreq(cb) && a.hpfType(ca) == b.hpfType(cb) && a.hpfSlope(ca) == b.hpfSlope(cb) &&
           a.hpfOff(ca) == b.hpfOff(cb) && a.lpfFreq(ca) == b.lpfFreq(cb) && a.lpfType(ca) == b.lpfType(cb) &&
           a.lpfSlope(ca) == b.lpfSlope(cb) && a.lpfOff(ca) == b.lpfOff(cb);
}

}  // namespace korv::test
