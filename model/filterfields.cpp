/*
 * Gives the high-pass and low-pass filters one shared table of ParameterImage getter and setter
 * member pointers, so code can copy or edit either filter alike. It also copies single equaliser
 * bands between channels and names filter types and slopes in Chinese and English.
 */
#include "model/filterfields.h"

#include <array>

namespace korv {

const FilterFields &filterFields(Filter f)
{
    static const FilterFields high = {
        &ParameterImage::hpfType, &ParameterImage::setHpfType, &ParameterImage::hpfSlope, &ParameterImage::setHpfSlope,
        &ParameterImage::hpfOff,  &ParameterImage::setHpfOff,  &ParameterImage::hpfFreq,  &ParameterImage::setHpfFreq};
    static const FilterFields low = {
        &ParameterImage::lpfType, &ParameterImage::setLpfType, &ParameterImage::lpfSlope, &ParameterImage::setLpfSlope,
        &ParameterImage::lpfOff,  &ParameterImage::setLpfOff,  &ParameterImage::lpfFreq,  &ParameterImage::setLpfFreq};
    // Any Filter other than HighPass gets the low-pass table.
    return f == Filter::HighPass ? high : low;
}

void copyFilter(ParameterImage &image, Filter f, int from, int to)
{
    const FilterFields &ff = filterFields(f);
    (image.*ff.setOff)(to, (image.*ff.off)(from));
    (image.*ff.setType)(to, (image.*ff.type)(from));
    (image.*ff.setFreq)(to, (image.*ff.freq)(from));
    (image.*ff.setSlope)(to, (image.*ff.slope)(from));
}

void copyBand(ParameterImage &image, int band, int from, int to)
{
    image.setEqFreq(to, band, image.eqFreq(from, band));
    image.setEqGain(to, band, image.eqGain(from, band));
    image.setEqQ(to, band, image.eqQ(from, band));
}

TextPair filterTypeName(uint8_t type)
{
    static const std::array<TextPair, 3> names = {
        {{"巴特沃斯", "Butterworth"}, {"宁克", "Link"}, {"贝塞尔", "Bessel"}}};
    // A type past the three names yields an empty pair rather than reading beyond the array.
    return type < names.size() ? names[type] : TextPair{"", ""};
}

const TextPair kFilterOffText = {"关闭", "OFF"};

QString slopeText(uint8_t slope)
{
    // Each slope step adds 6 dB: code 0 gives -6dB/Oct, code 3 gives -24dB/Oct.
    return QStringLiteral("-%1dB/Oct").arg(6 * (slope + 1));
}

}  // namespace korv
