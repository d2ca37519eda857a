/*
 * Exercises the simulated processor with frames built by buildFrame, just as a host sends them.
 * Each test hands frames to write and reads answers back as feature reports, which decodeReply
 * turns into payloads. init gives every test a fresh, opened simulator, and send, readReport,
 * reply and ask all share its sequence counter, so successive frames are numbered in order. The
 * data-driven cases check which image bytes each set command, block transfer, scene command and
 * firmware frame changes, and that rejected frames are counted and logged while the image stays as
 * it was. Later tests use the simulator's fault controls (unplugging, unanswered, corrupted or
 * injected replies, restarts) to check the failure paths a host must survive.
 */
#include <QtTest>

#include <memory>

#include "device/frame.h"
#include "sim/simulatedprocessor.h"

using namespace korv;

using ByteChanges = QMap<int, QByteArray>;  // image offset -> bytes expected there
// Registering both types lets QTest data columns hold them; the map keeps its changes ordered by
// offset.
Q_DECLARE_METATYPE(ByteChanges)
Q_DECLARE_METATYPE(ReplyFault)

namespace {

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(s);
}

QByteArray imageBytes(const ParameterImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), image.size());
}

// Fills bytes with i * 7 + seed, truncated to a char, so seed 3 gives 3, 10, 17, ... Different
// seeds let each test tell its blocks apart.
QByteArray pattern(int size, int seed)
{
    QByteArray out(size, 0);
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>(i * 7 + seed);
    return out;
}

// Ways to spoil a host frame after it was built correctly.
enum Mangle { Intact, BadChecksum, NoEndMarker, WrongDirection };

}  // namespace

class TstSimulatedProcessor : public QObject {
    Q_OBJECT

private slots:
    void init();

    void opensOnlyItsIdsWhilePresent_data();
    void opensOnlyItsIdsWhilePresent();
    void identityCarriesNameAndPassword_data();
    void identityCarriesNameAndPassword();
    void imageBlocksReadBackByteForByte();
    void setCommandChangesOnlyItsFields_data();
    void setCommandChangesOnlyItsFields();
    void badFrameIsLoggedAndIgnored_data();
    void badFrameIsLoggedAndIgnored();
    void factoryResetKeepsLabelVersionAndPassword();
    void sceneSaveRecallDelete();
    void transferIsAcknowledged_data();
    void transferIsAcknowledged();
    void blockWritesLandInImageAndScene();
    void firmwareFinalFrameRestartsDevice();
    void zeroRestartTimeComesBackAtOnce();

    void unplugsAfterGivenFrames();
    void unansweredRequestLeavesNoStaleReply();
    void corruptedReplyFailsDecoding_data();
    void corruptedReplyFailsDecoding();
    void injectedReplyComesFirst();
    void twoFramesInOneReport();
    void logsEveryFrameAndTellsObserver();

private:
    int send(const QByteArray &payload, Mangle mangle = Intact);
    int readReport(RxBuffer &rx);
    // The payload of the next reply, empty when no report came or it did not decode.
    QByteArray reply();
    QByteArray ask(const QByteArray &payload);

    std::unique_ptr<SimulatedProcessor> dev;
    uint8_t seq = 0;
};

// Builds a correct frame with the next sequence number, then spoils at most one byte. BadChecksum
// bumps the byte at 5 + payload length, NoEndMarker zeroes the one after it, and WrongDirection
// overwrites byte 2 with the device-to-host marker. Returns what write returns: kReportSize when
// the simulator accepted the report, -1 when it is closed, absent or restarting.
int TstSimulatedProcessor::send(const QByteArray &payload, Mangle mangle)
{
    Report r = buildFrame(seq++, reinterpret_cast<const uint8_t *>(payload.constData()), payload.size());
    const size_t len = static_cast<size_t>(payload.size());
    if (mangle == BadChecksum)
        ++r[5 + len];
    else if (mangle == NoEndMarker)
        r[6 + len] = 0;
    else if (mangle == WrongDirection)
        r[2] = kDeviceToHost;
    return dev->write(r.data());
}

int TstSimulatedProcessor::readReport(RxBuffer &rx)
{
    // Clears any earlier frame first so leftover bytes cannot decode. Only a positive count is
    // stored as the fill level that decodeReply reads up to.
    rx = RxBuffer{};
    const int n = dev->getFeatureReport(rx.buf.data());
    if (n > 0)
        rx.write = static_cast<uint16_t>(n);
    return n;
}

