// Firmware files as they come from disk: refused, or held byte for byte with
// 0xFF after their end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "firmware/core/firmwarefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    static korv::FirmwareImage firmware;  // 1 MiB: kept between runs as the window keeps it
    if (korv::takeFirmwareFile(bytes, firmware) != korv::FirmwareFileRead::Ok) {
        if (firmware.size() != 0 || firmware.chunk(0)[0] != 0xFF)
            std::abort();
        return 0;
    }
    if (firmware.size() != size)
        std::abort();
    // Every chunk the upgrade would send: the file's bytes, then 0xFF.
    const int chunks = static_cast<int>((size + korv::kFirmwareChunk - 1) / korv::kFirmwareChunk);
    for (int n = 0; n < chunks; ++n) {
        const uint8_t *chunk = firmware.chunk(n);
        for (int i = 0; i < korv::kFirmwareChunk; ++i) {
            const size_t at = static_cast<size_t>(n) * korv::kFirmwareChunk + static_cast<size_t>(i);
            if (chunk[i] != (at < size ? data[at] : 0xFF))
                std::abort();
        }
    }
    return 0;
}
