/*
 * Drives BlockTransfer through the four transfers (working image load, stored scene read, stored
 * scene write, firmware) over a DeviceLink to a SimulatedProcessor, and checks the frames,
 * results, progress and link state. Time is simulated: link and device read the shared counter
 * now, which moves only when connectFully advances it or the transfer's wait callback adds the
 * requested milliseconds. init builds a fresh device and link and connects them fully before every
 * slot, so each test starts online with an empty received log. A frame observer installed on the
 * device lets a test silence it, leave frames unanswered or take snapshots at a chosen frame.
 */
#include <QtTest>

#include <QRandomGenerator>

#include <memory>

#include "device/link.h"
#include "device/transfer.h"
#include "firmware/core/firmwarefile.h"
#include "firmware/core/firmwaretransfer.h"
#include "model/parameterimage.h"
#include "model/selection.h"
#include "model/texts.h"
#include "scenes/core/scenefile.h"
#include "scenes/core/scenetransfer.h"
#include "sim/simulatedprocessor.h"

using namespace korv;

namespace {

// Chooses which transfer run() starts and which frame count framesOf returns.
enum class Kind { LoadImage, ReadScenes, WriteScenes, Firmware };

// Copies n raw bytes into a QByteArray so record contents can be compared with QCOMPARE.
QByteArray bytes(const uint8_t *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

// A recognisable pattern that differs per seed and keeps the device label.
ParameterImage patternImage(int seed)
{
    // Bytes past the six-byte label wrap modulo 256 through the cast. For example, byte 6 with
    // seed 1 is 6 * 7 + 31 = 73.
    ParameterImage img;
    std::copy_n(kDeviceName, 6, img.data());
    for (int i = 6; i < kImageSize; ++i)
        img.data()[i] = static_cast<uint8_t>(i * 7 + seed * 31);
    return img;
}

QByteArray firmwareOf(int size)
{
    // left(size) trims the result when size is below three. Size 3 yields exactly the three
    // leading characters.
    QByteArray fw("MVO");
    for (int i = 3; i < size; ++i)
        fw.append(static_cast<char>(i * 5 + 1));
    return fw.left(size);
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class TstTransfer : public QObject {
    Q_OBJECT

private slots:
    void init();

    void loadWorkingImageWritesEveryBlockAndNotWaitsForTheLast();
    void readStoredScenesGivesTheDeviceScenes();
    void strayReplyLandsWhereItSaysAndTheRequestedBlockIsStillFetched_data();
    void strayReplyLandsWhereItSaysAndTheRequestedBlockIsStillFetched();
    void writeStoredScenesGivesTheDeviceTheFile();
    void finalBlockIsNotWaitedFor_data();
    void finalBlockIsNotWaitedFor();
    void unacknowledgedBlockIsResentUnchanged_data();
    void unacknowledgedBlockIsResentUnchanged();
    void silenceBoundEndsTransfer_data();
    void silenceBoundEndsTransfer();
    void silenceShorterThanTheBoundIsWaitedOut_data();
    void silenceShorterThanTheBoundIsWaitedOut();

    void firmwareFrames_data();
    void firmwareFrames();
    void firmwareFrameNumbersAndProgress();
    void firmwareRestartIsFoundAgain();

    void transferHoldsTheLink();
    void unplugAtRandomFrameFailsAndReconnects_data();
    void unplugAtRandomFrameFailsAndReconnects();

private:
    // Each call runs one link tick without moving the clock.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            link->LinkTick();
    }
    // Advances the clock one second per tick, for at most 400 ticks, until the link reports its
    // read-back complete. Clearing the device log means that sent() afterwards shows only the
    // frames of the test that follows.
    bool connectFully()
    {
        const auto settled = [this] { return link->readBackComplete(); };
        for (int i = 0; i < 400 && !settled(); ++i) {
            now += 1000;  // the absent-device search runs once a second
            tick();
        }
        dev->clearReceived();
        return settled();
    }
    // Payloads the device has received since the last clearReceived.
    QByteArrayList sent() const { return dev->receivedPayloads(); }
    TransferResult run(Kind kind);
    // Number of frames the transfer of this kind sends when every block is answered.
    int framesOf(Kind kind) const;

    // Recreated in init, so settings such as silence, restart time or unplugging never carry over
    // between slots.
    std::unique_ptr<SimulatedProcessor> dev;
    ParameterImage image;
    SceneTable scenes;
    // The link reports its problems here; a transfer reports its own.
    struct ProblemView : LinkView {
        // Only link problems land here. Transfer failures come back in TransferResult, so tests
        // expect this list to stay empty.
        QList<LinkProblem> problems;
        void showConnectLabel(bool) override {}
        void showTickBar(int) override {}
        void hideTickBar() override {}
        void applyImage() override {}
        void reportProblem(LinkProblem problem) override { problems << problem; }
    } view;
    // Milliseconds on the simulated clock shared by link and device.
    qint64 now = 0;
    std::unique_ptr<DeviceLink> link;
    // progress collects every value passed to the progress callback, in order. waits collects
    // every wait the transfer asks for, in milliseconds.
    QList<int> progress;
    QList<int> waits;

    // Sources for the transfers: the image to load, the scene file to read into or write from, and
    // the firmware to send.
    ParameterImage loadImage;
    StoredScenes stored;
    FirmwareImage firmware;
};

// Runs before every test slot and fails that slot early if the firmware cannot be assigned or the
// link never settles.
void TstTransfer::init()
{
    Language = 0;
    dev = std::make_unique<SimulatedProcessor>();
    // Zero restart time lets a firmware upgrade finish at once. firmwareRestartIsFoundAgain sets a
    // long one instead.
    dev->setRestartTime(0);
    image = ParameterImage();
    scenes = SceneTable();
    view.problems.clear();
    now = 0;
    // The link fills image and scenes on read-back, which firmwareRestartIsFoundAgain compares
    // with the device.
    link = std::make_unique<DeviceLink>(*dev, image, scenes);
    link->setView(&view);
    // Both clocks read the same counter, so the link's timeouts and the device's quiet periods
    // agree on elapsed time.
    link->setClock([this] { return now; });
    dev->setClock([this] { return now; });
    progress.clear();
    waits.clear();
    loadImage = patternImage(1);
    // The device scenes use seeds 11 and up and the stored file uses seeds 21 and up. A read must
    // therefore overwrite the file, and a write must change the device.
    for (int n = 1; n <= kSceneCount; ++n)
        dev->setScene(n, "Scene", patternImage(10 + n));
    stored.clear();
    for (int n = 1; n <= kSceneCount; ++n) {
        const ParameterImage scene = patternImage(20 + n);
        std::copy_n(scene.data(), kImageSize, stored.record(n));
    }
    // With 100 full chunks plus 7 bytes, the default firmware takes 101 frames.
    QVERIFY(firmware.assign(firmwareOf(100 * kFirmwareChunk + 7)));
    QVERIFY(connectFully());
}

// Each call builds a new BlockTransfer. Its wait callback records the delay and advances now by
// it, so waiting costs no real time.
TransferResult TstTransfer::run(Kind kind)
{
    BlockTransfer transfer(
        *link,
        [this](int ms) {
            waits << ms;
            now += ms;
        },
        [this](int v) { progress << v; });
    switch (kind) {
    case Kind::LoadImage:
        return loadWorkingImage(transfer, loadImage);
    case Kind::ReadScenes:
        return readStoredScenes(transfer, stored);
    case Kind::WriteScenes:
        return writeStoredScenes(transfer, stored);
    case Kind::Firmware:
        return sendFirmware(transfer, firmware);
    }
    // Only reached for a value outside the four kinds. It returns a default TransferResult.
    return {};
}

int TstTransfer::framesOf(Kind kind) const
{
    switch (kind) {
    case Kind::LoadImage:
        return kBlockCount;
    case Kind::ReadScenes:
        return kSceneCount * kBlockCount;
    case Kind::WriteScenes:
        return kSceneCount * kSceneWriteBlocks;
    case Kind::Firmware:
        // Rounds up, so a partial last chunk still takes a frame: 100 chunks plus 7 bytes gives
        // 101.
        return static_cast<int>((firmware.size() + kFirmwareChunk - 1) / kFirmwareChunk);
    }
    return 0;
}

void TstTransfer::loadWorkingImageWritesEveryBlockAndNotWaitsForTheLast()
{
    QVERIFY(run(Kind::LoadImage).done());
    QVERIFY(dev->image() == loadImage);
    QByteArrayList expected;
    for (int k = 0; k < kBlockCount; ++k)
        expected << payload::imageBlockWrite(loadImage, k).toByteArray();
    QCOMPARE(sent(), expected);
    // The first progress value is 7, progress[24] is 24 and the last is 100.
    QCOMPARE(progress.first(), 7);
    QCOMPARE(progress.mid(1, 24).last(), 24);
    QCOMPARE(progress.last(), 100);
    // The idle countdown after an image load is 1000, against 400 after a scene read or a failed
    // non-firmware transfer.
    QCOMPARE(link->idleCountdown(), uint16_t(1000));
}

void TstTransfer::readStoredScenesGivesTheDeviceScenes()
{
    QVERIFY(run(Kind::ReadScenes).done());
    for (int n = 1; n <= kSceneCount; ++n) {
        QCOMPARE(bytes(stored.record(n), kImageSize), dev->sceneData(n).left(kImageSize));
        // Only the first kImageSize bytes of each record come from the device. The rest of the
        // record must be zero.
        QCOMPARE(bytes(stored.record(n) + kImageSize, kSceneRecordSize - kImageSize),
                 QByteArray(kSceneRecordSize - kImageSize, '\0'));
    }
    QCOMPARE(sent().size(), kSceneCount * kBlockCount);
    QCOMPARE(sent().first(), QByteArray::fromHex("06150100"));
    QCOMPARE(sent().last(), QByteArray::fromHex("06150917"));
    // Integer division: 2160 / 46 truncates to 46.
    QCOMPARE(progress.last(), 216 * 10 / 46);
    QCOMPARE(link->idleCountdown(), uint16_t(400));
}

void TstTransfer::strayReplyLandsWhereItSaysAndTheRequestedBlockIsStillFetched_data()
{
    QTest::addColumn<QByteArray>("head");  // 15 scene block
    QTest::addColumn<bool>("lands");       // at scene 3, block 5
    QTest::newRow("scene 3, block 5") << QByteArray::fromHex("150305") << true;
    QTest::newRow("block 24, past the image") << QByteArray::fromHex("150318") << false;
    QTest::newRow("block 255") << QByteArray::fromHex("1503ff") << false;
    QTest::newRow("scene 10") << QByteArray::fromHex("150a05") << false;
    QTest::newRow("scene 0") << QByteArray::fromHex("150005") << false;
}

void TstTransfer::strayReplyLandsWhereItSaysAndTheRequestedBlockIsStillFetched()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, lands);
    // The stray reply is the row's three-byte head followed by one block of 0x5A bytes.
    const QByteArray stray = head + QByteArray(kBlockSize, '\x5A');
    QVERIFY(dev->injectReplies({stray}));
    QByteArray atScene3Block5;
    QByteArray atScene1Block0;
    QByteArray whole;
    bool seen = false;
    // Takes one snapshot at the first frame matching these bytes, before the transfer overwrites
    // anything further.
    dev->setFrameObserver([&](const Report &r) {
        // When block 1 is asked for, block 0 is complete and the stray block is where it said.
        if (!seen && r[5] == 0x06 && r[7] == 1 && r[8] == 1) {
            seen = true;
            atScene3Block5 = bytes(stored.record(3) + 5 * kBlockSize, kBlockSize);
            atScene1Block0 = bytes(stored.record(1), kBlockSize);
            whole = stored.fileBytes();
        }
    });
    QVERIFY(run(Kind::ReadScenes).done());
    QVERIFY(seen);
    QCOMPARE(atScene1Block0, dev->sceneData(1).left(kBlockSize));
    if (lands) {
        // The bytes after the three-byte head must be what scene 3, block 5 holds.
        QCOMPARE(atScene3Block5, stray.mid(3));
    } else {
        // Nothing but the requested block is anywhere in the scenes.
        QCOMPARE(whole.mid(kBlockSize).count('\0'), whole.size() - kBlockSize);
    }
    // The first request goes out twice, because the stray reply does not count as its answer.
    QCOMPARE(sent().count(QByteArray::fromHex("06150100")), 2);
    // Every block ends up as the device holds it, the stray one included.
    for (int n = 1; n <= kSceneCount; ++n)
        QCOMPARE(bytes(stored.record(n), kImageSize), dev->sceneData(n).left(kImageSize));
}

