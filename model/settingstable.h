#pragma once

#include <array>
#include <cstdint>

#include "model/commands.h"
#include "model/processormodel.h"

namespace korv {

// The processor's parameter memory described once, as data: every field of the 1320-byte
// image with its place, size, codes, default, read-back correction, the command that
// sends it, its name for korvctl and JSON and how it is shown. The image's accessors, the
// command payloads, the difference between two images, the read-back corrections, the
// named settings, the stepping ranges and the simulated processor all read this table.

// Every field of the image, in the order of the image.
enum class ImageField : uint8_t {
    Reserved_0,
    Version,
    Input_Source,
    Reserved_18,
    Device_Password,
    Reserved_27,
    Total_Vol,
    CH_Name,
    CH_Vol,
    CH_Mute,
    CH_Delay,
    CH_Phase,
    EQ_Bypass,
    EQ_Freq,
    EQ_Gain,
    EQ_Q,
    HPF_Freq,
    HPF_Slope,
    HPF_Off,
    HPF_Type,
    LPF_Freq,
    LPF_Slope,
    LPF_Off,
    LPF_Type,
    NoiseGate_Level,
    NoiseGate_En,
    Reserved_1070,
    Reserved_1091,
    Matrix,
    Reserved_1116,
};
constexpr int kFieldCount = static_cast<int>(ImageField::Reserved_1116) + 1;

// How many values a field holds and how they are indexed.
enum class Extent : uint8_t {
    Single,      // one value, element 0
    PerChannel,  // element ch
    PerBand,     // element ch * kBands + band
    PerCell,     // routing matrix: element row * kChannels + col
    Run,         // bytes no setting interprets, kept as they came
};

constexpr int elementCount(Extent e, int runBytes)
{
    switch (e) {
    case Extent::Single:
        return 1;
    case Extent::PerChannel:
        return kChannels;
    case Extent::PerBand:
        return kChannels * kBands;
    case Extent::PerCell:
        return kMatrixRows * kChannels;
    case Extent::Run:
        return runBytes;
    }
    return 0;
}

// The set commands that write image fields. Within one step of the speaker-safe order
// (see SafeOrder) commands go in the order of this list, those of the whole processor before
// those of one output, outputs one after another.
enum class SetCommand : uint8_t {
    None,  // no command writes the field
    InputSource,
    Roles,
    NoiseGate,
    MatrixCell,
    MasterVolume,
    ChannelVolume,
    ChannelMute,
    Phase,
    Delay,
    EqBypass,
    HighPass,
    LowPass,
    EqBand,
};
constexpr int kCommandCount = static_cast<int>(SetCommand::EqBand) + 1;

// What follows the command code in a payload, before the field values.
enum class CommandAddress : uint8_t {
    None,         // the processor's own setting
    Channel,      // ch
    ChannelBand,  // ch band
    MatrixCell,   // 00 row col
    AllChannels,  // no address; each field's six elements in channel order
};

// Where a command goes in the speaker-safe order of a difference between two tunings.
enum class SafeOrder : uint8_t {
    Mute,     // muting first, unmuting last
    Volume,   // falling volumes before everything else, rising ones after it
    Setting,  // shapes no level
    Routing,  // a cell that takes an input away goes with the settings, one that adds after rising volumes
    Shape,    // shapes an output's level over frequency: alone, or behind a mute of that output
};

// Why no command writes a field: it is not part of a tuning.
enum class Unsent : uint8_t {
    No,        // a command writes it
    Identity,  // the device label and the firmware version
    Password,  // the device's own connection password
    Reserved,  // not interpreted, kept and transferred as it came
};

// The default of each element.
enum class DefaultFrom : uint8_t {
    Value,        // the row's defaultValue
    BandCentre,   // the band's ISO centre, kDefaultBandFrequency
    ChannelRole,  // the channel's role, kDefaultRole
};

// What a read-back does with a value outside lo..hi.
enum class ReadBack : uint8_t {
    Keep,       // taken as it came
    ToDefault,  // replaced by the element's default
};

// How the window and korvctl show and read a value.
enum class DisplayAs : uint8_t {
    None,
    Source,      // "HI", "LOW", "OPT"
    Volume,      // code / 10 - 60 dB
    GateLevel,   // "off", 1..6
    OnOff,       // "on", "off"
    YesNo,       // "yes", "no"
    Role,        // the role's English name
    Phase,       // "normal", "inverted"
    Delay,       // steps as cm and ms
    Frequency,   // Hz
    Gain,        // (code - 120) / 10 dB
    Q,           // code / 10
    FilterType,  // Butterworth, Link, Bessel
    Slope,       // -6 .. -48 dB/Oct
};

struct Setting {
    ImageField field;
    const char *name;
    int offset;  // bytes from the start of the image
    int width;   // bytes per element: 1, or 2 little-endian
    Extent extent;
    int runBytes;  // the size of a Run, 0 otherwise
    int lo;        // lowest code the processor takes
    int hi;        // highest code the processor takes
    int step;      // code step of one edit
    DefaultFrom defaultKind;
    int defaultValue;
    ReadBack readBack;
    int afterResetAlso;  // after a factory reset this value too reads back as the default; -1 none
    SetCommand command;
    Unsent unsent;
    // korvctl's and the JSON dump's name: "%1" is the channel (or matrix row), "%2" the
    // band (or matrix column), both counted from 1; nullptr for fields without one.
    const char *path;
    DisplayAs display;

