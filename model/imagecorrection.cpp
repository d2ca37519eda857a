#include "model/imagecorrection.h"

namespace korv {

void correctReadBackImage(ParameterImage &image, bool resetPending)
{
    // Each field is corrected on its own, so the order of the rows does not matter.
    for (const Setting &s : kSettings) {
        if (s.readBack != ReadBack::ToDefault)
            continue;
        for (int e = 0; e < s.count(); ++e) {
            const int v = image.value(s.field, e);
            if (v < s.lo || v > s.hi || (resetPending && v == s.afterResetAlso))
                image.setValue(s.field, e, defaultValue(s, e));
        }
    }
}

}  // namespace korv