QByteArray TstSimulatedProcessor::reply()
{
    RxBuffer rx;
    if (readReport(rx) <= 0)
        return {};
    const auto frame = decodeReply(rx);
    if (!frame)
        return {};
    return QByteArray(reinterpret_cast<const char *>(frame->payload.data()), static_cast<int>(frame->payload.size()));
}

QByteArray TstSimulatedProcessor::ask(const QByteArray &payload)
{
    // A short or failed write gives an empty answer without reading, so a closed device never
    // yields a stale reply.
    if (send(payload) != kReportSize)
        return {};
    return reply();
}

void TstSimulatedProcessor::init()
{
    // Every test starts from a new simulator with one open already done, which the open counters
    // in the first test account for.
    dev = std::make_unique<SimulatedProcessor>();
    QVERIFY(dev->open(kVendorId, kProductId));
}

void TstSimulatedProcessor::opensOnlyItsIdsWhilePresent_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("opens");
    QTest::newRow("own ids") << int(kVendorId) << int(kProductId) << true << true;
    QTest::newRow("other vendor") << 0x1234 << int(kProductId) << true << false;
    QTest::newRow("other product") << int(kVendorId) << 0x6AF7 << true << false;
    QTest::newRow("absent") << int(kVendorId) << int(kProductId) << false << false;
}

void TstSimulatedProcessor::opensOnlyItsIdsWhilePresent()
{
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, present);
    QFETCH(bool, opens);
    dev->setPresent(present);
    QCOMPARE(dev->open(static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)), opens);
    QCOMPARE(dev->isOpen(), opens);
    // init's open counts once, so a successful second open gives 2 and a refused one leaves 1.
    // Both calls count as attempts.
    QCOMPARE(dev->openCount(), opens ? 2 : 1);
    QCOMPARE(dev->openAttempts(), 2);
    QCOMPARE(send(hex("0616")), opens ? kReportSize : -1);
    QCOMPARE(!ask(hex("0616")).isEmpty(), opens);

    dev->close();
    QCOMPARE(send(hex("0616")), -1);
}

void TstSimulatedProcessor::identityCarriesNameAndPassword_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("field");
    // The name field is always 16 bytes: shorter names are padded with zero bytes and longer ones
    // cut to the first 16. The reply carries the eight password bytes after it.
    QTest::newRow("default") << QByteArray() << QByteArray("MKV3.7").leftJustified(16, '\0');
    QTest::newRow("seven characters") << QByteArray("MKV3.70") << QByteArray("MKV3.70").leftJustified(16, '\0');
    QTest::newRow("longer than the field") << QByteArray("ABCDEFGHIJKLMNOPQRS") << QByteArray("ABCDEFGHIJKLMNOP");
}

void TstSimulatedProcessor::identityCarriesNameAndPassword()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, field);
    if (!name.isEmpty())
        dev->setName(name);
    QCOMPARE(ask(hex("0616")), hex("0116") + field + "12345678");
}

void TstSimulatedProcessor::imageBlocksReadBackByteForByte()
{
    const QByteArray fill = pattern(kImageSize, 3);
    std::copy_n(fill.constData(), kImageSize, dev->image().data());

    QByteArray readBack;
    for (int k = 0; k < kBlockCount; ++k) {
        // Each request 06 AA k returns 01 AA k followed by one block. Joining every block must
        // rebuild the whole pattern, so the blocks together cover the image exactly once.
        const QByteArray r = ask(hex("06AA") + char(k));
        QCOMPARE(r.left(3), hex("01AA") + char(k));
        QCOMPARE(r.size(), 3 + kBlockSize);
        readBack += r.mid(3);
    }
    QCOMPARE(readBack, fill);
}

