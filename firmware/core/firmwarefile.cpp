/*
 * Loads a firmware file into a FirmwareImage whose buffer stays 0xFF beyond the file's end.
 * readFirmwareFile checks the signature and the size before reading the file whole, then passes
 * the bytes to takeFirmwareFile, which checks the signature again and copies them in through
 * FirmwareImage::assign. Each step clears the image first, so any refusal leaves it empty.
 */
#include "firmware/core/firmwarefile.h"

#include <QFile>

#include <algorithm>

namespace korv {

namespace {
// sizeof counts the terminating NUL, so "MVO" gives 4 - 1 = 3 compared bytes.
constexpr int kSignatureSize = sizeof kFirmwareSignature - 1;
}  // namespace

void FirmwareImage::clear()
{
    std::fill(buffer_.begin(), buffer_.end(), uint8_t{0xFF});
    size_ = 0;
}

bool FirmwareImage::assign(const QByteArray &bytes)
{
    clear();
    if (bytes.size() > kFirmwareMaxSize)
        return false;
    std::copy(bytes.begin(), bytes.end(), buffer_.begin());
    size_ = static_cast<uint32_t>(bytes.size());
    return true;
}

bool hasFirmwareSignature(const QByteArray &bytes)
{
    return bytes.size() >= kSignatureSize &&
           QString::fromLatin1(bytes.constData(), kSignatureSize) == QLatin1String(kFirmwareSignature);
}

FirmwareFileRead takeFirmwareFile(const QByteArray &bytes, FirmwareImage &firmware)
{
    firmware.clear();
    if (!hasFirmwareSignature(bytes))
        return FirmwareFileRead::NotMatching;
    return firmware.assign(bytes) ? FirmwareFileRead::Ok : FirmwareFileRead::ReadError;
}

FirmwareFileRead readFirmwareFile(const QString &path, FirmwareImage &firmware)
{
    firmware.clear();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return FirmwareFileRead::NotOpened;
    if (!hasFirmwareSignature(file.read(kSignatureSize)))
        return FirmwareFileRead::NotMatching;
    const qint64 size = file.size();
    // Refused before anything reaches the buffer.
    if (size > kFirmwareMaxSize)
        return FirmwareFileRead::ReadError;
    // Reading the signature moved the position to byte 3; without the seek the signature would be
    // left out of the image.
    if (!file.seek(0))
        return FirmwareFileRead::ReadError;
    const QByteArray bytes = file.read(size);
    if (bytes.size() < size)
        return FirmwareFileRead::ReadError;
    return takeFirmwareFile(bytes, firmware);
}

}  // namespace korv
