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

}  // namespace

std::vector<Payload> imageDifference(const ParameterImage &from, const ParameterImage &to)
{
    std::vector<Payload> muting, quieter, settings, louder, unmuting;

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
    for (int ch = 0; ch < kChannels; ++ch) {
        addIfChanged(settings, from, to,
                     [ch](const ParameterImage &img) { return payload::phase(ch, img.chPhase(ch)); });
        addIfChanged(settings, from, to,
                     [ch](const ParameterImage &img) { return payload::delay(ch, img.chDelay(ch)); });
        addIfChanged(settings, from, to, [ch](const ParameterImage &img) { return payload::eqBypass(img, ch); });
        addIfChanged(settings, from, to, [ch](const ParameterImage &img) { return payload::highPass(img, ch); });
        addIfChanged(settings, from, to, [ch](const ParameterImage &img) { return payload::lowPass(img, ch); });
        for (int band = 0; band < kBands; ++band)
            addIfChanged(settings, from, to,
                         [ch, band](const ParameterImage &img) { return payload::eqBand(img, ch, band); });
    }
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int col = 0; col < kChannels; ++col)
            addIfChanged(settings, from, to,
                         [row, col](const ParameterImage &img) { return payload::matrixCell(img, row, col); });
    }
    addIfChanged(settings, from, to,
                 [](const ParameterImage &img) { return payload::noiseGate(img.noiseGateLevel(), img.noiseGateEn()); });

    std::vector<Payload> out = std::move(muting);
    for (std::vector<Payload> *group : {&quieter, &settings, &louder, &unmuting})
        out.insert(out.end(), group->begin(), group->end());
    return out;
}

}  // namespace korv