void TstSimulatedProcessor::setCommandChangesOnlyItsFields_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<ByteChanges>("changes");
    QTest::newRow("input source") << hex("050202") << ByteChanges{{offset::Input_Source, hex("02")}};
    // Command 04 for channel 2 carries 0x024E = 590, low byte first. With two bytes per channel it
    // lands at CH_Vol + 4.
    QTest::newRow("channel volume") << hex("0504024E02") << ByteChanges{{offset::CH_Vol + 4, hex("4E02")}};
    QTest::newRow("channel mute") << hex("05050501") << ByteChanges{{offset::CH_Mute + 5, hex("01")}};
    QTest::newRow("high-pass") << hex("0506010250000500")
                               << ByteChanges{{offset::HPF_Type + 1, hex("02")},
                                              {offset::HPF_Freq + 2, hex("5000")},
                                              {offset::HPF_Slope + 1, hex("05")},
                                              {offset::HPF_Off + 1, hex("00")}};
    QTest::newRow("low-pass") << hex("0507050188130700")
                              << ByteChanges{{offset::LPF_Type + 5, hex("01")},
                                             {offset::LPF_Freq + 10, hex("8813")},
                                             {offset::LPF_Slope + 5, hex("07")},
                                             {offset::LPF_Off + 5, hex("00")}};
    // Channel 5 band 0x1E is element 5 * 31 + 30 = 185. That puts the two-byte frequency and gain
    // at base + 370 and the one-byte Q at base + 185.
    QTest::newRow("last band of CH6") << hex("0508051E1027F00064")
                                      << ByteChanges{{offset::EQ_Freq + 2 * 185, hex("1027")},
                                                     {offset::EQ_Gain + 2 * 185, hex("F000")},
                                                     {offset::EQ_Q + 185, hex("64")}};
    QTest::newRow("delay") << hex("050903F401") << ByteChanges{{offset::CH_Delay + 6, hex("F401")}};
    QTest::newRow("phase") << hex("050A0001") << ByteChanges{{offset::CH_Phase, hex("01")}};
    QTest::newRow("eq bypass") << hex("050B0401") << ByteChanges{{offset::EQ_Bypass + 4, hex("01")}};
    QTest::newRow("matrix cell") << hex("050C00030501") << ByteChanges{{offset::Matrix + 3 * 6 + 5, hex("01")}};
    QTest::newRow("master volume") << hex("050D2C01") << ByteChanges{{offset::Total_Vol, hex("2C01")}};
    // One noise-gate command writes two neighbouring bytes: the level 3 at NoiseGate_Level and 1
    // in the byte after it.
    QTest::newRow("noise gate") << hex("05130301") << ByteChanges{{offset::NoiseGate_Level, hex("0301")}};
    QTest::newRow("roles") << hex("05170004080C1112") << ByteChanges{{offset::CH_Name, hex("0004080C1112")}};
    QTest::newRow("password") << hex("05C0BB") + "abcdefgh" << ByteChanges{{offset::Device_Password, "abcdefgh"}};
    QTest::newRow("closing") << hex("05C101") << ByteChanges{};
    QTest::newRow("keep-alive") << hex("0600") << ByteChanges{};
}

void TstSimulatedProcessor::setCommandChangesOnlyItsFields()
{
    QFETCH(QByteArray, payload);
    QFETCH(ByteChanges, changes);
    QByteArray expected = imageBytes(dev->image());
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // A case whose bytes already match the image would pass without proving anything, so each
        // change must differ from the starting image.
        QVERIFY2(expected.mid(it.key(), it.value().size()) != it.value(), "the case must change the image");
        expected.replace(it.key(), it.value().size(), it.value());
    }
    QCOMPARE(send(payload), kReportSize);
    QCOMPARE(imageBytes(dev->image()), expected);
    QCOMPARE(dev->rejectedFrames(), 0);
    // The image must match exactly, so any write outside the listed fields fails the case.
    QVERIFY2(reply().isEmpty(), "set commands and the keep-alive are not answered");
}

void TstSimulatedProcessor::badFrameIsLoggedAndIgnored_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("mangle");
    QTest::newRow("short volume") << hex("0504024E") << int(Intact);
    QTest::newRow("channel 7") << hex("0504064E02") << int(Intact);
    QTest::newRow("band 32") << hex("0508001F140078001E") << int(Intact);
    QTest::newRow("matrix row 5") << hex("050C00040001") << int(Intact);
    QTest::newRow("unknown code") << hex("050301") << int(Intact);
    QTest::newRow("password without tag") << hex("05C000") + "abcdefgh" << int(Intact);
    QTest::newRow("recall scene 10") << hex("050F0A") << int(Intact);
    QTest::newRow("scene block 25") << hex("051501") + char(25) + QByteArray(54, 'x') << int(Intact);
    QTest::newRow("image block 24") << hex("06AA18") << int(Intact);
    QTest::newRow("stored block 24") << hex("06150118") << int(Intact);
    QTest::newRow("scene name 0") << hex("061000") << int(Intact);
    QTest::newRow("bad checksum") << hex("0616") << int(BadChecksum);
    QTest::newRow("no end marker") << hex("0504024E02") << int(NoEndMarker);
    QTest::newRow("device direction") << hex("0616") << int(WrongDirection);
}

