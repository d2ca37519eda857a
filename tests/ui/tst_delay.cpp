/*
 * Tests the per-channel delay fields, the cm/ms display unit and the sync group against the
 * simulated processor. Each test seeds the device's delays before going online and acts through
 * the window's fields, sync buttons and unit entries. It then compares stored step counts, field
 * texts and frames sent, and checks that the window and device images agree. Delay is stored as a
 * step count from 0 to 500, and the data show one step displayed as 1 cm or 0.03 ms, so 120 steps
 * read "120cm" or "3.60ms".
 */
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Builds the expected delay frame: two fixed header bytes, the channel, then the step count low
// byte first. For example 500 (0x01F4) gives 0xF4 then 0x01.
QByteArray delayFrame(int ch, int steps)
{
    return QByteArray{"\x05\x09", 2} + char(ch) + char(steps & 0xFF) + char(steps >> 8);
}

// Stored step counts of all channels in channel order, so whole rows can be compared at once.
QList<int> delays(const ParameterImage &img)
{
    QList<int> v;
    for (int ch = 0; ch < kChannels; ++ch)
        v << img.chDelay(ch);
    return v;
}

// Texts of every channel's delay field, in form order.
QStringList delayTexts(MainForm &ui)
{
    QStringList texts;
    for (const MainForm::ChannelWidgets &c : ui.channel)
        texts << c.delay->text();
    return texts;
}
}  // namespace

// Delay fields, the display unit and the sync group, with the simulated processor online.
class TstDelay : public QObject {
    Q_OBJECT
private slots:
    void entry_data();
    void entry();
    void sync_data();
    void sync();
    void unitSwitchRewritesWithoutSending_data();
    void unitSwitchRewritesWithoutSending();
};

void TstDelay::entry_data()
{
    QTest::addColumn<bool>("ms");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("fieldText");

    // In cm a bare number and one ending in cm are read the same way.
    QTest::newRow("cm: 250") << false << 120 << "250" << 250 << "250cm";
    QTest::newRow("cm: 250cm") << false << 120 << "250cm" << 250 << "250cm";
    QTest::newRow("cm: 500") << false << 120 << "500" << 500 << "500cm";
    QTest::newRow("cm: 501 refused") << false << 120 << "501" << 120 << "120cm";
    // A unit suffix does not switch the unit: the number is read in the current one, so "3ms"
    // stores 3 steps.
    QTest::newRow("cm: 3ms read as 3 cm") << false << 120 << "3ms" << 3 << "3cm";
    // Steps round to the nearest whole number, with halves going up, so 2.5 becomes 3.
    QTest::newRow("cm: half a step rounds up") << false << 120 << "2.5" << 3 << "3cm";
    QTest::newRow("cm: letters refused") << false << 120 << "far" << 120 << "120cm";
    QTest::newRow("cm: negative refused") << false << 120 << "-5" << 120 << "120cm";
    QTest::newRow("cm: empty refused") << false << 120 << "" << 120 << "120cm";
    // In ms the value is divided by 0.03, so 1.5 gives 50 steps, shown back with two decimals.
    QTest::newRow("ms: 1.5") << true << 120 << "1.5" << 50 << "1.50ms";
    QTest::newRow("ms: 15") << true << 120 << "15" << 500 << "15.00ms";
    // 15.02 ms is about 500.67 steps, past the 500 limit, so the field falls back to 120 steps
    // shown as 3.60ms.
    QTest::newRow("ms: 15.02 refused") << true << 120 << "15.02" << 120 << "3.60ms";
    // 1.51 / 0.03 is about 50.33, which rounds to 50; the field then shows 1.50ms, not the typed
    // text.
    QTest::newRow("ms: 1.51 rounds to 50 steps") << true << 120 << "1.51" << 50 << "1.50ms";
    QTest::newRow("ms: 250cm read as 250 ms, refused") << true << 120 << "250cm" << 120 << "3.60ms";
    QTest::newRow("ms: negative refused") << true << 120 << "-0.03" << 120 << "3.60ms";
}

