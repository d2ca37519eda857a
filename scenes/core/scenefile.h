#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "device/protocol.h"
#include "model/parameterimage.h"

namespace korv {

// A single-scene file (.QSX7) is one record: the 1320-byte image and a zero
// tail. An all-scenes file (.QAX7) is nine records, stored scene n at (n-1)*4096.
// Neither has a header; the device label in the first six bytes is the only mark.
constexpr int kSceneRecordSize = 4096;
constexpr int kAllScenesFileSize = kSceneCount * kSceneRecordSize;  // 36864
constexpr char kSingleSceneSuffix[] = ".QSX7";
constexpr char kAllScenesSuffix[] = ".QAX7";

// StoredScenes: the processor's nine stored scenes, laid out as in an all-scenes file.
class StoredScenes {
public:
    StoredScenes() : bytes_(kAllScenesFileSize, 0) {}

    void clear() { std::fill(bytes_.begin(), bytes_.end(), uint8_t{0}); }
    // Record of stored scene n (1..9), kSceneRecordSize bytes.
    uint8_t *record(int n) { return bytes_.data() + (n - 1) * kSceneRecordSize; }
    const uint8_t *record(int n) const { return bytes_.data() + (n - 1) * kSceneRecordSize; }
    QByteArray fileBytes() const;

private:
    std::vector<uint8_t> bytes_;
};

enum class SceneFileRead {
    Ok,
    NotOpened,  // cancelled dialog or unreadable file: nothing to say
    Mismatch,   // wrong size or not this processor's label: refused whole
};

// The first six bytes carry the device label, compared as Latin-1 text.
bool hasDeviceLabel(const QByteArray &bytes);

// Checks a file's bytes (exact size, label) and takes them; on a mismatch the target is unchanged.
SceneFileRead takeSingleSceneFile(const QByteArray &bytes, ParameterImage &image);
SceneFileRead takeAllScenesFile(const QByteArray &bytes, StoredScenes &scenes);

// The same from a file on disk. A file of the wrong size is not read at all.
SceneFileRead readSingleSceneFile(const QString &path, ParameterImage &image);
SceneFileRead readAllScenesFile(const QString &path, StoredScenes &scenes);

// The bytes of a single-scene file holding image.
QByteArray singleSceneFile(const ParameterImage &image);

// Writes all of bytes or nothing: an existing file of that name is replaced only by a complete one.
bool writeFileAtomically(const QString &path, const QByteArray &bytes);

// Adds suffix when the name typed does not end with it (in any letter case).
QString withSuffix(const QString &path, const char *suffix);

}  // namespace korv