    constexpr int count() const { return elementCount(extent, runBytes); }
    constexpr int size() const { return count() * width; }
    constexpr int end() const { return offset + size(); }
    constexpr int at(int element) const { return offset + element * width; }
};

namespace settings_detail {
constexpr int W1 = 1;
constexpr int W2 = 2;
constexpr auto V = DefaultFrom::Value;
constexpr auto Keep = ReadBack::Keep;
constexpr auto Fix = ReadBack::ToDefault;
constexpr auto Sent = Unsent::No;
}  // namespace settings_detail

// The parameter memory, row by row. A new setting is a new row (and a new SetCommand and
// CommandRow where it travels in a command of its own).
constexpr std::array<Setting, kFieldCount> kSettings = [] {
    using namespace settings_detail;
    using F = ImageField;
    using E = Extent;
    using C = SetCommand;
    using D = DisplayAs;
    return std::array<Setting, kFieldCount>{{
        // clang-format off
        // field               name               offset w   extent         run  lo  hi     step default            def    read-back  reset command            unsent            path                    display
        {F::Reserved_0,      "Reserved_0",      0,    W1, E::Run,        16,  0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Identity, nullptr,                D::None},
        {F::Version,         "Version",         16,   W1, E::Single,     0,   0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Identity, nullptr,                D::None},
        {F::Input_Source,    "Input_Source",    17,   W1, E::Single,     0,   0,  2,     1, V,                     0,     Fix,  -1, C::InputSource,   Sent,             "input.source",         D::Source},
        {F::Reserved_18,     "Reserved_18",     18,   W1, E::Run,        1,   0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Reserved, nullptr,                D::None},
        {F::Device_Password, "Device_Password", 19,   W1, E::Run,        8,   0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Password, nullptr,                D::None},
        {F::Reserved_27,     "Reserved_27",     27,   W1, E::Run,        1,   0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Reserved, nullptr,                D::None},
        {F::Total_Vol,       "Total_Vol",       28,   W2, E::Single,     0,   0,  600,   1, V,                     600,   Fix,  -1, C::MasterVolume,  Sent,             "master.volume",        D::Volume},
        {F::CH_Name,         "CH_Name",         30,   W1, E::PerChannel, 0,   0,  20,    1, DefaultFrom::ChannelRole,  0,     Fix,  -1, C::Roles,         Sent,             "ch%1.role",            D::Role},
        {F::CH_Vol,          "CH_Vol",          36,   W2, E::PerChannel, 0,   0,  600,   1, V,                     600,   Fix,  -1, C::ChannelVolume, Sent,             "ch%1.volume",          D::Volume},
        {F::CH_Mute,         "CH_Mute",         48,   W1, E::PerChannel, 0,   0,  1,     1, V,                     0,     Fix,  -1, C::ChannelMute,   Sent,             "ch%1.mute",            D::OnOff},
        {F::CH_Delay,        "CH_Delay",        54,   W2, E::PerChannel, 0,   0,  500,   1, V,                     0,     Fix,  -1, C::Delay,         Sent,             "ch%1.delay",           D::Delay},
        {F::CH_Phase,        "CH_Phase",        66,   W1, E::PerChannel, 0,   0,  1,     1, V,                     0,     Fix,  -1, C::Phase,         Sent,             "ch%1.phase",           D::Phase},
        {F::EQ_Bypass,       "EQ_Bypass",       72,   W1, E::PerChannel, 0,   0,  1,     1, V,                     0,     Keep, -1, C::EqBypass,      Sent,             "ch%1.eq.bypass",       D::OnOff},
        {F::EQ_Freq,         "EQ_Freq",         78,   W2, E::PerBand,    0,   20, 20000, 1, DefaultFrom::BandCentre,   0,     Fix,  -1, C::EqBand,        Sent,             "ch%1.eq.%2.freq",      D::Frequency},
        {F::EQ_Gain,         "EQ_Gain",         450,  W2, E::PerBand,    0,   0,  240,   1, V,                     120,   Fix,  -1, C::EqBand,        Sent,             "ch%1.eq.%2.gain",      D::Gain},
        {F::EQ_Q,            "EQ_Q",            822,  W1, E::PerBand,    0,   4,  100,   1, V,                     30,    Fix,  -1, C::EqBand,        Sent,             "ch%1.eq.%2.q",         D::Q},
        {F::HPF_Freq,        "HPF_Freq",        1008, W2, E::PerChannel, 0,   20, 20000, 1, V,                     20,    Fix,  24, C::HighPass,      Sent,             "ch%1.hpf.freq",        D::Frequency},
        {F::HPF_Slope,       "HPF_Slope",       1020, W1, E::PerChannel, 0,   0,  7,     1, V,                     3,     Fix,  -1, C::HighPass,      Sent,             "ch%1.hpf.slope",       D::Slope},
        {F::HPF_Off,         "HPF_Off",         1026, W1, E::PerChannel, 0,   0,  1,     1, V,                     1,     Keep, -1, C::HighPass,      Sent,             "ch%1.hpf.off",         D::YesNo},
        {F::HPF_Type,        "HPF_Type",        1032, W1, E::PerChannel, 0,   0,  2,     1, V,                     0,     Fix,  -1, C::HighPass,      Sent,             "ch%1.hpf.type",        D::FilterType},
        {F::LPF_Freq,        "LPF_Freq",        1038, W2, E::PerChannel, 0,   20, 20000, 1, V,                     20000, Fix,  -1, C::LowPass,       Sent,             "ch%1.lpf.freq",        D::Frequency},
        {F::LPF_Slope,       "LPF_Slope",       1050, W1, E::PerChannel, 0,   0,  7,     1, V,                     3,     Fix,  -1, C::LowPass,       Sent,             "ch%1.lpf.slope",       D::Slope},
        {F::LPF_Off,         "LPF_Off",         1056, W1, E::PerChannel, 0,   0,  1,     1, V,                     1,     Keep, -1, C::LowPass,       Sent,             "ch%1.lpf.off",         D::YesNo},
        {F::LPF_Type,        "LPF_Type",        1062, W1, E::PerChannel, 0,   0,  2,     1, V,                     0,     Fix,  -1, C::LowPass,       Sent,             "ch%1.lpf.type",        D::FilterType},
        {F::NoiseGate_Level, "NoiseGate_Level", 1068, W1, E::Single,     0,   0,  6,     1, V,                     0,     Keep, -1, C::NoiseGate,     Sent,             "noisegate.level",      D::GateLevel},
        {F::NoiseGate_En,    "NoiseGate_En",    1069, W1, E::Single,     0,   0,  1,     1, V,                     0,     Keep, -1, C::NoiseGate,     Sent,             "noisegate.enabled",    D::OnOff},
        {F::Reserved_1070,   "Reserved_1070",   1070, W1, E::Run,        21,  0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Reserved, nullptr,                D::None},
        {F::Reserved_1091,   "Reserved_1091",   1091, W1, E::Run,        1,   0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Reserved, nullptr,                D::None},
        {F::Matrix,          "Matrix",          1092, W1, E::PerCell,    0,   0,  1,     1, V,                     0,     Keep, -1, C::MatrixCell,    Sent,             "matrix.%1.%2",         D::OnOff},
        {F::Reserved_1116,   "Reserved_1116",   1116, W1, E::Run,        204, 0,  255,   1, V,                     0,     Keep, -1, C::None,          Unsent::Reserved, nullptr,                D::None},
        // clang-format on
    }};
}();

constexpr const Setting &setting(ImageField f)
{
    return kSettings[static_cast<size_t>(f)];
}

// What a set command carries and where it goes in a difference.
struct CommandRow {
    SetCommand command;
    uint8_t code;  // payload byte 1 after kClassSet
    CommandAddress address;
    SafeOrder order;
    int fieldCount;
    std::array<ImageField, 4> fields;  // their values in this order, after the address