void TstSimulatedProcessor::badFrameIsLoggedAndIgnored()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, mangle);
    const QByteArray before = imageBytes(dev->image());
    // QtTest also fails the case if no warning starting "ignored frame" is emitted, so this checks
    // that the frame is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ignored frame"));
    // The transport still accepts a bad frame as a full report; rejection shows only in the
    // counters, the received log and the untouched image.
    QCOMPARE(send(payload, Mangle(mangle)), kReportSize);
    QCOMPARE(dev->rejectedFrames(), 1);
    QCOMPARE(int(dev->receivedFrames().size()), 1);
    QCOMPARE(imageBytes(dev->image()), before);
    QVERIFY(reply().isEmpty());
}

void TstSimulatedProcessor::factoryResetKeepsLabelVersionAndPassword()
{
    for (const char *p : {"0504002C01", "050202", "05130601", "050C00000001"})
        QCOMPARE(send(hex(p)), kReportSize);
    QCOMPARE(send(hex("05C0BB") + "abcdefgh"), kReportSize);
    // The settings, matrix cell and password above are all changed before 05 01 01 resets the
    // image.
    QCOMPARE(send(hex("050101")), kReportSize);

    // After the reset the image equals a default image with only the label at offset 0, the
    // version byte and the password set, so every other setting returns to its default.
    ParameterImage expected;
    std::copy_n("MKV3.7", 6, expected.data());
    expected.data()[offset::Version] = SimulatedProcessor::kVersion;
    expected.setDevicePassword(reinterpret_cast<const uint8_t *>("abcdefgh"));
    QCOMPARE(imageBytes(dev->image()), imageBytes(expected));
}

void TstSimulatedProcessor::sceneSaveRecallDelete()
{
    const QByteArray name = QByteArray("Club").leftJustified(16, '\0');
    // An empty scene slot still answers with a 16-byte name, all zeros.
    QCOMPARE(ask(hex("061009")), hex("011009") + QByteArray(16, '\0'));

    QCOMPARE(send(hex("0504002C01")), kReportSize);
    const QByteArray saved = imageBytes(dev->image());
    QCOMPARE(send(hex("050E04") + name), kReportSize);
    QVERIFY(dev->sceneStored(4));
    // A stored scene is the image as it was when saved, padded with zero bytes up to
    // kStoredSceneSize.
    QCOMPARE(dev->sceneData(4), saved + QByteArray(kStoredSceneSize - kImageSize, '\0'));
    QCOMPARE(ask(hex("061004")), hex("011004") + name);

    QCOMPARE(send(hex("050101")), kReportSize);
    // The reset puts CH1's volume back to 600 from the 300 set above, so the recall that follows
    // visibly restores it.
    QCOMPARE(int(dev->image().chVol(0)), 600);
    QCOMPARE(send(hex("050F04")), kReportSize);
    QCOMPARE(imageBytes(dev->image()), saved);

    QCOMPARE(send(hex("051104")), kReportSize);
    QVERIFY(!dev->sceneStored(4));
    // Deleting a scene zeroes only the first byte of its name, so "Club" reads back as a zero byte
    // followed by "lub".
    QCOMPARE(ask(hex("061004")), hex("011004") + '\0' + name.mid(1));
}

void TstSimulatedProcessor::transferIsAcknowledged_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("ack");
    // Each transfer is acknowledged with 01 followed by the command code and its first two
    // argument bytes, echoed from the request.
    QTest::newRow("image block") << hex("054117") + pattern(kBlockSize, 1) << hex("014117");
    QTest::newRow("stored scene block") << hex("05150918") + pattern(kSceneWriteBlock, 2) << hex("01150918");
    QTest::newRow("firmware frame") << hex("05B00102") + pattern(kFirmwareChunk, 3) << hex("01B00102");
}