void TstDelay::entry()
{
    QFETCH(bool, ms);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(QString, fieldText);

    WindowFixture f;
    // Seeding the device image before going online makes the window start from this delay.
    f.device.image().setChDelay(3, static_cast<uint16_t>(start));
    QVERIFY(f.goOnline());
    // Switching to ms before typing makes both the typed value and the field text use ms.
    if (ms)
        f.window->msEntry->trigger();
    QLineEdit *field = f.ui().channel[3].delay;
    WindowFixture::enter(field, typed);

    QCOMPARE(int(f.image().chDelay(3)), expected);
    QCOMPARE(field->text(), fieldText);
    // A frame is sent only when the stored value changes, so a refused entry, which keeps the
    // start value, sends nothing.
    QCOMPARE(f.sent(), expected != start ? QByteArrayList{delayFrame(3, expected)} : QByteArrayList{});
    QVERIFY(f.imagesAgree());
    QVERIFY(f.window->DelayFieldActive);
}

void TstDelay::sync_data()
{
    QTest::addColumn<bool>("ms");
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<QList<int>>("synced");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QStringList>("texts");

    // Synced channels move by the same step difference as the entered one, and if any partner
    // would leave 0 to 500 the whole entry is refused. Here CH1 rises by 100, which would take CH2
    // from 450 to 550.
    QTest::newRow("refused: CH2 would reach 550") << false << QList<int>{100, 450, 0, 0, 0, 0} << QList<int>{0, 1} << 0
                                                  << "200" << QList<int>{100, 450, 0, 0, 0, 0} << QByteArrayList{}
                                                  << QStringList{"100cm", "450cm", "0cm", "0cm", "0cm", "0cm"};
    QTest::newRow("refused: CH2 would reach 501") << false << QList<int>{100, 450, 0, 0, 0, 0} << QList<int>{0, 1} << 0
                                                  << "151" << QList<int>{100, 450, 0, 0, 0, 0} << QByteArrayList{}
                                                  << QStringList{"100cm", "450cm", "0cm", "0cm", "0cm", "0cm"};
    // A rise of 50 lands CH2 exactly on 500, the highest allowed value. The partner's frame is
    // sent before the entered channel's.
    QTest::newRow("CH2 reaches exactly 500")
        << false << QList<int>{100, 450, 0, 0, 0, 0} << QList<int>{0, 1} << 0 << "150"
        << QList<int>{150, 500, 0, 0, 0, 0} << QByteArrayList{delayFrame(1, 500), delayFrame(0, 150)}
        << QStringList{"150cm", "500cm", "0cm", "0cm", "0cm", "0cm"};
    // A rise of -50 would take CH2 from 20 to -30.
    QTest::newRow("refused: CH2 would fall below 0")
        << false << QList<int>{100, 20, 0, 0, 0, 0} << QList<int>{0, 1} << 0 << "50" << QList<int>{100, 20, 0, 0, 0, 0}
        << QByteArrayList{} << QStringList{"100cm", "20cm", "0cm", "0cm", "0cm", "0cm"};
    QTest::newRow("CH2 follows, its frame first")
        << false << QList<int>{100, 20, 0, 0, 0, 0} << QList<int>{0, 1} << 0 << "150" << QList<int>{150, 70, 0, 0, 0, 0}
        << QByteArrayList{delayFrame(1, 70), delayFrame(0, 150)}
        << QStringList{"150cm", "70cm", "0cm", "0cm", "0cm", "0cm"};
    // Channel 3 drops by 50, so channels 1 and 5 follow. Partner frames go out in channel order,
    // then channel 3's.
    QTest::newRow("three synced, partners in channel order")
        << false << QList<int>{0, 300, 0, 200, 0, 100} << QList<int>{1, 3, 5} << 3 << "150"
        << QList<int>{0, 250, 0, 150, 0, 50}
        << QByteArrayList{delayFrame(1, 250), delayFrame(5, 50), delayFrame(3, 150)}
        << QStringList{"0cm", "250cm", "0cm", "150cm", "0cm", "50cm"};
    // 1.49 ms is about 49.67 steps. The entered channel rounds to 50, but the partner moves by the
    // truncated 49, shown as 1.47ms.
    QTest::newRow("ms: partners move by the truncated step count")
        << true << QList<int>{0, 0, 0, 0, 0, 0} << QList<int>{0, 1} << 0 << "1.49" << QList<int>{50, 49, 0, 0, 0, 0}
        << QByteArrayList{delayFrame(1, 49), delayFrame(0, 50)}
        << QStringList{"1.50ms", "1.47ms", "0.00ms", "0.00ms", "0.00ms", "0.00ms"};
    // Only the synced channels follow each other, so entering a channel outside the group moves
    // nothing else.
    QTest::newRow("entered channel not synced")
        << false << QList<int>{0, 100, 100, 0, 0, 0} << QList<int>{1, 2} << 0 << "40"
        << QList<int>{40, 100, 100, 0, 0, 0} << QByteArrayList{delayFrame(0, 40)}
        << QStringList{"40cm", "100cm", "100cm", "0cm", "0cm", "0cm"};
}

