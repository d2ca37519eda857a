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
        for (int band = 0; band < kBands; ++band)
            copyBand(image, band, s, d);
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
    // Every partner goes: a link left behind would go on copying edits the user
    // believes unlinked.
    for (int j = 0; j < kChannels; ++j)
        LinkMatrix[c][j] = LinkMatrix[j][c] = false;
}

bool ChannelLinks::syncLink(ParameterImage &image, int c, const std::function<void(int, bool)> &copied)
{
    const uint8_t role = image.chName(c);
    const auto pair = std::find_if(kMirrorPairs.begin(), kMirrorPairs.end(),
                                   [role](const MirrorPair &p) { return p.left == role || p.right == role; });
    if (pair == kMirrorPairs.end())
        return false;
    const uint8_t baseRole = LinkBase == 0 ? pair->left : pair->right;
    const uint8_t partnerRole = LinkBase == 0 ? pair->right : pair->left;
    // A role sits in one pair only, so c is either the base, giving its settings and
    // mode to the partners, or a partner, taking the base's settings under the base's
    // own mode (its own mode stays as the dialog set it).
    const bool cIsBase = role == baseRole;
    bool linked = false;
    for (int i = 0; i < kChannels; ++i) {
        if (i == c || image.chName(i) != (cIsBase ? partnerRole : baseRole))
            continue;
        const int from = cIsBase ? c : i;
        const int to = cIsBase ? i : c;
        const bool bypassChanged = LinkCopy(image, to, from, LinkMode[from]);
        if (cIsBase)
            LinkMode[i] = LinkMode[c];
        LinkMatrix[c][i] = LinkMatrix[i][c] = true;
        linked = true;
        copied(to, bypassChanged);
    }
    return linked;
}

}  // namespace korv
