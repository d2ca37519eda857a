#include "model/channellinks.h"

#include <algorithm>

#include "model/filterfields.h"

namespace korv {

const std::array<MirrorPair, 9> kMirrorPairs = {{
    {3, 7},    // front full range
    {0, 4},    // front tweeter
    {1, 5},    // front midrange
    {2, 6},    // front woofer
    {11, 15},  // rear full range
    {8, 12},   // rear tweeter
    {9, 13},   // rear midrange
    {10, 14},  // rear woofer
    {17, 18},  // left and right subwoofer
}};

bool LinkCopy(ParameterImage &image, int d, int s, uint8_t mode)
{
    const uint8_t bypass = image.eqBypass(d);
    if (copiesFilters(mode)) {
        copyFilter(image, Filter::HighPass, s, d);
        copyFilter(image, Filter::LowPass, s, d);
    }
    if (copiesEq(mode)) {
        image.setEqBypass(d, image.eqBypass(s));
        for (int band = 0; band < kBands; ++band) {
            image.setEqFreq(d, band, image.eqFreq(s, band));
            image.setEqGain(d, band, image.eqGain(s, band));
            image.setEqQ(d, band, image.eqQ(s, band));
        }
    }
    return image.eqBypass(d) != bypass;
}

bool ChannelLinks::isLinked(int c) const
{
    return std::any_of(LinkMatrix[c].begin(), LinkMatrix[c].end(), [](bool linked) { return linked; });
}

void ChannelLinks::dissolveLink(int c)
{
    LinkActive = false;
    for (int j = 0; j < kChannels; ++j) {
        if (LinkMatrix[c][j] || LinkMatrix[j][c]) {
            LinkMatrix[c][j] = LinkMatrix[j][c] = false;
            return;
        }
    }
}

bool ChannelLinks::syncLink(ParameterImage &image, int c, const std::function<void(int, bool)> &copied)
{
    const uint8_t role = image.chName(c);
    const auto link = [this](int a, int b) { LinkMatrix[a][b] = LinkMatrix[b][a] = true; };
    const auto holding = [&image, c](uint8_t wanted, const std::function<void(int)> &each) {
        for (int i = 0; i < kChannels; ++i)
            if (i != c && image.chName(i) == wanted)
                each(i);
    };

    bool linked = false;
    for (const MirrorPair &pair : kMirrorPairs) {
        const uint8_t base = LinkBase == 0 ? pair.left : pair.right;
        const uint8_t partner = LinkBase == 0 ? pair.right : pair.left;
        if (role != base)
            continue;
        holding(partner, [&](int i) {
            const bool bypassChanged = LinkCopy(image, i, c, LinkMode[c]);
            LinkMode[i] = LinkMode[c];
            link(c, i);
            linked = true;
            copied(i, bypassChanged);
        });
    }
    if (linked)
        return true;

    for (const MirrorPair &pair : kMirrorPairs) {
        const uint8_t base = LinkBase == 0 ? pair.left : pair.right;
        const uint8_t partner = LinkBase == 0 ? pair.right : pair.left;
        if (role != partner)
            continue;
        // The base keeps its own mode; this channel's mode stays as the dialog set it.
        holding(base, [&](int i) {
            const bool bypassChanged = LinkCopy(image, c, i, LinkMode[i]);
            link(c, i);
            linked = true;
            copied(c, bypassChanged);
        });
    }
    return linked;
}

}  // namespace korv
