/*
 * Checks how frames are built and how replies are decoded. buildFrame lays out a report as report
 * id, 0xFA, a direction byte, sequence, payload length, payload, checksum and a 0xF5 end byte,
 * with zeros after that. decodeReply scans an RxBuffer between its read and write indices, returns
 * at most one reply per call and moves read forward. The helpers build device-to-host frames, load
 * them into a fresh buffer and turn a decoded reply back into bytes for comparison.
 */
#include <QtTest>

#include "device/frame.h"

using namespace korv;

namespace {

// Returns the first n bytes of the report; n must not exceed kReportSize.
QByteArray bytes(const Report &r, int n = kReportSize)
{
    return QByteArray(reinterpret_cast<const char *>(r.data()), n);
}

// A device-to-host frame (without report id) for the payload.
QByteArray replyFrame(const QByteArray &payload, uint8_t seq = 7)
{
    const Report r =
        buildFrame(seq, reinterpret_cast<const uint8_t *>(payload.constData()), payload.size(), kDeviceToHost);
    // Drops byte 0, the report id, and keeps 0xFA, direction, sequence, length, payload, checksum
    // and end byte. That is payload.size() + 6 bytes, so a 3-byte payload gives 9.
    return bytes(r).mid(1, payload.size() + 6);
}

void load(RxBuffer &rx, const QByteArray &data)
{
    // Starts from a default RxBuffer so read and write from an earlier load do not carry over. The
    // data must fit in buf, because std::copy does no bounds check.
    rx = RxBuffer();
    std::copy(data.begin(), data.end(), rx.buf.begin());
    rx.write = static_cast<uint16_t>(data.size());
}

// A missing reply and an empty payload both give an empty array, so every test compares against a
// non-empty payload.
QByteArray payload(const std::optional<ReplyFrame> &f)
{
    return f ? QByteArray(reinterpret_cast<const char *>(f->payload.data()), int(f->payload.size())) : QByteArray();
}

}  // namespace

class TstFrame : public QObject {
    Q_OBJECT
private slots:
    void commandFrames_data();
    void commandFrames();
    void bytesAfterEndMarkerAreZero();

    void backToBackFramesComeOneByOne();
    void rejectedFrameResumesAfterFailingByte_data();
    void rejectedFrameResumesAfterFailingByte();
    void neverReadsPastWhatArrived();
    void garbageBeforeFrameIsSkipped();
};

void TstFrame::commandFrames_data()
{
    QTest::addColumn<int>("seq");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    // The checksum is the low byte of the sum of 0xFA, direction, sequence, length and payload
    // bytes. Here 0x19C + 0 + 9 + 0xB7 = 0x25C, giving 5c. In the empty rows 0x19C gives 9c, and
    // adding sequence 0x70 gives 0x20C, so 0c.
    QTest::newRow("band 1 of CH1") << 0 << QByteArray::fromHex("05 08 00 00 14 00 78 00 1e")
                                   << QByteArray::fromHex("00 fa a2 00 09 05 08 00 00 14 00 78 00 1e 5c f5");
    QTest::newRow("empty, seq 0") << 0 << QByteArray() << QByteArray::fromHex("00faa200009cf5");
    QTest::newRow("empty, seq 0x70") << 0x70 << QByteArray() << QByteArray::fromHex("00faa270000cf5");
}

void TstFrame::commandFrames()
{
    QFETCH(int, seq);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    const Report r = buildFrame(uint8_t(seq), reinterpret_cast<const uint8_t *>(payload.constData()), payload.size());
    QCOMPARE(bytes(r, frame.size()), frame);
}

void TstFrame::bytesAfterEndMarkerAreZero()
{
    // A 58-byte payload fills indices 5 to 62, which puts the checksum at 63 and the end byte at
    // 64. The 58 * 0xEE term shows that each payload byte is summed once.
    QByteArray full(kMaxPayload, char(0xEE));
    const Report longFrame = buildFrame(1, reinterpret_cast<const uint8_t *>(full.constData()), full.size());
    QCOMPARE(int(longFrame[64]), 0xF5);
    QCOMPARE(int(longFrame[63]), (0xFA + 0xA2 + 1 + 58 + 58 * 0xEE) & 0xFF);

    // With two payload bytes the frame ends at index 8 (id, 0xFA, direction, seq, length, two
    // bytes, checksum, end), so every byte from 9 on must be zero.
    const uint8_t shortPayload[] = {0x06, 0x00};
    const Report r = buildFrame(2, shortPayload, 2);
    QCOMPARE(bytes(r).mid(9), QByteArray(kReportSize - 9, '\0'));
}

