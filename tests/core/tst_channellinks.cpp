/*
 * Tests channel linking: copying one channel's equaliser and crossover settings onto another by
 * link mode, finding a channel's mirror partner from the roles held in the channel names, and
 * dissolving links. Each case starts from an image whose channels differ in nearly every field.
 * Comparing against an untouched copy then shows which channel each setting came from and that
 * nothing else moved. The sync cases record the channels reported through syncLink's callback,
 * then check the copied settings, the link modes and both directions of the link matrix.
 */
#include <QtTest>

#include <vector>

#include "channelsettings.h"
#include "model/channellinks.h"

using namespace korv;
using namespace korv::test;

class TstChannelLinks : public QObject {
    Q_OBJECT
private slots:
    void copyByMode_data();
    void copyByMode();
    void sync_data();
    void sync();
    void syncFindsEveryMirrorPair_data();
    void syncFindsEveryMirrorPair();
    void dissolveClearsEveryLinkOfTheChannel();
};

namespace {
// Gives every channel settings of its own, so a copy shows where it came from.
ParameterImage distinctImage()
{
    ParameterImage img;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Bypass alternates, so CH2 (index 1) is bypassed and CH5 (index 4) is not; the other
        // fields are offset by ch, e.g. band 0 frequency is 100 on CH1 and 140 on CH5.
        img.setEqBypass(ch, ch % 2);
        for (int band = 0; band < kBands; ++band) {
            img.setEqFreq(ch, band, uint16_t(100 + 10 * ch + band));
            img.setEqGain(ch, band, uint16_t(20 * ch + band));
            img.setEqQ(ch, band, uint8_t(10 + ch));
        }
        img.setHpfFreq(ch, uint16_t(50 + ch));
        img.setHpfType(ch, uint8_t(ch % 3));
        img.setHpfSlope(ch, uint8_t(ch));
        img.setHpfOff(ch, uint8_t(ch % 2));
        img.setLpfFreq(ch, uint16_t(5000 + ch));
        img.setLpfType(ch, uint8_t((ch + 1) % 3));
        img.setLpfSlope(ch, uint8_t(7 - ch));
        img.setLpfOff(ch, uint8_t((ch + 1) % 2));
        img.setChVol(ch, uint16_t(300 + ch));
        img.setChDelay(ch, uint16_t(ch * 7));
        img.setChMute(ch, uint8_t(ch % 2));
        img.setChPhase(ch, uint8_t(ch % 2));
    }
    return img;
}

// Compares the per-channel strip that a link copy must leave alone; ca and cb may differ, so a
// channel of one image can be checked against another channel of a second image.
bool sameStrip(const ParameterImage &a, int ca, const ParameterImage &b, int cb)
{
    return a.chVol(ca) == b.chVol(cb) && a.chDelay(ca) == b.chDelay(cb) && a.chMute(ca) == b.chMute(cb) &&
           a.chPhase(ca) == b.chPhase(cb) && a.chName(ca) == b.chName(cb);
}
}  // namespace

void TstChannelLinks::copyByMode_data()
{
    // Modes 0 to 2 each name what LinkCopy is expected to carry; the eq column also gives the
    // value LinkCopy is expected to return.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("eq");
    QTest::addColumn<bool>("filters");
    QTest::newRow("equaliser and filters") << 0 << true << true;
    QTest::newRow("equaliser only") << 1 << true << false;
    QTest::newRow("filters only") << 2 << false << true;
    QTest::newRow("unknown mode copies nothing") << 3 << false << false;
}

