#pragma once

#include <cstdint>

#include <QString>

#include "model/parameterimage.h"
#include "model/texts.h"

namespace korv {

enum class Filter { HighPass, LowPass };

// The high-pass and low-pass settings of a channel differ only in the image
// fields they use; handlers reach them through this table.
struct FilterFields {
    uint8_t (ParameterImage::*type)(int) const;
    void (ParameterImage::*setType)(int, uint8_t);
    uint8_t (ParameterImage::*slope)(int) const;
    void (ParameterImage::*setSlope)(int, uint8_t);
    uint8_t (ParameterImage::*off)(int) const;
    void (ParameterImage::*setOff)(int, uint8_t);
    uint16_t (ParameterImage::*freq)(int) const;
    void (ParameterImage::*setFreq)(int, uint16_t);
};

const FilterFields &filterFields(Filter f);

// Copies off, type, frequency and slope of one filter from channel `from` to `to`.
void copyFilter(ParameterImage &image, Filter f, int from, int to);
// Copies frequency, gain and Q of one equaliser band from channel `from` to `to`.
void copyBand(ParameterImage &image, int band, int from, int to);

// Family names: 0 Butterworth, 1 Link(witz), 2 Bessel; empty for other codes.
TextPair filterTypeName(uint8_t type);
// "-6dB/Oct" .. "-48dB/Oct" for slope codes 0..7.
QString slopeText(uint8_t slope);
// The off entry of the slope menus, and the slope button of a filter that is off.
extern const TextPair kFilterOffText;

}  // namespace korv
