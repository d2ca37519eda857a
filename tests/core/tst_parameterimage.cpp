/*
 * Tests ParameterImage, a fixed-size byte image of parameters, against a layout rebuilt here from
 * field offsets alone. It covers the defaults, reset, reading and writing in numbered blocks,
 * little-endian 16-bit fields, and the texts shown for gain and volume codes. expectedDefaults
 * writes every default into a 1320-byte array with put16. The tests compare whole images as bytes,
 * so a stray or misplaced byte anywhere shows up.
 */
#include <QtTest>

#include "model/parameterimage.h"
#include "model/values.h"

using namespace korv;

namespace {

QByteArray imageBytes(const ParameterImage &img)
{
    return QByteArray(reinterpret_cast<const char *>(img.data()), ParameterImage::size());
}

// Little-endian 16-bit write: 600 becomes 0x58 at at and 0x02 at at + 1.
void put16(QByteArray &a, int at, int v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char(v >> 8);
}

// The documented defaults, written from the field offsets alone.
QByteArray expectedDefaults()
{
    // One role code per channel, written to CH_Name.
    const int roles[6] = {3, 7, 11, 15, 16, 19};
    const int centres[31] = {20,   25,   32,   40,   50,   63,    80,    100,   125,  160,  200,
                             250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000, 2500,
                             3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    // Bytes not written below stay 0, such as the channel delays from 54.
    QByteArray a(1320, '\0');
    put16(a, 28, 600);  // Total_Vol
    for (int ch = 0; ch < 6; ++ch) {
        a[30 + ch] = char(roles[ch]);    // CH_Name
        put16(a, 36 + 2 * ch, 600);      // CH_Vol
        put16(a, 1008 + 2 * ch, 20);     // HPF_Freq
        a[1020 + ch] = 3;                // HPF_Slope
        a[1026 + ch] = 1;                // HPF_Off
        put16(a, 1038 + 2 * ch, 20000);  // LPF_Freq
        a[1050 + ch] = 3;                // LPF_Slope
        a[1056 + ch] = 1;                // LPF_Off
        // EQ fields are indexed ch * 31 + band: channel 3, band 17 is entry 110, so its frequency
        // sits at 78 + 220 = 298 and holds 1000.
        for (int band = 0; band < 31; ++band) {
            const int i = ch * 31 + band;
            put16(a, 78 + 2 * i, centres[band]);  // EQ_Freq
            put16(a, 450 + 2 * i, 120);           // EQ_Gain
            a[822 + i] = 30;                      // EQ_Q
        }
    }
    return a;
}

QByteArray pattern(int seed, int n)
{
    QByteArray a(n, '\0');
    // The char conversion wraps modulo 256, giving a byte sequence that differs for each seed.
    for (int i = 0; i < n; ++i)
        a[i] = char(seed * 31 + i * 13 + 1);
    return a;
}

}  // namespace

class TstParameterImage : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreExact();
    void resetRestoresDefaults();
    void blockAboveLastChangesNothing();
    void blockRoundTrip();
    void fieldsAreLittleEndianAtTheirOffsets();
    void gainCodeTexts();
    void volumeCodeTexts();
};

void TstParameterImage::defaultsAreExact()
{
    const ParameterImage img;
    QCOMPARE(imageBytes(img).toHex(' '), expectedDefaults().toHex(' '));
    // Channel 5 holds roles[5], 19.
    QCOMPARE(int(img.chName(5)), 19);
    QCOMPARE(int(img.eqFreq(3, 17)), 1000);
    QCOMPARE(int(img.hpfSlope(2)), 3);
    QCOMPARE(int(img.lpfOff(2)), 1);
}

void TstParameterImage::resetRestoresDefaults()
{
    ParameterImage img;
    // Every byte is overwritten, so reset must rewrite the whole image to match.
    for (int i = 0; i < kImageSize; ++i)
        img.data()[i] = 0xA5;
    img.resetToDefaults();
    QCOMPARE(imageBytes(img), expectedDefaults());
}

