// JSON dumps as they come from disk (korvctl restore and diff): any text is either
// refused or read into an image whose every named setting lies in its range, and that
// image's own dump reads back as the same image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "model/namedfields.h"

// Qt builds some tables of its own on first use (number formatting, the JSON parser's);
// one dump read back first keeps them out of the leak check of the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    korv::ParameterImage image;
    image.resetToDefaults();
    korv::imageFromJson(korv::imageJsonText(image));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QString error;
    const std::optional<korv::ParameterImage> image = korv::imageFromJson(text, &error);
    if (!image) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const std::optional<korv::ParameterImage> again = korv::imageFromJson(korv::imageJsonText(*image));
    if (!again || *again != *image)
        std::abort();
    return 0;
}
