/*
 * Checks that each payload builder produces the exact byte string of one protocol message. Command
 * frames start with 05 and request frames with 06, each followed by a code and then arguments.
 * Builders that take a ParameterImage read the channel's stored fields from it. Other builders
 * take plain values or caller buffers. Multi-byte values go low byte first, except the firmware
 * frame number. The tests also cover frame lengths, empty payloads for indices outside the image,
 * and equality that looks only at the first len bytes.
 */
#include <QtTest>

#include "model/payloads.h"

using namespace korv;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaced strings below read
// like the catalogue.
QByteArray hex(const char *spaced)
{
    return QByteArray::fromHex(spaced);
}

// Wraps a raw buffer so it can be compared with a slice of a payload.
QByteArray bytes(const uint8_t *data, int n)
{
    return QByteArray(reinterpret_cast<const char *>(data), n);
}

// Distinct values in every field the image-based builders read.
ParameterImage sampleImage()
{
    // Fields not set here keep the image's defaults, which the "defaults" rows below check
    // separately.
    ParameterImage img;
    img.setHpfType(1, 2);
    img.setHpfFreq(1, 0x0150);  // 336 Hz
    img.setHpfSlope(1, 5);
    img.setHpfOff(1, 0);
    img.setLpfType(4, 1);
    img.setLpfFreq(4, 0x1F40);  // 8000 Hz
    img.setLpfSlope(4, 7);
    img.setLpfOff(4, 0);
    // Channel index 5 and band index 30 are the "band 31 CH6" catalogue example: 20000 Hz, gain
    // code 240, Q code 100.
    img.setEqFreq(5, 30, 20000);
    img.setEqGain(5, 30, 240);
    img.setEqQ(5, 30, 100);
    img.setEqBypass(3, 1);
    img.setMatrix(3, 5, 1);
    // Gives names 1, 5, 9, 13, 17, 21, which the "roles" row expects as 01 05 09 0D 11 15.
    for (int ch = 0; ch < kChannels; ++ch)
        img.setChName(ch, static_cast<uint8_t>(ch * 4 + 1));
    return img;
}

}  // namespace

class TstPayloads : public QObject {
    Q_OBJECT
private slots:
    void builders_data();
    void builders();
    void firmwareFrame();
    void dataCarryingBuilders();
    void imageBlockWriteCarriesItsBlock();
    void indicesOutsideTheImageGiveNoPayload();
    void comparisonIgnoresBytesBeyondLength();
};