void TstChannelLinks::copyByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, eq);
    QFETCH(bool, filters);
    const ParameterImage before = distinctImage();
    // before stays as the reference; img takes the copy from CH2 (index 1) into CH5 (index 4).
    ParameterImage img = before;
    // CH2 is bypassed and CH5 is not: only an equaliser copy changes CH5's bypass.
    QCOMPARE(LinkCopy(img, 4, 1, uint8_t(mode)), eq);
    // Each part must match CH2's original if it was copied and CH5's own original otherwise, e.g.
    // mode 2 expects CH5's filters from index 1 and its equaliser from index 4.
    QCOMPARE(sameEq(img, 4, before, eq ? 1 : 4), true);
    QCOMPARE(sameFilters(img, 4, before, filters ? 1 : 4), true);
    QVERIFY(sameStrip(img, 4, before, 4));
    // No channel other than the target changes, the source CH2 included.
    for (int ch : {0, 1, 2, 3, 5})
        QVERIFY(sameEq(img, ch, before, ch) && sameFilters(img, ch, before, ch));
    QVERIFY(!LinkCopy(img, 4, 1, uint8_t(mode)));  // nothing left to change
}

// Roles: CH1 front-left woofer (2), CH2 front-right woofer (6).
void TstChannelLinks::sync_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("currentMode");
    QTest::addColumn<int>("partnerMode");
    QTest::addColumn<int>("to");    // the channel that receives the copy, -1 none
    QTest::addColumn<int>("from");  // the channel copied from
    QTest::addColumn<int>("mode");  // the mode the copy is made under
    QTest::addColumn<QList<int>>("modesAfter");

    // c is the base: its partner takes c's settings and c's mode.
    QTest::newRow("base left, CH1 current") << 0 << 0 << 2 << 0 << 1 << 0 << 2 << QList<int>{2, 2};
    QTest::newRow("base right, CH2 current") << 1 << 1 << 1 << 2 << 0 << 1 << 1 << QList<int>{1, 1};
    // c is the partner of a base: c takes the base's settings under the base's own mode.
    QTest::newRow("base right, CH1 current") << 1 << 0 << 1 << 2 << 0 << 1 << 2 << QList<int>{1, 2};
    QTest::newRow("base left, CH2 current") << 0 << 1 << 2 << 0 << 1 << 0 << 0 << QList<int>{0, 2};
}

void TstChannelLinks::sync()
{
    QFETCH(int, base);
    QFETCH(int, current);
    QFETCH(int, currentMode);
    QFETCH(int, partnerMode);
    QFETCH(int, to);
    QFETCH(int, from);
    QFETCH(int, mode);
    QFETCH(QList<int>, modesAfter);

    // Only channels 0 and 1 take part, so the partner is the other of the two.
    const int partner = 1 - current;
    ParameterImage before = distinctImage();
    // Roles 2 and 6 in the names make CH1 and CH2 a mirror pair, which syncLink must find by
    // itself.
    before.setChName(0, 2);
    before.setChName(1, 6);
    ParameterImage img = before;
    ChannelLinks links;
    links.LinkBase = uint8_t(base);
    links.LinkMode[current] = uint8_t(currentMode);
    links.LinkMode[partner] = uint8_t(partnerMode);

    std::vector<int> copied;
    // The callback receives each channel that was given a copy, and its check runs while syncLink
    // is still working. Worked row "base left, CH1 current": CH1 has mode 2 and CH2 mode 0, so CH2
    // takes CH1's settings under mode 2 and both modes end as {2, 2}.
    QVERIFY(links.syncLink(img, current, [&](int ch, bool) {
        // The copy is complete when it is reported.
        QVERIFY(sameFilters(img, ch, before, copiesFilters(uint8_t(mode)) ? from : to));
        copied.push_back(ch);
    }));
    // Exactly one channel is reported, and it is the receiving one.
    QCOMPARE(copied, std::vector<int>{to});
    QCOMPARE(sameEq(img, to, before, copiesEq(uint8_t(mode)) ? from : to), true);
    QCOMPARE(sameFilters(img, to, before, copiesFilters(uint8_t(mode)) ? from : to), true);
    // The source keeps its own settings.
    QVERIFY(sameEq(img, from, before, from) && sameFilters(img, from, before, from));
    // When current is not the base the modes stay as set, e.g. row "base left, CH2 current" keeps
    // {0, 2} although the copy is made under mode 0.
    QCOMPARE((QList<int>{links.LinkMode[0], links.LinkMode[1]}), modesAfter);
    // The pair is recorded in both directions of the matrix, and no other channel becomes linked.
    QVERIFY(links.LinkMatrix[0][1] && links.LinkMatrix[1][0]);
    QVERIFY(links.isLinked(0) && links.isLinked(1));
    for (int ch = 2; ch < kChannels; ++ch)
        QVERIFY(!links.isLinked(ch));
}

