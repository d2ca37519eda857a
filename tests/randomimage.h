#pragma once

#include <QRandomGenerator>

#include <tuple>
#include <vector>

#include "model/parameterimage.h"

namespace korv::test {

using SetByte = void (ParameterImage::*)(int, uint8_t);
using SetWord = void (ParameterImage::*)(int, uint16_t);
using SetBandWord = void (ParameterImage::*)(int, int, uint16_t);

// Per-channel fields with the lowest and highest code the device takes.
inline const std::vector<std::tuple<SetByte, int, int>> kChannelBytes = {
    {&ParameterImage::setChName, 0, 20},  {&ParameterImage::setChMute, 0, 1},   {&ParameterImage::setChPhase, 0, 1},
    {&ParameterImage::setEqBypass, 0, 1}, {&ParameterImage::setHpfSlope, 0, 7}, {&ParameterImage::setHpfOff, 0, 1},
    {&ParameterImage::setHpfType, 0, 2},  {&ParameterImage::setLpfSlope, 0, 7}, {&ParameterImage::setLpfOff, 0, 1},
    {&ParameterImage::setLpfType, 0, 2}};
inline const std::vector<std::tuple<SetWord, int, int>> kChannelWords = {{&ParameterImage::setChVol, 0, 600},
                                                                  {&ParameterImage::setChDelay, 0, 500},
                                                                  {&ParameterImage::setHpfFreq, 20, 20000},
                                                                  {&ParameterImage::setLpfFreq, 20, 20000}};
inline const std::vector<std::tuple<SetBandWord, int, int>> kBandWords = {{&ParameterImage::setEqFreq, 20, 20000},
                                                                   {&ParameterImage::setEqGain, 0, 240}};

// Gives every field a command writes a random value the device accepts; with probability
// `change` per field, so that pairs range from one changed field to all of them.
inline void randomiseSettings(ParameterImage &img, QRandomGenerator &rng, double change)
{
    const auto pick = [&] { return rng.generateDouble() < change; };
    const auto in = [&](int lo, int hi) { return rng.bounded(lo, hi + 1); };
    if (pick())
        img.setInputSource(static_cast<uint8_t>(in(0, 2)));
    if (pick())
        img.setTotalVol(static_cast<uint16_t>(in(0, 600)));
    if (pick()) {
        const uint8_t level = static_cast<uint8_t>(in(0, 6));
        img.setNoiseGateLevel(level);
        img.setNoiseGateEn(level != 0);
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        for (const auto &[set, lo, hi] : kChannelBytes)
            if (pick())
                (img.*set)(ch, static_cast<uint8_t>(in(lo, hi)));
        for (const auto &[set, lo, hi] : kChannelWords)
            if (pick())
                (img.*set)(ch, static_cast<uint16_t>(in(lo, hi)));
        for (int band = 0; band < kBands; ++band) {
            for (const auto &[set, lo, hi] : kBandWords)
                if (pick())
                    (img.*set)(ch, band, static_cast<uint16_t>(in(lo, hi)));
            if (pick())
                img.setEqQ(ch, band, static_cast<uint8_t>(in(4, 100)));
        }
    }
    for (int row = 0; row < kMatrixRows; ++row)
        for (int col = 0; col < kChannels; ++col)
            if (pick())
                img.setMatrix(row, col, static_cast<uint8_t>(in(0, 1)));
}

}  // namespace korv::test