void TstPayloads::builders_data()
{
    const ParameterImage img = sampleImage();
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    // The catalogue's own examples.
    QTest::newRow("volume CH3 -1.0 dB") << payload::channelVolume(2, 590).toByteArray() << hex("05 04 02 4E 02");
    // 20000 = 0x4E20 is sent as 20 4E and gain 240 as F0 00, both low byte first. The Q code 100 =
    // 0x64 is one byte. In the volume row above, 590 = 0x024E becomes 4E 02 in the same way.
    QTest::newRow("band 31 CH6 20000 Hz +12 dB Q 10")
        << payload::eqBand(img, 5, 30).toByteArray() << hex("05 08 05 1E 20 4E F0 00 64");
    QTest::newRow("recall scene 9") << payload::sceneRecall(9).toByteArray() << hex("05 0F 09");

    QTest::newRow("factory reset") << payload::factoryReset().toByteArray() << hex("05 01 01");
    QTest::newRow("input source") << payload::inputSource(2).toByteArray() << hex("05 02 02");
    QTest::newRow("channel mute") << payload::channelMute(4, 1).toByteArray() << hex("05 05 04 01");
    // Type 2, frequency 0x0150 as 50 01, slope 5, off 0.
    QTest::newRow("high-pass") << payload::highPass(img, 1).toByteArray() << hex("05 06 01 02 50 01 05 00");
    // A fresh image gives type 0, 20 Hz (0x14), slope 3 and the off byte set to 1.
    QTest::newRow("high-pass defaults") << payload::highPass(ParameterImage(), 0).toByteArray()
                                        << hex("05 06 00 00 14 00 03 01");
    QTest::newRow("low-pass") << payload::lowPass(img, 4).toByteArray() << hex("05 07 04 01 40 1F 07 00");
    QTest::newRow("low-pass defaults") << payload::lowPass(ParameterImage(), 5).toByteArray()
                                       << hex("05 07 05 00 20 4E 03 01");
    // Default band 0 is 20 Hz, gain code 120 (0x78) as 78 00, and Q code 30 (0x1E).
    QTest::newRow("band defaults") << payload::eqBand(ParameterImage(), 0, 0).toByteArray()
                                   << hex("05 08 00 00 14 00 78 00 1E");
    // 500 = 0x01F4 is sent as F4 01.
    QTest::newRow("delay") << payload::delay(3, 500).toByteArray() << hex("05 09 03 F4 01");
    QTest::newRow("phase") << payload::phase(0, 1).toByteArray() << hex("05 0A 00 01");
    QTest::newRow("eq bypass") << payload::eqBypass(img, 3).toByteArray() << hex("05 0B 03 01");
    // A 00 byte comes before the row and column, and the last byte is the cell read from the
    // image.
    QTest::newRow("matrix cell") << payload::matrixCell(img, 3, 5).toByteArray() << hex("05 0C 00 03 05 01");
    QTest::newRow("matrix cell off") << payload::matrixCell(img, 0, 2).toByteArray() << hex("05 0C 00 00 02 00");
    // 600 = 0x0258 becomes 58 02.
    QTest::newRow("master volume") << payload::masterVolume(600).toByteArray() << hex("05 0D 58 02");
    QTest::newRow("delete scene") << payload::sceneDelete(1).toByteArray() << hex("05 11 01");
    QTest::newRow("noise gate") << payload::noiseGate(6, 1).toByteArray() << hex("05 13 06 01");
    QTest::newRow("roles") << payload::roles(img).toByteArray() << hex("05 17 01 05 09 0D 11 15");
    // These are the default names in a fresh image, one byte per channel.
    QTest::newRow("role defaults") << payload::roles(ParameterImage()).toByteArray() << hex("05 17 03 07 0B 0F 10 13");
    QTest::newRow("closing") << payload::closing().toByteArray() << hex("05 C1 01");

    // From here on, the rows are request frames, which start with 06.
    QTest::newRow("keep-alive") << payload::keepAlive().toByteArray() << hex("06 00");
    QTest::newRow("scene name") << payload::sceneNameRequest(4).toByteArray() << hex("06 10 04");
    // 9 stays 09 and 23 becomes 0x17.
    QTest::newRow("scene block") << payload::sceneBlockRequest(9, 23).toByteArray() << hex("06 15 09 17");
    QTest::newRow("identity") << payload::identityRequest().toByteArray() << hex("06 16");
    QTest::newRow("image block") << payload::imageBlockRequest(23).toByteArray() << hex("06 AA 17");
}

void TstPayloads::builders()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    // Comparing the spaced hex text makes a failure message show the differing bytes.
    QCOMPARE(actual.toHex(' '), expected.toHex(' '));
}

void TstPayloads::firmwareFrame()
{
    uint8_t data[kFirmwareChunk];
    for (int i = 0; i < kFirmwareChunk; ++i)
        data[i] = static_cast<uint8_t>(0xC0 + i);

    // Frame 258 = 0x0102 is written high byte first as 01 02. The length 36 is a 4-byte header
    // plus the kFirmwareChunk data bytes.
    const Payload p = payload::firmwareFrame(258, data);
    QCOMPARE(p.len, 36);
    QCOMPARE(p.toByteArray().left(4), hex("05 B0 01 02"));  // frame number high byte first
    QCOMPARE(p.toByteArray().mid(4), bytes(data, kFirmwareChunk));

    // The final frame carries FF FF where the frame number goes.
    const Payload last = payload::firmwareFrame(kFinalFirmwareFrame, data);
    QCOMPARE(last.len, 36);
    QCOMPARE(last.toByteArray().left(4), hex("05 B0 FF FF"));
}

