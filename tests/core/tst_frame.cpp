#include <QtTest>

#include "device/frame.h"
#include "model/parameterimage.h"

using namespace korv;

class TstFrame : public QObject {
    Q_OBJECT
private slots:
    void bandCommandFrameIsByteExact();
};

void TstFrame::bandCommandFrameIsByteExact()
{
    const uint8_t payload[] = {0x05, 0x08, 0x00, 0x00, 0x14, 0x00, 0x78, 0x00, 0x1E};
    Report r = buildFrame(0, payload, sizeof payload);
    const uint8_t expected[] = {0x00, 0xFA, 0xA2, 0x00, 0x09, 0x05, 0x08, 0x00, 0x00,
                                0x14, 0x00, 0x78, 0x00, 0x1E, 0x5C, 0xF5};
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.data()), 16),
             QByteArray(reinterpret_cast<const char *>(expected), 16));
    for (size_t i = 16; i < r.size(); ++i)
        QCOMPARE(int(r[i]), 0);
}

QTEST_APPLESS_MAIN(TstFrame)
#include "tst_frame.moc"
