/*
 * Checks the scene and firmware file rules by building bytes in memory or on disk under a
 * QTemporaryDir and running each from-bytes function beside its from-path reader, which must give
 * the same verdict and the same result. Scene files are judged by exact size and a case-sensitive
 * six-byte label, firmware by a three-byte signature and a size ceiling. A refused file must leave
 * its target untouched.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "firmware/core/firmwarefile.h"
#include "scenes/core/scenefile.h"
#include "tests/testfiles.h"

using namespace korv;
using korv::test::readFile;
using korv::test::writeFile;

Q_DECLARE_METATYPE(korv::FirmwareFileRead)

namespace {

// Fills size bytes and puts the scene label over the first six, so labelled(4096) passes as one
// scene and labelled(36864) as all scenes; below six bytes the buffer is all fill.
QByteArray labelled(int size, char fill = '\x33')
{
    QByteArray bytes(size, fill);
    if (size >= 6)
        bytes.replace(0, 6, "MKV3.7");
    return bytes.left(size);
}

}  // namespace

class TstTransferFiles : public QObject {
    Q_OBJECT

private slots:
    void singleSceneFileIsImageAndZeroTail();
    void sceneFileChecks_data();
    void sceneFileChecks();
    void allScenesFileRecords();
    void unreadableFileIsNotOpened();
    void atomicWriteLeavesNoPartialFile();
    void suffixIsAddedOnlyWhenMissing_data();
    void suffixIsAddedOnlyWhenMissing();

    void firmwareChecks_data();
    void firmwareChecks();
    void oversizedFirmwareIsRefusedBeforeReading();
    void firmwareBufferIsPaddedWithFF();
};

void TstTransferFiles::singleSceneFileIsImageAndZeroTail()
{
    ParameterImage image;
    for (int i = 0; i < kImageSize; ++i)
        image.data()[i] = static_cast<uint8_t>(i + 1);
    const QByteArray file = singleSceneFile(image);
    QCOMPARE(file.size(), 4096);
    QCOMPARE(file.left(kImageSize), QByteArray(reinterpret_cast<const char *>(image.data()), kImageSize));
    // The tail is written as 4096 - 1320 bytes, so this comparison also pins kImageSize at 1320.
    QCOMPARE(file.mid(kImageSize), QByteArray(4096 - 1320, '\0'));
}

void TstTransferFiles::sceneFileChecks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("accepted");
    // A single scene must be exactly 4096 bytes and all scenes exactly 36864, nine records of
    // 4096; one byte off, one record offered as all scenes, a foreign label or a lower-case one is
    // refused.
    QTest::newRow("single") << labelled(4096) << true << true;
    QTest::newRow("single, short") << labelled(4095) << true << false;
    QTest::newRow("single, long") << labelled(4097) << true << false;
    QTest::newRow("single, only the image") << labelled(1320) << true << false;
    QTest::newRow("single, foreign label") << QByteArray(4096, 'M') << true << false;
    QTest::newRow("single, label in other case")
        << QByteArray("mkv3.7").append(QByteArray(4090, '\0')) << true << false;
    QTest::newRow("empty") << QByteArray() << true << false;
    QTest::newRow("all") << labelled(36864) << false << true;
    QTest::newRow("all, one record") << labelled(4096) << false << false;
    QTest::newRow("all, short by one") << labelled(36863) << false << false;
    QTest::newRow("all, foreign label") << QByteArray("MKV3.8").append(QByteArray(36858, '\0')) << false << false;
}

void TstTransferFiles::sceneFileChecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, single);
    QFETCH(bool, accepted);
    const SceneFileRead expected = accepted ? SceneFileRead::Ok : SceneFileRead::Mismatch;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scene"));
    QVERIFY(writeFile(path, bytes));
    if (single) {
        ParameterImage image;
        image.resetToDefaults();
        const ParameterImage before = image;
        QCOMPARE(takeSingleSceneFile(bytes, image), expected);
        // Acceptance must change the defaults, and refusal must leave the image exactly as it was.
        QCOMPARE(image == before, !accepted);
        ParameterImage fromDisk = before;
        // The disk read starts from the same defaults, so it must end equal to image whether the
        // bytes are accepted or refused.
        QCOMPARE(readSingleSceneFile(path, fromDisk), expected);
        QVERIFY(fromDisk == image);
    } else {
        StoredScenes scenes;
        QCOMPARE(takeAllScenesFile(bytes, scenes), expected);
        // A fresh StoredScenes is expected to be 36864 zero bytes while the labelled data is 0x33,
        // so this comparison separates accepted from refused.
        QCOMPARE(scenes.fileBytes() == QByteArray(36864, '\0'), !accepted);
        StoredScenes fromDisk;
        QCOMPARE(readAllScenesFile(path, fromDisk), expected);
        QCOMPARE(fromDisk.fileBytes(), scenes.fileBytes());
    }
}

void TstTransferFiles::allScenesFileRecords()
{
    // Zeros with only the label, then record n is marked with n at offset 100 of its own block,
    // e.g. record 3 at byte 8292; record(n) counts from 1.
    QByteArray file = labelled(36864, '\0');
    for (int n = 1; n <= 9; ++n)
        file[(n - 1) * 4096 + 100] = static_cast<char>(n);
    StoredScenes scenes;
    QCOMPARE(takeAllScenesFile(file, scenes), SceneFileRead::Ok);
    for (int n = 1; n <= 9; ++n)
        QCOMPARE(int(scenes.record(n)[100]), n);
    QCOMPARE(scenes.fileBytes(), file);
}

void TstTransferFiles::unreadableFileIsNotOpened()
{
    QTemporaryDir dir;
    ParameterImage image;
    StoredScenes scenes;
    FirmwareImage firmware;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // An empty path is NotOpened, the same as a missing file.
    QCOMPARE(readSingleSceneFile(QString(), image), SceneFileRead::NotOpened);
    QCOMPARE(readSingleSceneFile(missing, image), SceneFileRead::NotOpened);
    QCOMPARE(readAllScenesFile(missing, scenes), SceneFileRead::NotOpened);
    QCOMPARE(readFirmwareFile(QString(), firmware), FirmwareFileRead::NotOpened);
    QCOMPARE(readFirmwareFile(missing, firmware), FirmwareFileRead::NotOpened);
}

void TstTransferFiles::atomicWriteLeavesNoPartialFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scene.QSX7"));
    QVERIFY(writeFile(path, "previous"));
    QVERIFY(writeFileAtomically(path, labelled(4096)));
    QCOMPARE(readFile(path), labelled(4096));
    // A path that cannot be written is refused and creates nothing.
    const QString unwritable = dir.filePath(QStringLiteral("no-such-folder/scene.QSX7"));
    QVERIFY(!writeFileAtomically(unwritable, labelled(4096)));
    QVERIFY(!QFile::exists(unwritable));
    // Neither the overwrite nor the unwritable attempt leaves a temporary or partial file behind:
    // only the first name remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("scene.QSX7")});
}

void TstTransferFiles::suffixIsAddedOnlyWhenMissing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("named");
    // The suffix is appended only if the name does not already end in it, ignoring case; a
    // different suffix already present stays and the new one follows it.
    QTest::newRow("bare") << "/t/tune" << kSingleSceneSuffix << "/t/tune.QSX7";
    QTest::newRow("given") << "/t/tune.QSX7" << kSingleSceneSuffix << "/t/tune.QSX7";
    QTest::newRow("lower case") << "/t/tune.qax7" << kAllScenesSuffix << "/t/tune.qax7";
    QTest::newRow("other extension") << "/t/tune.QSX7" << kAllScenesSuffix << "/t/tune.QSX7.QAX7";
}

void TstTransferFiles::suffixIsAddedOnlyWhenMissing()
{
    QFETCH(QString, typed);
    QFETCH(QString, suffix);
    QFETCH(QString, named);
    QCOMPARE(withSuffix(typed, suffix.toLatin1().constData()), named);
}

void TstTransferFiles::firmwareChecks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FirmwareFileRead>("expected");
    // The three-byte signature alone is a valid file; it is matched case-sensitively, and anything
    // shorter is NotMatching.
    QTest::newRow("signature only") << QByteArray("MVO") << FirmwareFileRead::Ok;
    QTest::newRow("one chunk") << QByteArray("MVO").append(QByteArray(29, '\x01')) << FirmwareFileRead::Ok;
    QTest::newRow("largest") << QByteArray("MVO").append(QByteArray(kFirmwareMaxSize - 3, '\x02'))
                             << FirmwareFileRead::Ok;
    QTest::newRow("lower case") << QByteArray("mvo0123") << FirmwareFileRead::NotMatching;
    QTest::newRow("two bytes") << QByteArray("MV") << FirmwareFileRead::NotMatching;
    QTest::newRow("empty") << QByteArray() << FirmwareFileRead::NotMatching;
    // One byte over kFirmwareMaxSize is a ReadError, not NotMatching, despite the valid signature.
    QTest::newRow("one byte too large") << QByteArray("MVO").append(QByteArray(kFirmwareMaxSize - 2, '\x03'))
                                        << FirmwareFileRead::ReadError;
}

void TstTransferFiles::firmwareChecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FirmwareFileRead, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.Quorvix"));
    QVERIFY(writeFile(path, bytes));
    // Each row runs once from memory and once from disk, each time with a fresh FirmwareImage, and
    // both must agree.
    for (bool fromDisk : {false, true}) {
        FirmwareImage firmware;
        QCOMPARE(fromDisk ? readFirmwareFile(path, firmware) : takeFirmwareFile(bytes, firmware), expected);
        const bool ok = expected == FirmwareFileRead::Ok;
        // On success size() is the byte count; on failure it stays 0 and the buffer keeps its 0xFF
        // fill.
        QCOMPARE(firmware.size(), ok ? uint32_t(bytes.size()) : 0u);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(firmware.chunk(0)), 3),
                 ok ? bytes.left(3) : QByteArray(3, '\xFF'));
    }
}

void TstTransferFiles::oversizedFirmwareIsRefusedBeforeReading()
{
    // A sparse 64 MiB file: refused on its size, the buffer keeps its 0xFF.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("huge.Quorvix")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("MVO") == 3);
    // resize extends the file to 64 MiB without writing data, so the refusal can only come from
    // the size.
    QVERIFY(f.resize(64 << 20));
    f.close();
    FirmwareImage firmware;
    QCOMPARE(readFirmwareFile(f.fileName(), firmware), FirmwareFileRead::ReadError);
    QCOMPARE(firmware.size(), 0u);
    QCOMPARE(int(firmware.chunk(0)[0]), 0xFF);
}

void TstTransferFiles::firmwareBufferIsPaddedWithFF()
{
    FirmwareImage firmware;
    QVERIFY(firmware.assign(QByteArray("MVO").append(QByteArray(40, '\x07'))));
    QVERIFY(firmware.assign(QByteArray("MVO").append('\x01')));  // a second, shorter file
    QCOMPARE(firmware.size(), 4u);
    // The first file's 43 bytes must not show through after the 4-byte one: assign has to refill
    // everything past the new end with 0xFF, in chunk(1) too.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(firmware.chunk(0)), 32),
             QByteArray("MVO\x01").append(QByteArray(28, '\xFF')));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(firmware.chunk(1)), 32), QByteArray(32, '\xFF'));
}

QTEST_GUILESS_MAIN(TstTransferFiles)
#include "tst_transferfiles.moc"
