// Filter files as they come from disk: any bytes are read and mapped onto a channel
// without a crash; the channel section taken is one the file names, or none; the mapping
// changes only that channel's bands, crossovers and volume, holds only values the
// processor accepts, and what it made exports and imports back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "filterfiles/filtermapping.h"
#include "filterfiles/filtertext.h"

namespace {
bool sameBands(const korv::ParameterImage &a, const korv::ParameterImage &b, int ch)
{
    for (int k = 0; k < korv::kBands; ++k)
        if (a.eqGain(ch, k) != b.eqGain(ch, k) || a.eqFreq(ch, k) != b.eqFreq(ch, k) || a.eqQ(ch, k) != b.eqQ(ch, k))
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const korv::FilterText parsed = korv::parseFilterText(bytes);
    korv::filterTextErrorMessage(parsed.error);
    if (!parsed.channelTaken.isEmpty() && parsed.channelTaken != parsed.fileChannels.value(0))
        std::abort();

    // The output's role picks the section, as the window and korvctl do.
    const uint8_t role = size > 1 ? data[size - 2] % 21 : 0;
    const korv::FilterText text = korv::takeFileChannel(parsed, korv::defaultFileChannel(parsed, role));
    if (!text.channelTaken.isEmpty() && !text.fileChannels.contains(text.channelTaken))
        std::abort();
    for (const korv::FileFilter &f : text.filters)
        if (f.otherChannel && text.fileChannels.isEmpty())
            std::abort();
    if ((text.error == korv::FilterTextError::None) != (parsed.error == korv::FilterTextError::None) &&
        parsed.error != korv::FilterTextError::NoUsableFilter && text.error != korv::FilterTextError::NoUsableFilter)
        std::abort();

    korv::ParameterImage image;
    image.resetToDefaults();
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    const int ch = pick % korv::kChannels;
    korv::ImportOptions options;
    options.crossovers = (pick & 0x40) != 0;
    options.preampAsVolume = (pick & 0x80) != 0;
    const korv::FilterImport result = korv::mapFilters(text, image, ch, options);
    if (result.report.filters.size() != text.filters.size() || result.report.bandsUsed > korv::kBands)
        std::abort();
    for (int k = 0; k < korv::kBands; ++k) {
        const uint16_t f = result.image.eqFreq(ch, k);
        const uint8_t q = result.image.eqQ(ch, k);
        if (f < 20 || f > 20000 || result.image.eqGain(ch, k) > 240 || q < 4 || q > 100)
            std::abort();
    }
    if (result.image.chVol(ch) > image.chVol(ch))
        std::abort();  // a preamp never raises the volume
    for (int c = 0; c < korv::kChannels; ++c)
        if (c != ch && (!sameBands(result.image, image, c) || result.image.hpfOff(c) != image.hpfOff(c) ||
                        result.image.lpfOff(c) != image.lpfOff(c) || result.image.chVol(c) != image.chVol(c)))
            std::abort();
    korv::reportLines(result.report);

    // The round trip costs as much as all the rest; the unit tests take it over many random
    // channels, so here one input in eight is enough.
    if ((pick & 0x38) != 0x38)
        return 0;
    const korv::FilterExport exported = korv::exportFilters(result.image, ch, {});
    const korv::FilterImport back = korv::mapFilters(korv::parseFilterText(exported.text.toUtf8()), image, ch, options);
    if (!sameBands(back.image, result.image, ch))
        std::abort();
    return 0;
}
