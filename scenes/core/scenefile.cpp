/*
 * Reads and writes the processor's scene files. Loading passes through readExactly, which checks
 * the size on disk, and then through the take functions, which check the size and device label
 * again on the bytes before any byte reaches the target. Saving builds the bytes and hands them to
 * writeFileAtomically, which writes through QSaveFile.
 */
#include "scenes/core/scenefile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace korv {

namespace {

// The device name's length without its terminating zero, so only its characters are compared.
constexpr int kLabelSize = sizeof kDeviceName - 1;

// Reads a file only when it has exactly the expected size, so a wrong one is never half-taken.
SceneFileRead readExactly(const QString &path, int size, QByteArray &bytes)
{
    QFile file(path);
    // An empty path, as from a cancelled dialog, yields NotOpened without the file being opened.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return SceneFileRead::NotOpened;
    // The size is checked before reading, so a large wrong file is never loaded into memory.
    if (file.size() != size)
        return SceneFileRead::Mismatch;
    bytes = file.read(size);
    return SceneFileRead::Ok;
}

}  // namespace

QByteArray StoredScenes::fileBytes() const
{
    // The int cast fits because bytes_ keeps kAllScenesFileSize bytes; clear refills it without
    // resizing.
    return QByteArray(reinterpret_cast<const char *>(bytes_.data()), static_cast<int>(bytes_.size()));
}

bool hasDeviceLabel(const QByteArray &bytes)
{
    return bytes.size() >= kLabelSize &&
           QString::fromLatin1(bytes.constData(), kLabelSize) == QLatin1String(kDeviceName, kLabelSize);
}

SceneFileRead takeSingleSceneFile(const QByteArray &bytes, ParameterImage &image)
{
    if (bytes.size() != kSceneRecordSize || !hasDeviceLabel(bytes))
        return SceneFileRead::Mismatch;
    // Only the image's bytes are taken; the record's zero tail is dropped.
    std::copy_n(reinterpret_cast<const uint8_t *>(bytes.constData()), kImageSize, image.data());
    return SceneFileRead::Ok;
}

SceneFileRead takeAllScenesFile(const QByteArray &bytes, StoredScenes &scenes)
{
    if (bytes.size() != kAllScenesFileSize || !hasDeviceLabel(bytes))
        return SceneFileRead::Mismatch;
    // record(1) is the vector's start, so one copy fills all nine records.
    std::copy_n(reinterpret_cast<const uint8_t *>(bytes.constData()), kAllScenesFileSize, scenes.record(1));
    return SceneFileRead::Ok;
}

SceneFileRead readSingleSceneFile(const QString &path, ParameterImage &image)
{
    QByteArray bytes;
    const SceneFileRead read = readExactly(path, kSceneRecordSize, bytes);
    return read == SceneFileRead::Ok ? takeSingleSceneFile(bytes, image) : read;
}

SceneFileRead readAllScenesFile(const QString &path, StoredScenes &scenes)
{
    QByteArray bytes;
    const SceneFileRead read = readExactly(path, kAllScenesFileSize, bytes);
    return read == SceneFileRead::Ok ? takeAllScenesFile(bytes, scenes) : read;
}

QByteArray singleSceneFile(const ParameterImage &image)
{
    // Zero-filled, so every byte after the image forms the zero tail.
    QByteArray bytes(kSceneRecordSize, '\0');
    std::copy_n(image.data(), kImageSize, bytes.data());
    return bytes;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // A short write discards the temporary file, leaving any existing file as it was.
        file.cancelWriting();
        return false;
    }
    // The target is replaced only here, and the result also reports whether that replacement
    // succeeded.
    return file.commit();
}

QString withSuffix(const QString &path, const char *suffix)
{
    const QString s = QString::fromLatin1(suffix);
    // "a.qsx7" is kept as typed, while "a" becomes "a.QSX7".
    return path.endsWith(s, Qt::CaseInsensitive) ? path : path + s;
}

}  // namespace korv
