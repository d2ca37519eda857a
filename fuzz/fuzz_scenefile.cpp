// Scene files as they come from disk: any bytes are either refused whole or
// taken exactly, never half-loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "scenes/core/scenefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));

    korv::ParameterImage image;
    image.resetToDefaults();
    // before is copied after the reset, so a refused single-scene file must leave the image
    // exactly at its defaults.
    const korv::ParameterImage before = image;
    if (korv::takeSingleSceneFile(bytes, image) == korv::SceneFileRead::Ok) {
        // An accepted file must show up byte for byte as the image's first kImageSize bytes.
        if (bytes.left(korv::kImageSize) != QByteArray(reinterpret_cast<const char *>(image.data()), korv::kImageSize))
            std::abort();
    } else if (image != before) {
        std::abort();
    }

    korv::StoredScenes scenes;
    if (korv::takeAllScenesFile(bytes, scenes) == korv::SceneFileRead::Ok) {
        if (scenes.fileBytes() != bytes)
            std::abort();
    } else if (scenes.fileBytes() != QByteArray(korv::kAllScenesFileSize, '\0')) {
        std::abort();
    }
    return 0;
}