void TstFrame::backToBackFramesComeOneByOne()
{
    RxBuffer rx;
    const QByteArray first = replyFrame(QByteArray::fromHex("010d5802"));
    const QByteArray second = replyFrame(QByteArray::fromHex("010201"));
    // A leading zero byte must be skipped. After one call, read must sit just past the first
    // frame, which shows that a call consumes one frame only.
    load(rx, QByteArray(1, '\0') + first + second);
    QCOMPARE(payload(decodeReply(rx)), QByteArray::fromHex("010d5802"));
    QCOMPARE(int(rx.read), 1 + first.size());
    QCOMPARE(payload(decodeReply(rx)), QByteArray::fromHex("010201"));
    QVERIFY(!decodeReply(rx));
}

void TstFrame::rejectedFrameResumesAfterFailingByte_data()
{
    // For the 3-byte payload the offsets are 0xFA at 0, direction 1, sequence 2, length 3, payload
    // 4 to 6, checksum 7 and end byte 8.
    QTest::addColumn<int>("spoilAt");  // offset inside the frame of the damaged byte
    QTest::newRow("direction") << 1;
    QTest::newRow("checksum") << 7;
    QTest::newRow("end marker") << 8;
}

void TstFrame::rejectedFrameResumesAfterFailingByte()
{
    QFETCH(int, spoilAt);
    RxBuffer rx;
    QByteArray bad = replyFrame(QByteArray::fromHex("010201"));
    // Flipping the low bit damages one byte. The rejected frame must leave read one past that
    // byte, so the next call still finds the good frame behind it.
    bad[spoilAt] = char(bad[spoilAt] ^ 0x01);
    const QByteArray good = replyFrame(QByteArray::fromHex("010d0100"));
    load(rx, bad + good);
    QVERIFY(!decodeReply(rx));
    QCOMPARE(int(rx.read), spoilAt + 1);
    QCOMPARE(payload(decodeReply(rx)), QByteArray::fromHex("010d0100"));
}

void TstFrame::neverReadsPastWhatArrived()
{
    // A length byte of 255 in a report that holds only a few payload bytes.
    RxBuffer rx;
    // The 58-byte payload (3 + 55) fills one report. The length byte at offset 3 is then
    // overwritten with 255, which claims more bytes than any frame can hold.
    QByteArray split = replyFrame(QByteArray::fromHex("01aa00") + QByteArray(55, 'x'));
    split[3] = char(0xFF);
    load(rx, split.left(40));
    rx.buf[40] = kEndMarker;  // stale bytes beyond what arrived must not be read
    // Only 40 bytes count as arrived. The decoder must give nothing and stop with read at write,
    // even though byte 40 holds an end marker.
    QVERIFY(!decodeReply(rx));
    QCOMPARE(int(rx.read), 40);

    load(rx, replyFrame(QByteArray::fromHex("010201")).left(6));  // split before checksum and end
    QVERIFY(!decodeReply(rx));
    // The split frame may leave read anywhere up to write; only that bound is fixed.
    QVERIFY(rx.read <= rx.write);
}

void TstFrame::garbageBeforeFrameIsSkipped()
{
    RxBuffer rx;
    load(rx, QByteArray::fromHex("00123456") + replyFrame(QByteArray::fromHex("0116")));
    QCOMPARE(payload(decodeReply(rx)), QByteArray::fromHex("0116"));

    load(rx, QByteArray::fromHex("0011223344556677"));
    QVERIFY(!decodeReply(rx));
    // When no frame is present, every arrived byte is consumed and read catches up with write.
    QCOMPARE(rx.read, rx.write);
}

QTEST_APPLESS_MAIN(TstFrame)
#include "tst_frame.moc"