void TstTransfer::writeStoredScenesGivesTheDeviceTheFile()
{
    QVERIFY(run(Kind::WriteScenes).done());
    for (int n = 1; n <= kSceneCount; ++n)
        QCOMPARE(dev->sceneData(n), bytes(stored.record(n), kStoredSceneSize));
    const QByteArrayList frames = sent();
    QCOMPARE(frames.size(), kSceneCount * kSceneWriteBlocks);
    // frames[24] is scene 1's 25th write frame. Its data after the four-byte head is the record
    // slice at 24 * kSceneWriteBlock.
    QCOMPARE(frames[24].left(4), QByteArray::fromHex("05150118"));
    QCOMPARE(frames[24].mid(4), bytes(stored.record(1) + 24 * kSceneWriteBlock, kSceneWriteBlock));
    // 2250 / 47 truncates to 47.
    QCOMPARE(progress.last(), 225 * 10 / 47);
    // The processor stores each scene: one long wait per scene and one at the end.
    QCOMPARE(waits.count(1000), kSceneCount + 1);
}

void TstTransfer::finalBlockIsNotWaitedFor_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("finalHead");  // the device leaves every frame starting so unanswered
    QTest::addColumn<int>("finals");
    QTest::newRow("working image, block 23") << Kind::LoadImage << QByteArray::fromHex("054117") << 1;
    QTest::newRow("stored scenes, block 24") << Kind::WriteScenes << QByteArray::fromHex("0515") << kSceneCount;
}

