#include "model/imagediff.h"

#include <algorithm>

namespace korv {

namespace {

bool samePayload(const Payload &a, const Payload &b)
{
    return a.len == b.len && std::equal(a.bytes.begin(), a.bytes.begin() + a.len, b.bytes.begin());
}

// Builders that read their fields from an image give the command each image asks for;
// the one `to` asks for is needed wherever the two differ.
template <typename Build>
void addIfChanged(std::vector<Payload> &out, const ParameterImage &from, const ParameterImage &to, Build build)
{
    Payload wanted = build(to);
    if (!samePayload(build(from), wanted))
        out.push_back(wanted);
}

// The commands that shape channel ch's level over frequency.
std::vector<Payload> shapeCommands(const ParameterImage &from, const ParameterImage &to, int ch)
{
    std::vector<Payload> out;
    addIfChanged(out, from, to, [ch](const ParameterImage &img) { return payload::eqBypass(img, ch); });
    addIfChanged(out, from, to, [ch](const ParameterImage &img) { return payload::highPass(img, ch); });
    addIfChanged(out, from, to, [ch](const ParameterImage &img) { return payload::lowPass(img, ch); });
    for (int band = 0; band < kBands; ++band)
        addIfChanged(out, from, to, [ch, band](const ParameterImage &img) { return payload::eqBand(img, ch, band); });
    return out;
}

}  // namespace

std::vector<Payload> imageDifference(const ParameterImage &from, const ParameterImage &to)
{
    std::vector<Payload> muting, quieter, settings, shapes, louder, unmuting;

    for (int ch = 0; ch < kChannels; ++ch) {
        if (from.chMute(ch) != to.chMute(ch))
            (to.chMute(ch) != 0 ? muting : unmuting).push_back(payload::channelMute(ch, to.chMute(ch)));
    }
    const auto volume = [&](uint16_t was, uint16_t wanted, const Payload &p) {
        if (was != wanted)
            (wanted < was ? quieter : louder).push_back(p);
    };
    volume(from.totalVol(), to.totalVol(), payload::masterVolume(to.totalVol()));
    for (int ch = 0; ch < kChannels; ++ch)
        volume(from.chVol(ch), to.chVol(ch), payload::channelVolume(ch, to.chVol(ch)));

    addIfChanged(settings, from, to, [](const ParameterImage &img) { return payload::inputSource(img.inputSource()); });
    addIfChanged(settings, from, to, [](const ParameterImage &img) { return payload::roles(img); });
    addIfChanged(settings, from, to,
                 [](const ParameterImage &img) { return payload::noiseGate(img.noiseGateLevel(), img.noiseGateEn()); });
    // A cell that routes an input in `to` goes after the volumes that rise, so that no
    // output is ever fed by the inputs of both images at once; one that routes nothing
    // goes with the settings.
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int col = 0; col < kChannels; ++col)
            addIfChanged(to.matrix(row, col) != 0 ? louder : settings, from, to,
                         [row, col](const ParameterImage &img) { return payload::matrixCell(img, row, col); });
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        addIfChanged(settings, from, to,
                     [ch](const ParameterImage &img) { return payload::phase(ch, img.chPhase(ch)); });
        addIfChanged(settings, from, to,
                     [ch](const ParameterImage &img) { return payload::delay(ch, img.chDelay(ch)); });
    }

    for (int ch = 0; ch < kChannels; ++ch) {
        std::vector<Payload> shape = shapeCommands(from, to, ch);
        // A channel muted at the start stays muted until the last group; one that plays
        // at both ends is muted around two or more commands.
        const bool wrap = shape.size() > 1 && from.chMute(ch) == 0 && to.chMute(ch) == 0;
        if (wrap)
            shapes.push_back(payload::channelMute(ch, 1));
        shapes.insert(shapes.end(), shape.begin(), shape.end());
        if (wrap)
            shapes.push_back(payload::channelMute(ch, to.chMute(ch)));
    }

    std::vector<Payload> out = std::move(muting);
    for (std::vector<Payload> *group : {&quieter, &settings, &shapes, &louder, &unmuting})
        out.insert(out.end(), group->begin(), group->end());
    return out;
}

ImageChanges ImageChanges::everything()
{
    ImageChanges out;
    out.all = out.masterVolume = out.inputSource = out.roles = out.noiseGate = out.matrix = true;
    for (auto *flags : {&out.volume, &out.mute, &out.delay, &out.phase, &out.bypass, &out.highPass, &out.lowPass})
        flags->fill(true);
    for (auto &bands : out.band)
        bands.fill(true);
    return out;
}

bool ImageChanges::anyBand(int ch) const
{
    const auto &bands = band[static_cast<size_t>(ch)];
    return std::any_of(bands.begin(), bands.end(), [](bool b) { return b; });
}

ImageChanges changesOf(const std::vector<Payload> &commands)
{
    using Global = bool ImageChanges::*;
    using PerChannel = std::array<bool, kChannels> ImageChanges::*;
    static const std::pair<uint8_t, Global> kGlobal[] = {
        {cmd::InputSource, &ImageChanges::inputSource}, {cmd::MatrixCell, &ImageChanges::matrix},
        {cmd::MasterVolume, &ImageChanges::masterVolume}, {cmd::NoiseGate, &ImageChanges::noiseGate},
        {cmd::Roles, &ImageChanges::roles}};
    static const std::pair<uint8_t, PerChannel> kPerChannel[] = {
        {cmd::ChannelVolume, &ImageChanges::volume}, {cmd::ChannelMute, &ImageChanges::mute},
        {cmd::HighPass, &ImageChanges::highPass},    {cmd::LowPass, &ImageChanges::lowPass},
        {cmd::Delay, &ImageChanges::delay},          {cmd::Phase, &ImageChanges::phase},
        {cmd::EqBypass, &ImageChanges::bypass}};

    ImageChanges out;
    for (const Payload &p : commands) {
        if (p.len < 3 || p.bytes[0] != kClassSet)
            continue;
        const uint8_t code = p.bytes[1];
        const uint8_t ch = p.bytes[2];
        for (const auto &[c, flag] : kGlobal)
            if (c == code)
                out.*flag = true;
        for (const auto &[c, flags] : kPerChannel)
            if (c == code && ch < kChannels)
                (out.*flags)[ch] = true;
        if (code == cmd::EqBand && ch < kChannels && p.len > 3 && p.bytes[3] < kBands)
            out.band[ch][p.bytes[3]] = true;
    }
    return out;
}

}  // namespace korv
