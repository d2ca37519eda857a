// The typed-entry parsers fed arbitrary text: whatever they accept is in range,
// and every accepted value shown again reads back as the same code.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "model/values.h"

namespace {

using namespace korv;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void parseAll(const QString &text, uint16_t old)
{
    if (const auto gain = parseGainCode(text)) {
        require(*gain <= 240);
        require(parseGainCode(gainText(*gain)) == gain);
    }
    if (const auto q = parseQCode(text)) {
        require(*q >= 4 && *q <= 100);
        require(parseQCode(qText(*q)) == q);
    }
    if (const auto hz = parseFrequency(text)) {
        require(*hz >= 20 && *hz <= 20000);
        require(parseFrequency(frequencyText(*hz)) == hz);
    }
    if (const auto volume = parseVolumeEntry(text, old)) {
        require(volume->code <= 600);
        require(volume->delta >= -600 - int(old) && volume->delta <= 600);
        const auto shown = parseVolumeCode(volumeText(volume->code).chopped(2));
        require(shown && *shown == volume->code);
    }
    if (const auto code = parseVolumeCode(text))
        require(*code <= 600);
    for (DelayUnit unit : {DelayUnit::Centimetres, DelayUnit::Milliseconds}) {
        if (const auto delay = parseDelayEntry(text, unit, old)) {
            require(delay->steps <= 500);
            require(delay->delta >= -int(old) - 1 && delay->delta <= 500);
            const auto shown = parseDelayEntry(delayText(delay->steps, unit), unit, 0);
            require(shown && shown->steps == delay->steps);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes are the stored value the entry replaces (delays and volumes up to 600).
    const uint16_t old = static_cast<uint16_t>((data[0] | data[1] << 8) % 601);
    const char *text = reinterpret_cast<const char *>(data + 2);
    const int length = static_cast<int>(size - 2);
    parseAll(QString::fromUtf8(text, length), old);
    parseAll(QString::fromLatin1(text, length), old);
    return 0;
}