void TstTransfer::finalBlockIsNotWaitedFor()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, finalHead);
    QFETCH(int, finals);
    // For the image, the head already selects one block. For scene writes, a fourth byte of 24
    // marks each scene's last block, one per scene.
    const auto isFinal = [&](const QByteArray &payload) {
        return payload.startsWith(finalHead) && (kind == Kind::LoadImage || payload[3] == 24);
    };
    dev->setFrameObserver([&](const Report &r) {
        // The payload starts at report offset 5, and byte 4 holds its length.
        if (isFinal(QByteArray(reinterpret_cast<const char *>(r.data()) + 5, r[4])))
            dev->leaveUnanswered(1);
    });
    QVERIFY(run(kind).done());
    const QByteArrayList frames = sent();
    // Each final frame appears once and the total equals framesOf, so no unanswered final block
    // was sent again.
    QCOMPARE(int(std::count_if(frames.begin(), frames.end(), isFinal)), finals);
    QCOMPARE(frames.size(), framesOf(kind));
}

void TstTransfer::unacknowledgedBlockIsResentUnchanged_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("firstHead");
    QTest::addColumn<QByteArray>("nextHead");
    QTest::newRow("working image") << Kind::LoadImage << QByteArray::fromHex("054100") << QByteArray::fromHex("054101");
    QTest::newRow("stored scenes") << Kind::WriteScenes << QByteArray::fromHex("05150100")
                                   << QByteArray::fromHex("05150101");
    QTest::newRow("firmware") << Kind::Firmware << QByteArray::fromHex("05b00000") << QByteArray::fromHex("05b00001");
    QTest::newRow("scene read") << Kind::ReadScenes << QByteArray::fromHex("06150100")
                                << QByteArray::fromHex("06150101");
}

