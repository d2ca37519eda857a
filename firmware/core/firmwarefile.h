#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "device/protocol.h"

namespace korv {

// A firmware file (.Quorvix) is sent as it stands, from its "MVO" signature to
// its last byte, in 32-byte chunks. It has no size field and no checksum.
constexpr int kFirmwareMaxSize = 1048576;
constexpr char kFirmwareSignature[] = "MVO";
constexpr char kFirmwareSuffix[] = ".Quorvix";

// FirmwareBuffer with FirmwareSize: the file's bytes, 0xFF beyond its end.
class FirmwareImage {
public:
    FirmwareImage() : buffer_(kFirmwareMaxSize, 0xFF) {}

    // Fills the whole buffer with 0xFF and forgets the size.
    void clear();
    // Takes bytes as the file; false (and an empty image) when they exceed the buffer.
    bool assign(const QByteArray &bytes);
    uint32_t size() const { return size_; }
    // The 32 bytes of chunk n; the buffer covers every chunk of the largest file.
    const uint8_t *chunk(int n) const { return buffer_.data() + n * kFirmwareChunk; }

private:
    std::vector<uint8_t> buffer_;
    uint32_t size_ = 0;
};

enum class FirmwareFileRead {
    Ok,
    NotOpened,    // cancelled dialog or unreadable file: nothing to say
    NotMatching,  // no "MVO" signature (case-sensitive), also for a file shorter than three bytes
    ReadError,    // larger than the buffer, or fewer bytes read than the file's size
};

bool hasFirmwareSignature(const QByteArray &bytes);

// Checks a file's bytes and takes them; on any refusal the image is left empty (all 0xFF).
FirmwareFileRead takeFirmwareFile(const QByteArray &bytes, FirmwareImage &firmware);

// The same from a file on disk; a file larger than the buffer is not read.
FirmwareFileRead readFirmwareFile(const QString &path, FirmwareImage &firmware);

}  // namespace korv