void TstSimulatedProcessor::transferIsAcknowledged()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, ack);
    QCOMPARE(ask(payload), ack);
}

void TstSimulatedProcessor::blockWritesLandInImageAndScene()
{
    const QByteArray block = pattern(kBlockSize, 5);
    QCOMPARE(ask(hex("054105") + block), hex("014105"));
    QCOMPARE(imageBytes(dev->image()).mid(5 * kBlockSize, kBlockSize), block);

    const QByteArray record = pattern(kStoredSceneSize, 9);
    for (int k = 0; k < kSceneWriteBlocks; ++k)
        QCOMPARE(ask(hex("051502") + char(k) + record.mid(k * kSceneWriteBlock, kSceneWriteBlock)),
                 hex("011502") + char(k));
    QCOMPARE(dev->sceneData(2), record);

    QByteArray readBack;
    for (int k = 0; k < kBlockCount; ++k) {
        const QByteArray r = ask(hex("061502") + char(k));
        // Reads of a stored scene answer with the code 15 directly, not 01 15. The kBlockCount
        // blocks return only the first kImageSize bytes of the record.
        QCOMPARE(r.left(3), hex("1502") + char(k));
        readBack += r.mid(3);
    }
    QCOMPARE(readBack, record.left(kImageSize));
}

void TstSimulatedProcessor::firmwareFinalFrameRestartsDevice()
{
    const QByteArray chunk0 = pattern(kFirmwareChunk, 1), chunk1 = pattern(kFirmwareChunk, 2);
    const QByteArray last = QByteArray("tail").leftJustified(kFirmwareChunk, '\xFF');
    QCOMPARE(ask(hex("05B00000") + chunk0), hex("01B00000"));
    QCOMPARE(ask(hex("05B00001") + chunk1), hex("01B00001"));
    // Chunk 1 is repeated but the image below holds it once, because a chunk is placed by its
    // index, not appended.
    QCOMPARE(ask(hex("05B00001") + chunk1), hex("01B00001"));  // a repeated frame lands on its own place again
    // Index FFFF marks the final chunk. It gets no acknowledgement and starts a restart, during
    // which writes return -1 and open fails until finishRestart.
    QCOMPARE(send(hex("05B0FFFF") + last), kReportSize);

    QCOMPARE(dev->firmware(), chunk0 + chunk1 + last);
    QCOMPARE(dev->firmwareUpgrades(), 1);
    QVERIFY(dev->isRestarting());
    QVERIFY(reply().isEmpty());
    QCOMPARE(send(hex("0616")), -1);
    QVERIFY(!dev->open(kVendorId, kProductId));

    dev->finishRestart();
    QVERIFY(dev->open(kVendorId, kProductId));
    QCOMPARE(ask(hex("0616")).left(2), hex("0116"));
}

void TstSimulatedProcessor::zeroRestartTimeComesBackAtOnce()
{
    dev->setRestartTime(0);
    QCOMPARE(send(hex("05B0FFFF") + QByteArray("MVO").leftJustified(kFirmwareChunk, '\xFF')), kReportSize);
    QCOMPARE(dev->firmware().left(3), QByteArray("MVO"));
    // With a restart time of zero, open succeeds at once without finishRestart, but the handle
    // held before the upgrade stays closed.
    QCOMPARE(send(hex("0616")), -1);  // the restart dropped the old handle
    QVERIFY(dev->open(kVendorId, kProductId));
    QCOMPARE(ask(hex("0616")).left(2), hex("0116"));
}

void TstSimulatedProcessor::unplugsAfterGivenFrames()
{
    // The first two frames still arrive; the third write fails because the device has gone. It
    // stays absent until setPresent(true).
    dev->unplugAfter(2);
    QCOMPARE(send(hex("0600")), kReportSize);
    QCOMPARE(send(hex("0616")), kReportSize);
    QCOMPARE(send(hex("0600")), -1);
    QVERIFY(!dev->isPresent());
    QVERIFY(reply().isEmpty());
    QVERIFY(!dev->open(kVendorId, kProductId));

    dev->setPresent(true);
    QVERIFY(dev->open(kVendorId, kProductId));
    QCOMPARE(ask(hex("0616")).left(2), hex("0116"));
}