void TstTransfer::unacknowledgedBlockIsResentUnchanged()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, firstHead);
    QFETCH(QByteArray, nextHead);
    // The device ignores the next three frames, so the first block goes out four times,
    // identically, before the next one follows.
    dev->leaveUnanswered(3);
    QVERIFY(run(kind).done());
    const QByteArrayList frames = sent();
    QVERIFY(frames[0].startsWith(firstHead));
    QCOMPARE(frames[1], frames[0]);
    QCOMPARE(frames[2], frames[0]);
    QCOMPARE(frames[3], frames[0]);
    QVERIFY(frames[4].startsWith(nextHead));
    QVERIFY(view.problems.isEmpty());
}

void TstTransfer::silenceBoundEndsTransfer_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("silentFrom");  // frame from which the device stops answering
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("block");
    QTest::newRow("working image, block 5") << Kind::LoadImage << 5 << 0 << 5;
    // Frame 2 * 24 + 2 = 50 is scene 3, block 2 with 24 read blocks per scene. For writes, frame
    // 25 is the first block of scene 2.
    QTest::newRow("scene read, scene 3 block 2") << Kind::ReadScenes << 2 * 24 + 2 << 3 << 2;
    QTest::newRow("scene write, scene 2 block 0") << Kind::WriteScenes << 25 << 2 << 0;
    QTest::newRow("firmware, frame 9") << Kind::Firmware << 9 << 0 << 9;
}

