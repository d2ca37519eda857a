/*
 * Tests the 16-byte scene-name slots. sceneNameAccepted judges a name the user types.
 * storeSceneName writes a QString into a SceneTable::Name slot, and sceneNameText reads a slot
 * back as Latin-1 up to its first zero. sceneNameHoldable says whether a text can go through a
 * store and read unchanged. bytesOf and slotOf move slots to and from QByteArray so expected bytes
 * can be written as literals. Table-driven rows come first, then a randomized read check and a
 * round trip over every holdable Latin-1 character.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "scenes/core/scenename.h"

using namespace korv;

namespace {

// Copies the whole slot, zeros and bytes past the first zero included, so a comparison also sees
// the tail that a store leaves behind.
QByteArray bytesOf(const SceneTable::Name &slot)
{
    return QByteArray(reinterpret_cast<const char *>(slot.data()), static_cast<int>(slot.size()));
}

// The slot starts all zero and takes at most kSceneNameSize bytes. "Mode1" gives five letters and
// eleven zeros, and longer input is cut.
SceneTable::Name slotOf(const QByteArray &bytes)
{
    SceneTable::Name slot{};
    std::copy_n(bytes.constData(), std::min<int>(bytes.size(), kSceneNameSize), slot.begin());
    return slot;
}

}  // namespace

class TstSceneName : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void stored_data();
    void stored();
    void fullNameLeavesNextSlotAlone();
    void text_data();
    void text();
    void anySlotReadsWithinItself();
    void holdable_data();
    void holdable();
    void storedNameReadsAsWritten();
};

void TstSceneName::accepted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // The rows accept names made of characters from A to z, which includes [, _ and ` between Z
    // and a. They refuse a character just outside that range (@, {), a digit, a space, any
    // non-ASCII letter and the empty name.
    QTest::newRow("capital") << "Rock" << true;
    QTest::newRow("small") << "jazz" << true;
    QTest::newRow("A, lowest") << "A" << true;
    QTest::newRow("z, highest") << "z" << true;
    QTest::newRow("bracket after Z") << "[x" << true;
    QTest::newRow("underscore") << "_bass" << true;
    QTest::newRow("grave accent") << "`quiet" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("digit") << "1st" << false;
    QTest::newRow("space") << " Rock" << false;
    QTest::newRow("Chinese") << QStringLiteral("摇滚") << false;
    QTest::newRow("@ below A") << "@home" << false;
    QTest::newRow("{ above z") << "{x" << false;
    QTest::newRow("Latin-1 letter") << QStringLiteral("Été") << false;
}

void TstSceneName::accepted()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(sceneNameAccepted(name), accepted);
}

void TstSceneName::stored_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("after");

    // "Mode5" padded with zeros to 16 bytes.
    const QByteArray mode5 = QByteArray("Mode5").leftJustified(16, '\0');
    // Only the name and one zero are written, and the rest of the slot is kept. So "AB" over
    // "Mode5" leaves A, B, 0, then the old "e5" and zeros.
    QTest::newRow("AB over Mode5 keeps the old tail")
        << mode5 << "AB" << QByteArray("AB\0e5", 5).leftJustified(16, '\0');
    // Sixteen characters fill the slot, which leaves no room for a terminating zero, so none is
    // written.
    QTest::newRow("16 characters, no terminating zero")
        << mode5 << "ABCDEFGHIJKLMNOP" << QByteArray("ABCDEFGHIJKLMNOP");
    QTest::newRow("15 characters and the zero")
        << QByteArray(16, 'x') << "ABCDEFGHIJKLMNO" << QByteArray("ABCDEFGHIJKLMNO\0", 16);
    QTest::newRow("longer text is cut at 16") << mode5 << "ABCDEFGHIJKLMNOPQR" << QByteArray("ABCDEFGHIJKLMNOP");
    // Each character becomes one byte: é keeps its Latin-1 code, while 中 and the surrogate pair of
    // the note each become a single '?'. A zero follows, and the x's after it stay.
    QTest::newRow("Latin-1 kept, others become ?")
        << QByteArray(16, 'x') << QStringLiteral("Aé中\U0001F3B5b") << QByteArray("A\xE9??b\0xxxxxxxxxx", 16);
    // An embedded zero ends the write, so C and D never reach the slot.
    QTest::newRow("stops at a zero character")
        << QByteArray(16, 'x') << QString::fromUtf8("AB\0CD", 5) << QByteArray("AB\0xxxxxxxxxxxxx", 16);
}

void TstSceneName::stored()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, name);
    QFETCH(QByteArray, after);
    SceneTable::Name slot = slotOf(before);
    storeSceneName(slot, name);
    QCOMPARE(bytesOf(slot), after);
}

void TstSceneName::fullNameLeavesNextSlotAlone()
{
    SceneTable table;
    // A default table's names[4] holds "Mode5", so a full 16-byte write into names[3] must not
    // spill into it.
    storeSceneName(table.names[3], QStringLiteral("ABCDEFGHIJKLMNOP"));
    QCOMPARE(bytesOf(table.names[3]), QByteArray("ABCDEFGHIJKLMNOP"));
    QCOMPARE(bytesOf(table.names[4]), QByteArray("Mode5").leftJustified(16, '\0'));
    // Read back without a terminating zero: exactly the slot, nothing of its neighbour.
    QCOMPARE(sceneNameText(table.names[3]), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

void TstSceneName::text_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("text");
    QTest::newRow("default") << QByteArray("Mode1") << "Mode1";
    // The read stops at the first zero, and the "e5" after it is ignored.
    QTest::newRow("up to the first zero") << QByteArray("AB\0e5", 5) << "AB";
    QTest::newRow("full slot") << QByteArray("Front stage 2024") << "Front stage 2024";
    QTest::newRow("Latin-1, as written") << QByteArray("Caf\xE9") << QStringLiteral("Café");
    // No UTF-8 decoding takes place: the bytes C3 A9 read as two characters, not as é.
    QTest::newRow("high bytes one character each")
        << QByteArray("\xC3\xA9\xFF\x80") << QStringLiteral("\u00C3\u00A9\u00FF\u0080");
    // An empty array gives an all-zero slot through slotOf, which reads as empty text.
    QTest::newRow("empty") << QByteArray() << "";
}

void TstSceneName::text()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, text);
    QCOMPARE(sceneNameText(slotOf(slot)), text);
}

// Slots come from the processor: whatever their bytes, a name is read from its
// own 16 bytes only and never grows past them.
void TstSceneName::anySlotReadsWithinItself()
{
    // A fixed seed makes a failing trial reproducible.
    QRandomGenerator random(20261213);
    for (int trial = 0; trial < 20000; ++trial) {
        // Two neighbouring slots; every other trial without any zero byte, as a 16-byte name is.
        std::array<SceneTable::Name, 2> pair{};
        for (SceneTable::Name &slot : pair) {
            for (uint8_t &b : slot)
                b = static_cast<uint8_t>(trial % 2 ? random.bounded(256) : random.bounded(1, 256));
        }
        const SceneTable::Name &slot = pair[0];
        // The expected length is the number of bytes before the first zero, or 16 when the slot
        // has none.
        const auto length = std::find(slot.begin(), slot.end(), 0) - slot.begin();
        const QString text = sceneNameText(slot);
        QCOMPARE(text, QString::fromLatin1(reinterpret_cast<const char *>(slot.data()), static_cast<int>(length)));
        // The size check catches any read past the slot, even when the extra characters happen to
        // match.
        QCOMPARE(text.size(), int(length));
    }
}

void TstSceneName::holdable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holdable");
    // Printable Latin-1 (the no-break space included) and the empty text are holdable. C0 and C1
    // controls, DEL, zero and anything above U+00FF are not.
    QTest::newRow("ASCII") << "Rock 2024 {x}~" << true;
    QTest::newRow("Latin-1 letters") << QStringLiteral("Café Zoë ÿ") << true;
    QTest::newRow("no-break space") << QStringLiteral("A\u00A0B") << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("Chinese") << QStringLiteral("A低音") << false;
    QTest::newRow("euro sign") << QStringLiteral("A€") << false;
    QTest::newRow("outside the BMP") << QStringLiteral("A\U0001F3B5") << false;
    QTest::newRow("control character") << QStringLiteral("A\tB") << false;
    QTest::newRow("C1 control") << QStringLiteral("A\u0085") << false;
    QTest::newRow("delete") << QStringLiteral("A\u007F") << false;
    QTest::newRow("zero") << QString::fromLatin1("A\0", 2) << false;
}

void TstSceneName::holdable()
{
    QFETCH(QString, text);
    QFETCH(bool, holdable);
    QCOMPARE(sceneNameHoldable(text), holdable);
}

// Every name the fields take comes back from its slot unchanged, so saving it again
// writes the same bytes.
void TstSceneName::storedNameReadsAsWritten()
{
    QString all;
    // Collects, in order, every character up to U+00FF that sceneNameHoldable allows. A char16_t
    // reaches 0x100 without wrapping, so the loop ends.
    for (char16_t c = 0; c <= 0xFF; ++c)
        if (sceneNameHoldable(QString(QChar(c))))
            all += QChar(c);
    // The text is cut into slot-sized pieces, and the last piece may be shorter, which also
    // exercises the terminating zero.
    for (int from = 0; from < all.size(); from += kSceneNameSize) {
        const QString name = all.mid(from, kSceneNameSize);
        SceneTable::Name slot{};
        storeSceneName(slot, name);
        QCOMPARE(sceneNameText(slot), name);
        // Storing the read-back text into a copy of the slot must give identical bytes, the
        // terminator and the kept tail included.
        SceneTable::Name again = slot;
        storeSceneName(again, sceneNameText(slot));
        QCOMPARE(bytesOf(again), bytesOf(slot));
    }
}

QTEST_GUILESS_MAIN(TstSceneName)
#include "tst_scenename.moc"