void TstSimulatedProcessor::unansweredRequestLeavesNoStaleReply()
{
    // This identity reply is left waiting. The final ask must get its own block reply, not that
    // identity, so the waiting reply was dropped, not queued.
    QCOMPARE(send(hex("0616")), kReportSize);  // answered, never fetched
    // The next two requests go unanswered.
    dev->leaveUnanswered(2);
    QVERIFY(ask(hex("06AA00")).isEmpty());
    QVERIFY(ask(hex("061001")).isEmpty());
    QCOMPARE(ask(hex("06AA00")).left(3), hex("01AA00"));
}

void TstSimulatedProcessor::corruptedReplyFailsDecoding_data()
{
    QTest::addColumn<ReplyFault>("fault");
    QTest::newRow("bad checksum") << ReplyFault::BadChecksum;
    QTest::newRow("missing end marker") << ReplyFault::MissingEndMarker;
}

void TstSimulatedProcessor::corruptedReplyFailsDecoding()
{
    QFETCH(ReplyFault, fault);
    // Only one reply is spoiled: its report arrives at full size but fails to decode, and the next
    // request decodes normally.
    dev->corruptReplies(1, fault);
    QCOMPARE(send(hex("0616")), kReportSize);
    RxBuffer rx;
    QCOMPARE(readReport(rx), kReportSize);
    QVERIFY(!decodeReply(rx));
    QCOMPARE(ask(hex("0616")).left(2), hex("0116"));
}

void TstSimulatedProcessor::injectedReplyComesFirst()
{
    QCOMPARE(send(hex("0616")), kReportSize);
    // The injected reply is read before the identity reply already waiting. After both, nothing is
    // left.
    dev->injectReply(hex("010207"));
    QCOMPARE(reply(), hex("010207"));
    QCOMPARE(reply().left(2), hex("0116"));
    QVERIFY(reply().isEmpty());
}

void TstSimulatedProcessor::twoFramesInOneReport()
{
    QVERIFY(dev->injectReplies({hex("010201"), hex("010D5802")}));
    RxBuffer rx;
    QCOMPARE(readReport(rx), kReportSize);
    const auto first = decodeReply(rx);
    // Each decodeReply call takes the next frame from the same buffer, and a third call fails once
    // both are consumed.
    const auto second = decodeReply(rx);
    QVERIFY(first && second);
    QVERIFY(first->payload == std::vector<uint8_t>({0x01, 0x02, 0x01}));
    QVERIFY(second->payload == std::vector<uint8_t>({0x01, 0x0D, 0x58, 0x02}));
    QVERIFY(!decodeReply(rx));

    // Two 26-byte identity replies fill the 64 bytes after the report id exactly; one more byte does not fit.
    const QByteArray identity = hex("0116") + QByteArray(24, 'x');
    // Two 26-byte payloads filling 64 bytes leave 6 bytes of framing per frame. injectReplies
    // returns false instead of splitting replies that do not fit.
    QVERIFY(dev->injectReplies({identity, identity}));
    QVERIFY(!dev->injectReplies({identity, identity + 'x'}));
}

void TstSimulatedProcessor::logsEveryFrameAndTellsObserver()
{
    std::vector<Report> observed;
    dev->setFrameObserver([&observed](const Report &r) { observed.push_back(r); });
    const QByteArrayList payloads = {hex("0616"), hex("0504024E02"), hex("06AA17")};
    std::vector<Report> sent;
    for (const QByteArray &p : payloads) {
        // The expected frame uses seq before send increments it, so both carry the same sequence
        // number and compare byte for byte.
        sent.push_back(buildFrame(seq, reinterpret_cast<const uint8_t *>(p.constData()), p.size()));
        QCOMPARE(send(p), kReportSize);
    }
    QVERIFY(dev->receivedFrames() == sent);
    QVERIFY(observed == sent);
    // receivedPayloads gives back exactly the payloads sent, in order, with the framing stripped.
    QCOMPARE(dev->receivedPayloads(), payloads);

    dev->clearReceived();
    QVERIFY(dev->receivedFrames().empty());
}

QTEST_APPLESS_MAIN(TstSimulatedProcessor)
#include "tst_simulatedprocessor.moc"