// A processor that falls silent for good: the block is sent again and again until
// the bound has passed on the link's clock since it first went out, then the
// transfer stops and says where.
void TstTransfer::silenceBoundEndsTransfer()
{
    QFETCH(Kind, kind);
    QFETCH(int, silentFrom);
    QFETCH(int, scene);
    QFETCH(int, block);
    // frames counts every frame the device sees, resends included. The frame with index silentFrom
    // is the first one left unanswered.
    int frames = 0;
    qint64 silentAt = -1;
    qint64 lastFrameAt = -1;
    dev->setFrameObserver([&](const Report &) {
        if (frames++ == silentFrom) {
            dev->stayQuietFor(-1);
            silentAt = now;
        }
        lastFrameAt = now;
    });
    const TransferResult result = run(kind);
    QCOMPARE(result.status, TransferResult::Status::NotAnswered);
    QCOMPARE(result.scene, scene);
    QCOMPARE(result.block, block);
    QVERIFY(silentAt >= 0);
    // The last resend goes out at most 10 ms before the answer timeout has run out since the
    // silence began.
    QVERIFY2(lastFrameAt - silentAt >= BlockTransfer::kAnswerTimeoutMs - 10,
             qPrintable(QString::number(lastFrameAt - silentAt)));
    QVERIFY2(lastFrameAt - silentAt <= BlockTransfer::kAnswerTimeoutMs,
             qPrintable(QString::number(lastFrameAt - silentAt)));
    // Every frame since the silence is the failing block, unchanged.
    const QByteArrayList all = sent();
    // The last frame occurs as many times as frames were sent since the silence, so all of them
    // were the failing block unchanged.
    QCOMPARE(all.count(all.last()), frames - silentFrom);
    QVERIFY(frames - silentFrom > 100);
    QVERIFY(!link->transferActive());
    QVERIFY(view.problems.isEmpty());
    // A failed firmware transfer drops the link to connect state 0. The other transfers leave it
    // online with a 400 countdown.
    if (kind == Kind::Firmware) {
        QVERIFY(!link->online());  // left for the offline ticks to find again
        QCOMPARE(link->connectState(), uint8_t(0));
    } else {
        QVERIFY(link->online());
        QCOMPARE(link->idleCountdown(), uint16_t(400));
    }
}

void TstTransfer::silenceShorterThanTheBoundIsWaitedOut_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("silentFrom");
    QTest::newRow("working image, block 9") << Kind::LoadImage << 9;
    QTest::newRow("scene read, scene 4 block 7") << Kind::ReadScenes << 3 * 24 + 7;
    QTest::newRow("scene write, scene 6 block 3") << Kind::WriteScenes << 5 * 25 + 3;
    QTest::newRow("firmware, frame 50") << Kind::Firmware << 50;
}

// A processor silent for 3 s in the middle (erasing its flash) is waited for: the
// transfer finishes whole, and the bar keeps being shown meanwhile, never going back.
void TstTransfer::silenceShorterThanTheBoundIsWaitedOut()
{
    QFETCH(Kind, kind);
    QFETCH(int, silentFrom);
    // 200 chunks plus 5 bytes make 201 frames, so frame 50 falls well inside the firmware
    // transfer.
    QVERIFY(firmware.assign(firmwareOf(200 * kFirmwareChunk + 5)));
    int frames = 0;
    int progressAtSilence = -1;
    dev->setFrameObserver([&](const Report &) {
        if (frames++ == silentFrom) {
            // The device ignores frames for 3000 ms of simulated time, then answers again.
            dev->stayQuietFor(3000);
            progressAtSilence = progress.size();
        }
    });
    const qint64 start = now;
    QVERIFY(run(kind).done());
    QVERIFY(now - start >= 3000);
    // Frames beyond framesOf can only be resends of the block that met the silence.
    QVERIFY(frames - framesOf(kind) > 100);  // the silent block went out again and again
    QVERIFY(progress.size() - progressAtSilence > 100);
    if (kind == Kind::Firmware) {
        // Firmware progress must never decrease across the resends.
        for (int i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i] >= progress[i - 1]);
        QCOMPARE(dev->firmwareUpgrades(), 1);
        QCOMPARE(dev->firmware().left(int(firmware.size())), firmwareOf(int(firmware.size())));
    } else if (kind == Kind::LoadImage) {
        QVERIFY(dev->image() == loadImage);
    } else if (kind == Kind::WriteScenes) {
        for (int n = 1; n <= kSceneCount; ++n)
            QCOMPARE(dev->sceneData(n), bytes(stored.record(n), kStoredSceneSize));
    } else {
        for (int n = 1; n <= kSceneCount; ++n)
            QCOMPARE(bytes(stored.record(n), kImageSize), dev->sceneData(n).left(kImageSize));
    }
    QVERIFY(view.problems.isEmpty());
}

