/*
 * Turns an edit field's object name into a kind and an index, and computes what one wheel or key
 * step does to a value. Steps clamp to the processor's code ranges from the settings table. A fast
 * volume or delay step is made of repeated single steps, and singleStepsPerStep tells callers how
 * many.
 */
#include "model/stepping.h"

#include <algorithm>
#include <array>

#include "model/settingstable.h"

namespace korv {

namespace {
// A numbered field family, where count is the highest number its names may carry.
struct Family {
    const char *prefix;
    FieldKind kind;
    int count;
};
// Tested in this order; the first prefix the name contains decides.
constexpr std::array<Family, 5> kFamilies = {{
    {"Edit_CHVol_", FieldKind::ChannelVolume, kChannels},
    {"Edit_CHDelay_", FieldKind::ChannelDelay, kChannels},
    {"Edit_EQ_Gain_", FieldKind::BandGain, kBands},
    {"Edit_EQ_Freq_", FieldKind::BandFreq, kBands},
    {"Edit_EQ_Q_", FieldKind::BandQ, kBands},
}};

// The ranges are the codes the processor takes, from the settings table.
constexpr int kMaxVolume = setting(ImageField::CH_Vol).hi;
constexpr int kMaxDelay = setting(ImageField::CH_Delay).hi;
constexpr int kMinHz = setting(ImageField::EQ_Freq).lo;
constexpr int kMaxHz = setting(ImageField::EQ_Freq).hi;
constexpr int kMaxGain = setting(ImageField::EQ_Gain).hi;
constexpr int kMinQ = setting(ImageField::EQ_Q).lo;
constexpr int kMaxQ = setting(ImageField::EQ_Q).hi;
// How many single steps make one fast volume or delay step.
constexpr int kFastRepeats = 3;

// The number that ends a family field's name: its last character as the units
// digit and, unless the one before is the "_", that one as the tens digit.
std::optional<int> fieldNumber(const QString &name)
{
    const int size = name.size();
    if (size < 2 || !name.at(size - 1).isDigit())
        return std::nullopt;
    // For example, "Edit_EQ_Gain_12" gives 2 plus 10 times 1, which is 12, while "Edit_CHVol_3"
    // stops at the "_" and gives 3.
    int n = name.at(size - 1).digitValue();
    const QChar tens = name.at(size - 2);
    if (tens != QLatin1Char('_')) {
        if (!tens.isDigit())
            return std::nullopt;
        n += 10 * tens.digitValue();
    }
    return n;
}

int singleStep(int v, bool up, int min, int max)
{
    // Moves by one, and stays put at the bound rather than passing it.
    if (up)
        return v < max ? v + 1 : v;
    return v > min ? v - 1 : v;
}

int fastFrequencyUp(int v)
{
    // The size of the jump is chosen from v + 1, so 500 gives 511 and 5000 gives 5101, while 19950
    // (w is 19951) moves by only 2 to 19952, capped at 20000.
    const int w = std::min(v + 1, kMaxHz);
    if (w <= 999)
        return v + 11;
    if (w <= 19899)
        return v + 101;
    return std::min(v + 2, kMaxHz);
}

int fastFrequencyDown(int v)
{
    // Takes one single step first, then jumps by an amount set by that result, so 5000 goes to
    // 4899, 1000 to 989, 30 to 28 and 21 to 20.
    const int w = v > kMinHz ? v - 1 : v;
    if (w >= 1001)
        return w - 100;
    if (w >= 101)
        return w - 10;
    if (w >= 21)
        return w - 1;
    return kMinHz;
}
}  // namespace

std::optional<SteppedField> fieldFromName(const QString &name)
{
    // The first contained prefix decides, and a bad number then gives nothing without trying later
    // families; "Edit_CHDelay_6" gives ChannelDelay with index 5.
    for (const Family &family : kFamilies) {
        if (!name.contains(QLatin1String(family.prefix)))
            continue;
        const std::optional<int> n = fieldNumber(name);
        if (!n || *n < 1 || *n > family.count)
            return std::nullopt;
        return SteppedField{family.kind, *n - 1};
    }
    return std::nullopt;
}

StepKind stepKindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::MasterVolume:
    case FieldKind::ChannelVolume:
        return StepKind::Volume;
    case FieldKind::ChannelDelay:
        return StepKind::Delay;
    case FieldKind::HighPassFreq:
    case FieldKind::LowPassFreq:
    case FieldKind::BandFreq:
        return StepKind::Frequency;
    case FieldKind::BandGain:
        return StepKind::Gain;
    case FieldKind::BandQ:
        return StepKind::Q;
    }
    return StepKind::Volume;
}

int steppedValue(StepKind kind, int v, bool up, StepSpeed speed)
{
    const bool fast = speed == StepSpeed::Fast;
    switch (kind) {
    case StepKind::Volume:
    case StepKind::Delay: {
        const int max = kind == StepKind::Volume ? kMaxVolume : kMaxDelay;
        // A fast step repeats the single step three times, so volume 598 stepped up fast ends at
        // 600.
        for (int i = 0; i < singleStepsPerStep(kind, speed); ++i)
            v = singleStep(v, up, 0, max);
        return v;
    }
    case StepKind::Frequency:
        if (fast)
            return up ? fastFrequencyUp(v) : fastFrequencyDown(v);
        return singleStep(v, up, kMinHz, kMaxHz);
    case StepKind::Gain:
        // A fast step moves by 3 and clamps, so gain 238 goes up to 240 and gain 2 goes down to 0.
        if (fast)
            return up ? std::min(v + 3, kMaxGain) : std::max(v - 3, 0);
        return up ? std::min(v + 1, kMaxGain) : singleStep(v, false, 0, kMaxGain);
    case StepKind::Q:
        if (fast)
            return up ? std::min(v + 3, kMaxQ) : std::max(v - 3, kMinQ);
        return up ? std::min(v + 1, kMaxQ) : singleStep(v, false, kMinQ, kMaxQ);
    }
    return v;
}

int singleStepsPerStep(StepKind kind, StepSpeed speed)
{
    // Only volume and delay repeat; the other kinds make their fast step in one call.
    const bool repeated = kind == StepKind::Volume || kind == StepKind::Delay;
    return repeated && speed == StepSpeed::Fast ? kFastRepeats : 1;
}

}  // namespace korv