void TstPayloads::dataCarryingBuilders()
{
    // The buffer is sized for the largest block. Each builder copies only as many bytes as its
    // frame holds.
    uint8_t data[kSceneWriteBlock];
    for (int i = 0; i < kSceneWriteBlock; ++i)
        data[i] = static_cast<uint8_t>(0x80 + i);

    // sceneSave copies only kSceneNameSize bytes after its 3-byte header, giving a length of 19.
    const Payload save = payload::sceneSave(3, data);
    QCOMPARE(save.len, 19);
    QCOMPARE(save.toByteArray(), hex("05 0E 03") + bytes(data, kSceneNameSize));

    // Block 24 is sent as 0x18. The length 58 is 4 header bytes plus kSceneWriteBlock.
    const Payload block = payload::sceneBlockWrite(9, 24, data);
    QCOMPARE(block.len, 58);
    QCOMPARE(block.toByteArray(), hex("05 15 09 18") + bytes(data, kSceneWriteBlock));

    // The fixed BB byte follows the command code, then the kPasswordSize password bytes, for a
    // length of 11.
    const Payload password = payload::setPassword(data);
    QCOMPARE(password.len, 11);
    QCOMPARE(password.toByteArray(), hex("05 C0 BB") + bytes(data, kPasswordSize));
}

void TstPayloads::imageBlockWriteCarriesItsBlock()
{
    ParameterImage img;
    // The pattern keeps neighbouring blocks distinct, so a block taken from the wrong offset
    // fails.
    for (int i = 0; i < kImageSize; ++i)
        img.data()[i] = static_cast<uint8_t>(i * 7 + i / 256);

    // Block k must carry image bytes k*55 up to k*55+54 after a 3-byte header, with k as its only
    // index byte.
    for (int k = 0; k < kBlockCount; ++k) {
        const Payload p = payload::imageBlockWrite(img, k);
        QCOMPARE(p.len, 58);
        QCOMPARE(p.toByteArray().left(3), hex("05 41") + QByteArray(1, char(k)));
        QCOMPARE(p.toByteArray().mid(3), bytes(img.data() + k * 55, 55));
    }
}

void TstPayloads::indicesOutsideTheImageGiveNoPayload()
{
    // Each call uses an index just past one that is accepted elsewhere (channel 6, band 31, matrix
    // row 4, column 6, block 24) or a negative one, and must give an empty payload.
    const ParameterImage img;
    QVERIFY(payload::imageBlockWrite(img, 24).isEmpty());
    QVERIFY(payload::imageBlockWrite(img, -1).isEmpty());
    QVERIFY(payload::eqBand(img, 6, 0).isEmpty());
    QVERIFY(payload::eqBand(img, 0, 31).isEmpty());
    QVERIFY(payload::eqBand(img, -1, 0).isEmpty());
    QVERIFY(payload::highPass(img, 6).isEmpty());
    QVERIFY(payload::lowPass(img, -1).isEmpty());
    QVERIFY(payload::eqBypass(img, 6).isEmpty());
    QVERIFY(payload::matrixCell(img, 4, 0).isEmpty());
    QVERIFY(payload::matrixCell(img, 0, 6).isEmpty());
}

void TstPayloads::comparisonIgnoresBytesBeyondLength()
{
    // keepAlive uses only 2 bytes, so byte 5 lies beyond len and must not affect equality.
    Payload a = payload::keepAlive();
    Payload b = a;
    b.bytes[5] = 0x55;
    QVERIFY(a == b);
    // Changing len alone makes the payloads differ, even though the bytes are the same.
    b.len = 3;
    QVERIFY(a != b);
    // Equal arguments to one builder give equal payloads, while a different command code with the
    // same argument does not.
    QVERIFY(payload::sceneRecall(9) == payload::sceneRecall(9));
    QVERIFY(payload::sceneRecall(9) != payload::sceneDelete(9));
}

QTEST_APPLESS_MAIN(TstPayloads)
#include "tst_payloads.moc"