void TstTransfer::firmwareFrames_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("numbers");
    // The final frame is always numbered 0xFFFF, so a file that fits in one frame sends only that
    // number.
    QTest::newRow("32 bytes: one final frame") << 32 << QList<int>{0xFFFF};
    QTest::newRow("64 bytes") << 64 << QList<int>{0, 0xFFFF};
    QTest::newRow("33 bytes") << 33 << QList<int>{0, 0xFFFF};
    QTest::newRow("3 bytes") << 3 << QList<int>{0xFFFF};
}

void TstTransfer::firmwareFrames()
{
    QFETCH(int, size);
    QFETCH(QList<int>, numbers);
    const QByteArray file = firmwareOf(size);
    QCOMPARE(takeFirmwareFile(file, firmware), FirmwareFileRead::Ok);
    QVERIFY(run(Kind::Firmware).done());
    const QByteArrayList frames = sent();
    QCOMPARE(frames.size(), numbers.size());
    QByteArray streamed;
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(frames[i].size(), 36);
        QCOMPARE(frames[i].left(2), QByteArray::fromHex("05b0"));
        // Bytes 2 and 3 hold the frame number, high byte first.
        QCOMPARE((uint8_t(frames[i][2]) << 8) | uint8_t(frames[i][3]), numbers[i]);
        streamed += frames[i].mid(4);
    }
    // Streamed data is the file padded with 0xFF to a whole frame. For example, 33 bytes stream as
    // 64, with 31 bytes of padding.
    const QByteArray padded = file + QByteArray(streamed.size() - size, '\xFF');
    QCOMPARE(streamed, padded);
    QCOMPARE(dev->firmware(), padded);
    QCOMPARE(dev->firmwareUpgrades(), 1);
}

void TstTransfer::firmwareFrameNumbersAndProgress()
{
    // 6400 acknowledged frames fill the bar; the 7000 of a larger file leave it full.
    QVERIFY(firmware.assign(firmwareOf(7000 * kFirmwareChunk + 1)));
    QVERIFY(run(Kind::Firmware).done());
    const QByteArrayList frames = sent();
    // 7000 chunks plus one byte give 7001 frames.
    QCOMPARE(frames.size(), 7001);
    // Frame 256 carries 0x0100 and frame 258 carries 0x0102, so numbers follow the frame index
    // until the last frame.
    QCOMPARE(frames[256].left(4), QByteArray::fromHex("05b00100"));
    QCOMPARE(frames[258].left(4), QByteArray::fromHex("05b00102"));
    QCOMPARE(frames.last().left(4), QByteArray::fromHex("05b0ffff"));
    QCOMPARE(progress.first(), 1);
    QCOMPARE(*std::min_element(progress.begin(), progress.end()), 1);  // never back to 0 on the first 63 frames
    QCOMPARE(progress[63], 1);
    QCOMPARE(progress[6399], 99);  // progress[n] is shown once n frames are acknowledged
    QCOMPARE(progress[6400], 100);
    QCOMPARE(progress.last(), 100);
    QCOMPARE(*std::max_element(progress.begin(), progress.end()), 100);
    // Exactly 7000 waits of 5 ms are requested across the 7001 frames.
    QCOMPARE(waits.count(5), 7000);
}