    constexpr int addressBytes() const
    {
        switch (address) {
        case CommandAddress::None:
        case CommandAddress::AllChannels:
            return 0;
        case CommandAddress::Channel:
            return 1;
        case CommandAddress::ChannelBand:
            return 2;
        case CommandAddress::MatrixCell:
            return 3;
        }
        return 0;
    }
    // Payload length: class, code, address and every field value.
    constexpr int length() const
    {
        int n = 2 + addressBytes();
        for (int i = 0; i < fieldCount; ++i)
            n += setting(fields[static_cast<size_t>(i)]).width * (address == CommandAddress::AllChannels ? kChannels : 1);
        return n;
    }
    // How many targets the command has: channels, bands, matrix cells, or one.
    constexpr int targets() const
    {
        switch (address) {
        case CommandAddress::None:
        case CommandAddress::AllChannels:
            return 1;
        case CommandAddress::Channel:
            return kChannels;
        case CommandAddress::ChannelBand:
            return kChannels * kBands;
        case CommandAddress::MatrixCell:
            return kMatrixRows * kChannels;
        }
        return 0;
    }
};

// Indexed by SetCommand; the None entry carries nothing.
constexpr std::array<CommandRow, kCommandCount> kCommands = [] {
    using F = ImageField;
    using A = CommandAddress;
    using O = SafeOrder;
    using C = SetCommand;
    return std::array<CommandRow, kCommandCount>{{
        // clang-format off
        {C::None,          0,                  A::None,        O::Setting, 0, {}},
        {C::InputSource,   cmd::InputSource,   A::None,        O::Setting, 1, {F::Input_Source}},
        {C::Roles,         cmd::Roles,         A::AllChannels, O::Setting, 1, {F::CH_Name}},
        {C::NoiseGate,     cmd::NoiseGate,     A::None,        O::Setting, 2, {F::NoiseGate_Level, F::NoiseGate_En}},
        {C::MatrixCell,    cmd::MatrixCell,    A::MatrixCell,  O::Routing, 1, {F::Matrix}},
        {C::MasterVolume,  cmd::MasterVolume,  A::None,        O::Volume,  1, {F::Total_Vol}},
        {C::ChannelVolume, cmd::ChannelVolume, A::Channel,     O::Volume,  1, {F::CH_Vol}},
        {C::ChannelMute,   cmd::ChannelMute,   A::Channel,     O::Mute,    1, {F::CH_Mute}},
        {C::Phase,         cmd::Phase,         A::Channel,     O::Setting, 1, {F::CH_Phase}},
        {C::Delay,         cmd::Delay,         A::Channel,     O::Setting, 1, {F::CH_Delay}},
        {C::EqBypass,      cmd::EqBypass,      A::Channel,     O::Shape,   1, {F::EQ_Bypass}},
        {C::HighPass,      cmd::HighPass,      A::Channel,     O::Shape,   4, {F::HPF_Type, F::HPF_Freq, F::HPF_Slope, F::HPF_Off}},
        {C::LowPass,       cmd::LowPass,       A::Channel,     O::Shape,   4, {F::LPF_Type, F::LPF_Freq, F::LPF_Slope, F::LPF_Off}},
        {C::EqBand,        cmd::EqBand,        A::ChannelBand, O::Shape,   3, {F::EQ_Freq, F::EQ_Gain, F::EQ_Q}},
        // clang-format on
    }};
}();

constexpr const CommandRow &commandRow(SetCommand c)
{
    return kCommands[static_cast<size_t>(c)];
}

// The command with this code after kClassSet, or nullptr.
constexpr const CommandRow *settingCommandByCode(uint8_t code)
{
    for (const CommandRow &c : kCommands)
        if (c.command != SetCommand::None && c.code == code)
            return &c;
    return nullptr;
}

// The element of a field that a command's target writes (AllChannels: the first).
constexpr int targetElement(const CommandRow &c, int target)
{
    return c.address == CommandAddress::AllChannels ? 0 : target;
}

namespace settings_detail {

constexpr bool rowsAreInFieldOrder()
{
    for (int i = 0; i < kFieldCount; ++i)
        if (static_cast<int>(kSettings[static_cast<size_t>(i)].field) != i)
            return false;
    return true;
}

// Every byte of the image lies in exactly one row: each row starts where the last ended.
constexpr bool rowsCoverTheImage()
{
    int at = 0;
    for (const Setting &s : kSettings) {
        if (s.offset != at || s.size() <= 0)
            return false;
        at = s.end();
    }
    return at == kImageSize;
}

// A field is either written by a command or says why not; a command names each of its
// fields back, and a field with a name has a command.
constexpr bool commandsMatchRows()
{
    for (const Setting &s : kSettings) {
        if ((s.command == SetCommand::None) != (s.unsent != Unsent::No))
            return false;
        if (s.path != nullptr && s.command == SetCommand::None)
            return false;
        if (s.command != SetCommand::None) {
            const CommandRow &c = commandRow(s.command);
            bool named = false;
            for (int i = 0; i < c.fieldCount; ++i)
                named = named || c.fields[static_cast<size_t>(i)] == s.field;
            if (!named)
                return false;
        }
    }
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandRow &c = kCommands[static_cast<size_t>(i)];
        if (static_cast<int>(c.command) != i || c.length() > kMaxPayload)
            return false;
        for (int f = 0; f < c.fieldCount; ++f)
            if (setting(c.fields[static_cast<size_t>(f)]).command != c.command)
                return false;
    }
    return true;
}

// A command's fields must all have the extent its address reaches.
constexpr bool addressesMatchExtents()
{
    for (const CommandRow &c : kCommands) {
        for (int f = 0; f < c.fieldCount; ++f) {
            const Extent e = setting(c.fields[static_cast<size_t>(f)]).extent;
            const bool ok = (c.address == CommandAddress::None && e == Extent::Single) ||
                            (c.address == CommandAddress::Channel && e == Extent::PerChannel) ||
                            (c.address == CommandAddress::AllChannels && e == Extent::PerChannel) ||
                            (c.address == CommandAddress::ChannelBand && e == Extent::PerBand) ||
                            (c.address == CommandAddress::MatrixCell && e == Extent::PerCell);
            if (!ok)
                return false;
        }
    }
    return true;
}

}  // namespace settings_detail

static_assert(settings_detail::rowsAreInFieldOrder(), "kSettings lists the fields in the order of ImageField");
static_assert(settings_detail::rowsCoverTheImage(), "the rows cover the 1320 bytes, each byte once");
static_assert(settings_detail::commandsMatchRows(), "every field is sent by its command or says why not");
static_assert(settings_detail::addressesMatchExtents(), "a command's address reaches its fields' elements");
static_assert(kImageSize == kBlockSize * kBlockCount, "the image is whole blocks");

}  // namespace korv
