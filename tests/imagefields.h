/*
 * Reads and writes single ParameterImage fields by their string name, and switches a channel's
 * crossover on, so that tests can be driven by field names. Each name maps to a lambda in a static
 * table that is built on first use and then shared by every call. Fields without a channel or band
 * simply ignore those arguments, so callers may pass any value for them. The setters narrow the
 * int to the field's uint8_t or uint16_t, so a value outside that type's range wraps around modulo
 * 256 or 65536 instead of being refused.
 */
#pragma once

#include <QHash>
#include <QString>

#include <functional>

#include "model/parameterimage.h"

namespace korv::test {

// One image field by name, on channel 0..5 and band 0..30 where it has them.
inline int field(const ParameterImage &img, const QString &name, int ch, int band)
{
    // Sixteen names are listed, and every getter widens its field to int. A name that is not in
    // the table makes value() return an empty std::function, and calling that throws
    // std::bad_function_call. Names must also match exactly, including letter case.
    static const QHash<QString, std::function<int(const ParameterImage &, int, int)>> get = {
        {"EQ_Gain", [](const ParameterImage &i, int c, int b) { return int(i.eqGain(c, b)); }},
        {"EQ_Q", [](const ParameterImage &i, int c, int b) { return int(i.eqQ(c, b)); }},
        {"EQ_Freq", [](const ParameterImage &i, int c, int b) { return int(i.eqFreq(c, b)); }},
        {"CH_Name", [](const ParameterImage &i, int c, int) { return int(i.chName(c)); }},
        {"HPF_Freq", [](const ParameterImage &i, int c, int) { return int(i.hpfFreq(c)); }},
        {"HPF_Type", [](const ParameterImage &i, int c, int) { return int(i.hpfType(c)); }},
        {"HPF_Slope", [](const ParameterImage &i, int c, int) { return int(i.hpfSlope(c)); }},
        {"LPF_Freq", [](const ParameterImage &i, int c, int) { return int(i.lpfFreq(c)); }},
        {"LPF_Type", [](const ParameterImage &i, int c, int) { return int(i.lpfType(c)); }},
        {"LPF_Slope", [](const ParameterImage &i, int c, int) { return int(i.lpfSlope(c)); }},
        {"CH_Vol", [](const ParameterImage &i, int c, int) { return int(i.chVol(c)); }},
        {"CH_Delay", [](const ParameterImage &i, int c, int) { return int(i.chDelay(c)); }},
        {"CH_Phase", [](const ParameterImage &i, int c, int) { return int(i.chPhase(c)); }},
        {"CH_Mute", [](const ParameterImage &i, int c, int) { return int(i.chMute(c)); }},
        {"Input_Source", [](const ParameterImage &i, int, int) { return int(i.inputSource()); }},
        {"Total_Vol", [](const ParameterImage &i, int, int) { return int(i.totalVol()); }},
    };
    // The function-local static is initialised only once, in a thread-safe way, so repeated
    // lookups in a loop cost a hash lookup rather than rebuilding the table.
    return get.value(name)(img, ch, band);
}

// Mirrors field() with the same sixteen names. For example, setField(img, "EQ_Gain", 2, 11, 85)
// sets CH3's band 12, whose code 85 the korvctl tests show as -3.5 dB.
inline void setField(ParameterImage &img, const QString &name, int ch, int band, int v)
{
    // Each setter casts v to the width its field stores. For example, 300 given to a uint8_t field
    // such as CH_Mute arrives as 44.
    static const QHash<QString, std::function<void(ParameterImage &, int, int, int)>> set = {
        {"EQ_Gain", [](ParameterImage &i, int c, int b, int v) { i.setEqGain(c, b, uint16_t(v)); }},
        {"EQ_Q", [](ParameterImage &i, int c, int b, int v) { i.setEqQ(c, b, uint8_t(v)); }},
        {"EQ_Freq", [](ParameterImage &i, int c, int b, int v) { i.setEqFreq(c, b, uint16_t(v)); }},
        {"CH_Name", [](ParameterImage &i, int c, int, int v) { i.setChName(c, uint8_t(v)); }},
        {"HPF_Freq", [](ParameterImage &i, int c, int, int v) { i.setHpfFreq(c, uint16_t(v)); }},
        {"HPF_Type", [](ParameterImage &i, int c, int, int v) { i.setHpfType(c, uint8_t(v)); }},
        {"HPF_Slope", [](ParameterImage &i, int c, int, int v) { i.setHpfSlope(c, uint8_t(v)); }},
        {"LPF_Freq", [](ParameterImage &i, int c, int, int v) { i.setLpfFreq(c, uint16_t(v)); }},
        {"LPF_Type", [](ParameterImage &i, int c, int, int v) { i.setLpfType(c, uint8_t(v)); }},
        {"LPF_Slope", [](ParameterImage &i, int c, int, int v) { i.setLpfSlope(c, uint8_t(v)); }},
        {"CH_Vol", [](ParameterImage &i, int c, int, int v) { i.setChVol(c, uint16_t(v)); }},
        {"CH_Delay", [](ParameterImage &i, int c, int, int v) { i.setChDelay(c, uint16_t(v)); }},
        {"CH_Phase", [](ParameterImage &i, int c, int, int v) { i.setChPhase(c, uint8_t(v)); }},
        {"CH_Mute", [](ParameterImage &i, int c, int, int v) { i.setChMute(c, uint8_t(v)); }},
        {"Input_Source", [](ParameterImage &i, int, int, int v) { i.setInputSource(uint8_t(v)); }},
        {"Total_Vol", [](ParameterImage &i, int, int, int v) { i.setTotalVol(uint16_t(v)); }},
    };
    // An unknown name throws std::bad_function_call here, just as it does in field().
    set.value(name)(img, ch, band, v);
}

// Switches a channel's high-pass or low-pass on with a family code, slope code and corner.
inline void setCrossover(ParameterImage &img, int ch, bool highPass, int type, int slope, int hz)
{
    // The family, slope and corner are written before the off flag is cleared, so the filter is
    // already fully described when it is switched on.
    if (highPass) {
        img.setHpfType(ch, uint8_t(type));
        img.setHpfSlope(ch, uint8_t(slope));
        img.setHpfFreq(ch, uint16_t(hz));
        // Writing 0 to the off flag is what switches the filter on, whatever it held before.
        img.setHpfOff(ch, 0);
    } else {
        img.setLpfType(ch, uint8_t(type));
        img.setLpfSlope(ch, uint8_t(slope));
        img.setLpfFreq(ch, uint16_t(hz));
        // The low-pass branch sets the same three values and its own off flag; it never touches
        // the high-pass.
        img.setLpfOff(ch, 0);
    }
}

}  // namespace korv::test