void TstTransfer::firmwareRestartIsFoundAgain()
{
    // A 60 s restart outlasts the transfer, so the link must find the device again afterwards.
    dev->setRestartTime(60000);
    QVERIFY(run(Kind::Firmware).done());
    QVERIFY(!link->online());
    QCOMPARE(link->connectState(), uint8_t(0));
    // After firmware the idle countdown is 20000.
    QCOMPARE(link->idleCountdown(), uint16_t(20000));
    QVERIFY(dev->isRestarting());
    // One more simulated second and three ticks while the device is still restarting must not
    // bring the link back.
    now += 1000;
    tick(3);
    QVERIFY(!link->online());  // still installing
    dev->finishRestart();
    QVERIFY(connectFully());
    // The read-back after reconnecting must fill image with the device's working image.
    QVERIFY(image == dev->image());
}

void TstTransfer::transferHoldsTheLink()
{
    // Ticks and handler commands during the waits of a transfer put nothing on the wire.
    link->keepAliveIn(1);
    // On every wait this callback queues a command, asks for a reconnect and ticks the link three
    // times.
    BlockTransfer transfer(*link,
                           [this](int) {
                               const uint8_t mute[] = {0x05, 0x05, 0x00, 0x01};
                               link->SendCommand(mute, sizeof mute);
                               link->reconnectIn(1);
                               tick(3);
                           },
                           {});
    // The link counts as busy as soon as the BlockTransfer exists, before any block is sent.
    QVERIFY(link->transferActive());
    QVERIFY(loadWorkingImage(transfer, loadImage).done());
    for (const QByteArray &frame : sent())
        QVERIFY2(frame.startsWith(QByteArray::fromHex("0541")), frame.toHex().constData());
    // Only image block frames went out, each block once.
    QCOMPARE(sent().size(), kBlockCount);
}

void TstTransfer::unplugAtRandomFrameFailsAndReconnects_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("working image") << Kind::LoadImage << 61u;
    QTest::newRow("scene read") << Kind::ReadScenes << 62u;
    QTest::newRow("scene write") << Kind::WriteScenes << 63u;
    QTest::newRow("firmware") << Kind::Firmware << 64u;
}

void TstTransfer::unplugAtRandomFrameFailsAndReconnects()
{
    QFETCH(Kind, kind);
    QFETCH(quint32, seed);
    // A seeded generator makes the 40 unplug positions the same on every run.
    QRandomGenerator random(seed);
    const int total = framesOf(kind);
    for (int trial = 0; trial < 40; ++trial) {
        // Pulled out after frame `at` went out; a later frame is still due.
        const int at = random.bounded(1, total);
        dev->unplugAfter(at);
        const TransferResult result = run(kind);
        QVERIFY2(!result.done(), qPrintable(QStringLiteral("trial %1 at %2").arg(trial).arg(at)));
        QCOMPARE(result.status, TransferResult::Status::LinkLost);
        // The frame sent last before the unplug finds no reply and fails on its resend,
        // unless it was a final block that is not waited for: then the next one fails.
        const bool scenes = kind == Kind::ReadScenes || kind == Kind::WriteScenes;
        const int perScene = kind == Kind::ReadScenes ? kBlockCount : kSceneWriteBlocks;
        // Turns the failing scene and block into a frame index, with scenes counted from 1, e.g.
        // scene 2, block 0 of a write is frame 25.
        const int failedAt = scenes ? (result.scene - 1) * perScene + result.block : result.block;
        // With 25 write blocks per scene, at = 25 means frame 24 closed scene 1 and was not waited
        // for. The failure then falls on frame 25.
        const bool lastWasFinal = kind == Kind::WriteScenes && (at - 1) % kSceneWriteBlocks == kSceneWriteBlocks - 1;
        QCOMPARE(failedAt, lastWasFinal ? at : at - 1);
        QVERIFY(!link->online());
        QVERIFY(!link->transferActive());
        QVERIFY(view.problems.isEmpty());  // the transfer reports, not the link

        // Plugging back in and reconnecting also clears the device log, so the next trial's sent()
        // starts empty.
        dev->setPresent(true);
        QVERIFY2(connectFully(), qPrintable(QStringLiteral("trial %1 at %2").arg(trial).arg(at)));
        progress.clear();
        waits.clear();
    }
}

// QTEST_GUILESS_MAIN runs the slots under a core application without a GUI.
QTEST_GUILESS_MAIN(TstTransfer)
#include "tst_transfer.moc"