void TstParameterImage::blockAboveLastChangesNothing()
{
    ParameterImage img;
    const QByteArray before = imageBytes(img);
    const QByteArray junk = pattern(7, kBlockSize);
    const auto *raw = reinterpret_cast<const uint8_t *>(junk.constData());
    // Indices 24, 200 and -1 are refused and leave the image as it was.
    QVERIFY(!img.setBlock(24, raw));
    QVERIFY(!img.setBlock(200, raw));
    QVERIFY(!img.setBlock(-1, raw));
    QCOMPARE(imageBytes(img), before);
}

void TstParameterImage::blockRoundTrip()
{
    ParameterImage img;
    for (int n = 0; n < kBlockCount; ++n) {
        const QByteArray b = pattern(n, kBlockSize);
        QVERIFY(img.setBlock(n, reinterpret_cast<const uint8_t *>(b.constData())));
    }
    const QByteArray all = imageBytes(img);
    for (int n = 0; n < kBlockCount; ++n) {
        const Block b = img.block(n);
        const QByteArray got(reinterpret_cast<const char *>(b.data()), kBlockSize);
        QCOMPARE(got, pattern(n, kBlockSize));
        // Block n is the kBlockSize bytes from n * kBlockSize, so the blocks lie back to back.
        QCOMPARE(all.mid(n * kBlockSize, kBlockSize), got);
    }

    ParameterImage copy;
    for (int n = 0; n < kBlockCount; ++n)
        QVERIFY(copy.setBlock(n, img.block(n).data()));
    // Copying every block rebuilds an equal image.
    QVERIFY(copy == img);
}

void TstParameterImage::fieldsAreLittleEndianAtTheirOffsets()
{
    ParameterImage img;
    img.setTotalVol(0x1234);
    img.setChVol(2, 0x0257);
    // Channel delays start at 54, two bytes per channel, so channel 5 sits at 64 and 65.
    img.setChDelay(5, 0x01F4);
    img.setEqFreq(5, 30, 0xABCD);
    // Channel 1, band 0 is entry 31, so its gain sits at 450 + 62.
    img.setEqGain(1, 0, 0x00F0);
    img.setLpfFreq(3, 0x4E20);
    const QByteArray a = imageBytes(img);
    auto at = [&a](int i) { return int(uint8_t(a[i])); };
    QCOMPARE(at(28), 0x34);
    QCOMPARE(at(29), 0x12);
    QCOMPARE(at(36 + 4), 0x57);
    QCOMPARE(at(36 + 5), 0x02);
    QCOMPARE(at(54 + 10), 0xF4);
    QCOMPARE(at(54 + 11), 0x01);
    QCOMPARE(at(78 + 2 * (5 * 31 + 30)), 0xCD);
    QCOMPARE(at(78 + 2 * (5 * 31 + 30) + 1), 0xAB);
    QCOMPARE(at(450 + 2 * 31), 0xF0);
    QCOMPARE(at(450 + 2 * 31 + 1), 0x00);
    QCOMPARE(at(1038 + 6), 0x20);
    QCOMPARE(at(1038 + 7), 0x4E);
    QCOMPARE(int(img.totalVol()), 0x1234);
    QCOMPARE(int(img.eqFreq(5, 30)), 0xABCD);
}

void TstParameterImage::gainCodeTexts()
{
    ParameterImage img;
    // Default code 120 reads 0.0; code 0 reads -12.0 and code 240 reads 12.0.
    QCOMPARE(gainText(img.eqGain(0, 0)), QStringLiteral("0.0"));
    img.setEqGain(0, 0, 0);
    QCOMPARE(gainText(img.eqGain(0, 0)), QStringLiteral("-12.0"));
    img.setEqGain(0, 0, 240);
    QCOMPARE(gainText(img.eqGain(0, 0)), QStringLiteral("12.0"));
}

void TstParameterImage::volumeCodeTexts()
{
    ParameterImage img;
    // Default code 600 reads 0.0dB and code 0 reads -60.0dB.
    QCOMPARE(volumeText(img.chVol(0)), QStringLiteral("0.0dB"));
    img.setChVol(0, 0);
    QCOMPARE(volumeText(img.chVol(0)), QStringLiteral("-60.0dB"));
}

// Runs the tests without constructing an application object.
QTEST_APPLESS_MAIN(TstParameterImage)
#include "tst_parameterimage.moc"
