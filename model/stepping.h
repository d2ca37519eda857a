#pragma once

#include <optional>

#include <QString>

namespace korv {

// Wheel and arrow-key stepping of the window's numeric fields: which field an
// event belongs to, and what one step does to its value.

// The fields that step, by what they hold.
enum class FieldKind {
    MasterVolume,   // Edit_Total
    ChannelVolume,  // Edit_CHVol_1..6
    ChannelDelay,   // Edit_CHDelay_1..6
    HighPassFreq,   // Edit_HPF_Freq
    LowPassFreq,    // Edit_LPF_Freq
    BandGain,       // Edit_EQ_Gain_1..31
    BandFreq,       // Edit_EQ_Freq_1..31
    BandQ,          // Edit_EQ_Q_1..31
};

struct SteppedField {
    FieldKind kind;
    int index;  // channel 0..5 or band 0..30; 0 for the single fields
};

// A family field from its object name: the first of "Edit_CHVol_", "Edit_CHDelay_",
// "Edit_EQ_Gain_", "Edit_EQ_Freq_", "Edit_EQ_Q_" the name contains gives the kind;
// the number ends the name, one digit or two. Nothing for other names and for
// numbers outside 1..6 (channels) or 1..31 (bands).
std::optional<SteppedField> fieldFromName(const QString &name);

// The arithmetic of the steps, by the kind of value stepped.
enum class StepKind {
    Volume,     // codes 0..600
    Delay,      // steps 0..500
    Frequency,  // Hz 20..20000
    Gain,       // codes 0..240
    Q,          // codes 4..100
};
StepKind stepKindOf(FieldKind kind);

enum class StepSpeed {
    Single,  // a wheel notch, a first key press
    Fast,    // a key's auto-repeat
};

// The value after one step up or down from v. A fast step replaces the single
// one: frequencies jump by decades' worth (+11/+101, -10/-100), gain and Q by 3,
// volume and delay by three single steps.
int steppedValue(StepKind kind, int v, bool up, StepSpeed speed);

// Volume and delay steps are carried out as single steps, each with its own
// follow-up (slider handler, sync check); this is how many make one step.
int singleStepsPerStep(StepKind kind, StepSpeed speed);

}  // namespace korv
