#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "model/settingstable.h"

namespace korv {

// DisplayAs texts and typed-entry parsers for the image's value codes. Every
// handler that shows or reads a volume, gain, Q, frequency or delay uses these.

// The ranges of the codes an edit may store.
constexpr uint16_t kMaxVolumeCode = setting(ImageField::CH_Vol).hi;  // 0 dB
constexpr uint16_t kMaxDelaySteps = setting(ImageField::CH_Delay).hi;
constexpr uint16_t kFlatGainCode = setting(ImageField::EQ_Gain).defaultValue;  // a band at 0 dB

// Volume code (Total_Vol, CH_Vol): code / 10 - 60 dB, e.g. "-12.5dB", "0.0dB".
QString volumeText(uint16_t code);
// Equaliser gain code: (code - 120) / 10, e.g. "-3.5", "0.0", "12.0".
QString gainText(uint16_t code);
// Equaliser Q code: code / 10, e.g. "3.0".
QString qText(uint8_t code);
// Frequency in Hz as a plain integer.
QString frequencyText(uint16_t hz);

// The delay display unit; one step is 1 cm or 0.03 ms.
enum class DelayUnit { Milliseconds = 0, Centimetres = 1 };
// "120cm" or "3.60ms" (steps x 0.03, exactly two decimals).
QString delayText(uint16_t steps, DelayUnit unit);

// The parsers read the text as an exact decimal: optional sign, digits, optional
// point and digits, surrounding whitespace ignored. Anything else ("2dB", "1e2",
// "") is not a number. Beyond six integer or nine fraction digits (leading and
// trailing zeros aside) a text is refused too; no field accepts such a value.
// Every parser returns nothing for refused input.

// Gain entry -12..12 dB -> code trunc(x * 10 + 120).
std::optional<uint16_t> parseGainCode(const QString &text);
// Q entry 0.4..10 -> code trunc(x * 10).
std::optional<uint8_t> parseQCode(const QString &text);
// Frequency entry: a base-10 integer (no point) 20..20000.
std::optional<uint16_t> parseFrequency(const QString &text);

// Volume entry -60..0 dB: raw = (x + 60) * 10, code = raw rounded half up,
// delta = raw - oldCode truncated towards zero (what a sync group moves by).
struct VolumeEntry {
    uint16_t code;
    int delta;
};
std::optional<VolumeEntry> parseVolumeEntry(const QString &text, uint16_t oldCode);
// The master volume field: the same rule without a delta.
std::optional<uint16_t> parseVolumeCode(const QString &text);

// Delay entry. A text containing "cm" or, failing that, "ms" loses its last two
// characters; the number is always read in the current unit (ms: x / 0.03 steps).
// Refused when not a number, above 500 steps or below zero. steps = x rounded
// half up; delta = x - oldSteps truncated towards zero, from the unrounded x.
struct DelayEntry {
    uint16_t steps;
    int delta;
};
std::optional<DelayEntry> parseDelayEntry(const QString &text, DelayUnit unit, uint16_t oldSteps);

}  // namespace korv