void TstDelay::sync()
{
    QFETCH(bool, ms);
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, synced);
    QFETCH(int, ch);
    QFETCH(QString, typed);
    QFETCH(QList<int>, expected);
    QFETCH(QByteArrayList, frames);
    QFETCH(QStringList, texts);

    WindowFixture f;
    for (int i = 0; i < kChannels; ++i)
        f.device.image().setChDelay(i, static_cast<uint16_t>(start[i]));
    QVERIFY(f.goOnline());
    if (ms)
        f.window->msEntry->trigger();
    // Clicking a channel's sync button adds it to the group; the indices are zero-based.
    for (int i : synced)
        QTest::mouseClick(f.ui().channel[i].sync, Qt::LeftButton);

    WindowFixture::enter(f.ui().channel[ch].delay, typed);

    QCOMPARE(delays(f.image()), expected);
    QCOMPARE(delayTexts(f.ui()), texts);
    QCOMPARE(f.sent(), frames);
    QVERIFY(f.imagesAgree());
}

void TstDelay::unitSwitchRewritesWithoutSending_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("texts");

    // Each ms text is the step count times 0.03 with two decimals, so 33 steps give 0.99ms.
    QTest::newRow("to ms") << QStringList{"ms"} << "ms"
                           << QStringList{"3.00ms", "0.00ms", "15.00ms", "0.03ms", "7.50ms", "0.99ms"};
    QTest::newRow("to ms and back") << QStringList{"ms", "cm"} << "cm"
                                    << QStringList{"100cm", "0cm", "500cm", "1cm", "250cm", "33cm"};
    QTest::newRow("cm while in cm") << QStringList{"cm"} << "cm"
                                    << QStringList{"100cm", "0cm", "500cm", "1cm", "250cm", "33cm"};
}

void TstDelay::unitSwitchRewritesWithoutSending()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, unit);
    QFETCH(QStringList, texts);

    WindowFixture f;
    const QList<int> steps{100, 0, 500, 1, 250, 33};
    for (int i = 0; i < kChannels; ++i)
        f.device.image().setChDelay(i, static_cast<uint16_t>(steps[i]));
    QVERIFY(f.goOnline());
    // Untouched typing is overwritten by any unit choice, the current one included.
    for (const MainForm::ChannelWidgets &c : f.ui().channel)
        c.delay->setText(QStringLiteral("typed"));

    // The entries are triggered in order, and the unit button shows the last one chosen.
    for (const QString &entry : chosen)
        (entry == QLatin1String("ms") ? f.window->msEntry : f.window->cmEntry)->trigger();

    QCOMPARE(f.ui().BT_Unit->text(), unit);
    QCOMPARE(delayTexts(f.ui()), texts);
    // Changing the unit only rewrites texts: the stored steps stay and nothing is sent.
    QCOMPARE(delays(f.image()), steps);
    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.imagesAgree());
}

QTEST_MAIN(TstDelay)
#include "tst_delay.moc"