void TstChannelLinks::syncFindsEveryMirrorPair_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");  // -1: a role without partner
    // One row per entry of kMirrorPairs, then roles expected to have no partner.
    for (const MirrorPair &p : kMirrorPairs)
        QTest::addRow("roles %d and %d", p.left, p.right) << int(p.left) << int(p.right);
    QTest::newRow("centre") << 16 << -1;
    QTest::newRow("single subwoofer") << 19 << -1;
    QTest::newRow("off") << 20 << -1;
    QTest::newRow("front full range, partner role held by nobody") << 3 << -2;
}

void TstChannelLinks::syncFindsEveryMirrorPair()
{
    QFETCH(int, left);
    QFETCH(int, right);
    for (const int base : {0, 1}) {
        ParameterImage img = distinctImage();
        const ParameterImage before = img;
        // Every channel first gets role 20, the role of the "off" row, so only CH3 and CH5 can
        // form a pair.
        for (int ch = 0; ch < kChannels; ++ch)
            img.setChName(ch, 20);
        img.setChName(2, uint8_t(left));
        // Any negative right, -1 or -2, leaves CH5 at role 20, so CH3 has no partner.
        if (right >= 0)
            img.setChName(4, uint8_t(right));
        ChannelLinks links;
        links.LinkBase = uint8_t(base);
        std::vector<int> copied;
        // Sync always starts from CH3 (index 2); the loop runs it once with each base.
        const bool linked = links.syncLink(img, 2, [&](int ch, bool) { copied.push_back(ch); });
        QCOMPARE(linked, right >= 0);
        // Without a partner syncLink returns false, reports nothing and leaves every channel
        // unlinked and unchanged.
        if (right < 0) {
            QVERIFY(copied.empty());
            for (int ch = 0; ch < kChannels; ++ch)
                QVERIFY(!links.isLinked(ch) && sameEq(img, ch, before, ch) && sameFilters(img, ch, before, ch));
            continue;
        }
        // Base left: CH3 holds the left role and is the base; base right: CH3 takes CH5's settings.
        QCOMPARE(copied, std::vector<int>{base == 0 ? 4 : 2});
        QVERIFY(links.LinkMatrix[2][4] && links.LinkMatrix[4][2]);
    }
}

void TstChannelLinks::dissolveClearsEveryLinkOfTheChannel()
{
    ChannelLinks links;
    // CH2 (index 1) is linked to two channels at once, so dissolving it must clear every entry in
    // its row and column, not just one partner.
    links.LinkMatrix[1][3] = links.LinkMatrix[3][1] = true;
    links.LinkMatrix[1][5] = links.LinkMatrix[5][1] = true;
    links.LinkMatrix[0][2] = links.LinkMatrix[2][0] = true;  // another pair, left alone
    links.LinkActive = true;
    links.dissolveLink(1);
    // The active flag drops together with the links.
    QVERIFY(!links.LinkActive);
    QVERIFY(!links.LinkMatrix[1][3] && !links.LinkMatrix[3][1]);
    QVERIFY(!links.LinkMatrix[1][5] && !links.LinkMatrix[5][1]);
    QVERIFY(!links.isLinked(1) && !links.isLinked(3) && !links.isLinked(5));
    QVERIFY(links.LinkMatrix[0][2] && links.LinkMatrix[2][0]);

    links.LinkMatrix[4][5] = links.LinkMatrix[5][4] = true;
    links.dissolveLink(4);  // from the other side
    QVERIFY(!links.isLinked(4) && !links.isLinked(5));
    links.dissolveLink(0);  // nothing to dissolve
    QVERIFY(!links.isLinked(0));
}

QTEST_APPLESS_MAIN(TstChannelLinks)
#include "tst_channellinks.moc"
