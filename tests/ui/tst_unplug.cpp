#include <QtTest>

#include <QPushButton>

#include <random>

#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
constexpr int kTickLimit = 4000;  // far beyond a read-back (34 requests) and a keep-alive (400 ticks)

// The window with a clock that moves 2 ms per tick, so an absent device is looked for once a second.
struct TrialFixture : WindowFixture {
    qint64 now = 0;
    TrialFixture()
    {
        link().setClock([this] { return now; });
    }
    void step()
    {
        now += 2;
        tick();
    }
    // Ticks until the condition holds; false when it never does.
    template <typename Condition> bool tickUntil(Condition done)
    {
        for (int i = 0; i < kTickLimit; ++i) {
            if (done())
                return true;
            step();
        }
        return done();
    }
    QString label() { return ui().BT_CONNECT->text(); }
    bool readBackDone()
    {
        return link().readBackComplete();
    }
    // Values the read-back keeps as they are, different on every trial.
    void varyDeviceImage(std::mt19937 &random)
    {
        ParameterImage &img = device.image();
        for (int i = offset::Reserved_1116; i < kImageSize; ++i)
            img.data()[i] = static_cast<uint8_t>(random());
        for (int ch = 0; ch < kChannels; ++ch) {
            img.setChVol(ch, static_cast<uint16_t>(random() % 601));
            for (int band = 0; band < kBands; ++band)
                img.setEqGain(ch, band, static_cast<uint16_t>(random() % 241));
        }
    }
};
}  // namespace

// A processor that goes away, babbles or falls silent during the read-back: the window
// never hangs, shows "已断开", and reads everything afresh once the processor is back.
class TstUnplug : public QObject {
    Q_OBJECT
private slots:
    void unplugAtRandomFrameOfTheReadBack();
    void randomRepliesThenCorrectOnes();
    void silenceAtRandomBlockOfTheReadBack();
};

void TstUnplug::unplugAtRandomFrameOfTheReadBack()
{
    std::mt19937 random(91);
    TrialFixture f;
    QVERIFY(f.tickUntil([&] { return f.readBackDone(); }));
    for (int trial = 0; trial < 150; ++trial) {
        // A scene recall forces a new read-back: identity, 24 blocks and 9 names, 34 frames.
        const int frame = 1 + static_cast<int>(random() % 34);
        f.varyDeviceImage(random);
        f.device.unplugAfter(frame);
        f.link().reconnectIn(1);
        QVERIFY2(f.tickUntil([&] { return !f.link().online() && f.label() == QStringLiteral("已断开"); }),
                 qPrintable(QStringLiteral("trial %1, frame %2").arg(trial).arg(frame)));
        QCOMPARE(f.seam.notices.size(), trial + 1);
        QCOMPARE(f.seam.notices.last(), QStringLiteral("机器通讯异常！"));

        f.device.setPresent(true);
        QVERIFY2(f.tickUntil([&] { return f.readBackDone(); }),
                 qPrintable(QStringLiteral("trial %1, frame %2").arg(trial).arg(frame)));
        QCOMPARE(f.label(), QStringLiteral("已连接"));
        QVERIFY(f.imagesAgree());
        QVERIFY(f.device.rejectedFrames() == 0);
    }
}

void TstUnplug::randomRepliesThenCorrectOnes()
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        TrialFixture f;
        f.varyDeviceImage(random);
        const int noisy = 1 + static_cast<int>(random() % 5);  // one per look for the device, once a second
        for (int i = 0; i < noisy; ++i) {
            QByteArray report(kReportSize, '\0');
            for (char &b : report)
                b = static_cast<char>(random());
            if (i % 3 == 0)
                report[1] = char(kStartMarker);  // now and then the start of a frame
            f.device.injectRawReport(report);
        }
        QVERIFY2(f.tickUntil([&] { return f.readBackDone(); }), qPrintable(QString::number(trial)));
        QCOMPARE(f.label(), QStringLiteral("已连接"));
        QVERIFY(f.imagesAgree());
        QVERIFY(f.seam.notices.isEmpty());
    }
}

void TstUnplug::silenceAtRandomBlockOfTheReadBack()
{
    std::mt19937 random(2026);
    TrialFixture f;
    QVERIFY(f.tickUntil([&] { return f.readBackDone(); }));
    for (int trial = 0; trial < 20; ++trial) {
        f.varyDeviceImage(random);
        f.link().reconnectIn(1);
        f.step();  // the identity is answered
        QVERIFY(f.link().readingImage());
        f.tick(2 * static_cast<int>(random() % 24));  // some blocks arrive
        f.device.leaveUnanswered(1000000);
        QVERIFY(f.tickUntil([&] { return !f.link().online() && f.label() == QStringLiteral("已断开"); }));
        QVERIFY(f.ui().TickBar->isHidden());

        f.device.leaveUnanswered(0);
        QVERIFY(f.tickUntil([&] { return f.readBackDone(); }));
        QCOMPARE(f.label(), QStringLiteral("已连接"));
        QVERIFY(f.imagesAgree());
    }
    QVERIFY(f.seam.notices.isEmpty());
}

QTEST_MAIN(TstUnplug)
#include "tst_unplug.moc"
