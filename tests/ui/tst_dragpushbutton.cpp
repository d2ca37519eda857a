/*
 * Tests DragPushButton as a marker on a 1260 x 686 parent widget. Mouse drags move it by the
 * pointer's travel, clamped to x 36..1096 and y 50..238, or pinned to y 148 when its top-held
 * query says so. Arrow keys step it 4 pixels within the parent's edges, and a press or a key press
 * emits Mark_Point_UpdateEvent. init builds a fresh parent and an 11 x 11 marker before each test
 * function, and cleanup deletes the parent, which deletes the marker too, so nothing carries over
 * between rows. Events are delivered synchronously with sendEvent, so positions and signal counts
 * can be checked straight after each call.
 */
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include "curve/dragpushbutton.h"

// A marker on a window-sized parent, driven with synthetic mouse and key events.
class TestDragPushButton : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAsBandMarker();
    void drag_data();
    void drag();
    void pressEmitsMoveDoesNot();
    void neverShowsPressedNorClicks();
    void keys_data();
    void keys();

private:
    void press(const QPointF &local);
    void moveTo(const QPoint &local);

    // Owns marker. Its 1260 x 686 size sets the edges where arrow keys stop.
    QWidget *area = nullptr;
    DragPushButton *marker = nullptr;
};

void TestDragPushButton::init()
{
    area = new QWidget;
    area->resize(1260, 686);
    marker = new DragPushButton(QString(), area);
    marker->resize(11, 11);
}

void TestDragPushButton::cleanup()
{
    delete area;
    area = nullptr;
    marker = nullptr;
}

void TestDragPushButton::press(const QPointF &local)
{
    // The same point serves as local, scene and global position, since the parent is never shown
    // on screen.
    QMouseEvent event(QEvent::MouseButtonPress, local, local, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(marker, &event);
}

void TestDragPushButton::moveTo(const QPoint &local)
{
    // The move event has no button of its own but reports the left button as still held, as during
    // a drag.
    QMouseEvent event(QEvent::MouseMove, local, local, local, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(marker, &event);
}

void TestDragPushButton::startsAsBandMarker()
{
    // A new marker starts with the marker image and a transparent background.
    QCOMPARE(marker->styleSheet(),
             QStringLiteral("QPushButton{border-image: url(:/PNG/Marker.png);background-color: transparent;}"));
}

void TestDragPushButton::drag_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPointF>("pressAt");
    QTest::addColumn<QPoint>("moveAt");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QPoint>("end");

    // The move is the pointer's travel inside the marker since the press.
    QTest::newRow("free move") << QPoint(300, 144) << QPointF(5, 5) << QPoint(15, -5) << false << QPoint(310, 134);
    // The press (5.6, 4.4) is rounded to (6, 4). A move to (10, 10) then travels (4, 6), so (300,
    // 144) becomes (304, 150).
    QTest::newRow("press point is rounded")
        << QPoint(300, 144) << QPointF(5.6, 4.4) << QPoint(10, 10) << false << QPoint(304, 150);
    // From x 46, a travel of -10 lands exactly on 36, the left limit.
    QTest::newRow("left limit reached") << QPoint(46, 144) << QPointF(5, 5) << QPoint(-5, 5) << false
                                        << QPoint(36, 144);
    // From x 40, a travel of -5 would give 35, which is clamped to 36.
    QTest::newRow("left beyond 35 stops at 36")
        << QPoint(40, 144) << QPointF(5, 5) << QPoint(0, 5) << false << QPoint(36, 144);
    // From x 1090, a travel of 7 would give 1097 and is clamped to 1096; in the next row a travel
    // of 6 reaches 1096 exactly.
    QTest::newRow("right beyond 1097 stops at 1096")
        << QPoint(1090, 144) << QPointF(5, 5) << QPoint(12, 5) << false << QPoint(1096, 144);
    QTest::newRow("right limit reached") << QPoint(1090, 144) << QPointF(5, 5) << QPoint(11, 5) << false
                                         << QPoint(1096, 144);
    // From y 60, a travel of -25 would give 35, which is clamped to the top limit 50.
    QTest::newRow("top stops at 50") << QPoint(300, 60) << QPointF(5, 5) << QPoint(5, -20) << false << QPoint(300, 50);
    // From y 230, a travel of 15 would give 245 and is clamped to 238; in the next row a travel of
    // 8 lands on 238 exactly.
    QTest::newRow("bottom stops at 238") << QPoint(300, 230) << QPointF(5, 5) << QPoint(5, 20) << false
                                         << QPoint(300, 238);
    QTest::newRow("bottom limit reached")
        << QPoint(300, 230) << QPointF(5, 5) << QPoint(5, 13) << false << QPoint(300, 238);
    // While the top is held, a travel of (20, 52) moves x to 320, but y stays at 148.
    QTest::newRow("held crossover keeps top 148")
        << QPoint(300, 148) << QPointF(8, 8) << QPoint(28, 60) << true << QPoint(320, 148);
    // While held, even a zero travel from y 152 puts the marker at y 148.
    QTest::newRow("held crossover snaps to 148")
        << QPoint(300, 152) << QPointF(8, 8) << QPoint(8, 8) << true << QPoint(300, 148);
    // While held, a travel of 292 from x 1000 is still clamped sideways to 1096.
    QTest::newRow("held crossover still limited sideways")
        << QPoint(1000, 148) << QPointF(8, 8) << QPoint(300, 8) << true << QPoint(1096, 148);
}

void TestDragPushButton::drag()
{
    QFETCH(QPoint, start);
    QFETCH(QPointF, pressAt);
    QFETCH(QPoint, moveAt);
    QFETCH(bool, held);
    QFETCH(QPoint, end);

    // The marker calls this query to learn whether its top is held; the row's flag is captured by
    // value.
    marker->setTopHeld([held] { return held; });
    marker->move(start);
    press(pressAt);
    moveTo(moveAt);
    QCOMPARE(marker->pos(), end);
}

void TestDragPushButton::pressEmitsMoveDoesNot()
{
    QSignalSpy spy(marker, &DragPushButton::Mark_Point_UpdateEvent);
    marker->move(300, 144);
    press(QPointF(3, 3));
    QCOMPARE(spy.count(), 1);
    // A press emits once, with both arguments equal to 1.
    QCOMPARE(spy.at(0), (QList<QVariant>{1, 1}));

    moveTo(QPoint(9, 9));
    // The following drag move must add no further emission.
    QCOMPARE(spy.count(), 1);
}

void TestDragPushButton::neverShowsPressedNorClicks()
{
    QSignalSpy clicked(marker, &QAbstractButton::clicked);
    marker->move(300, 144);
    press(QPointF(3, 3));
    // A press does not leave the button down. Space, which clicks a focused QPushButton, must emit
    // no clicked here.
    QVERIFY(!marker->isDown());

    QTest::keyClick(marker, Qt::Key_Space);
    QCOMPARE(clicked.count(), 0);
}

void TestDragPushButton::keys_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("end");

    // Keys stop only at the parent's edges (1260 x 686), not at the curve area.
    QTest::newRow("left") << QPoint(300, 144) << int(Qt::Key_Left) << QPoint(296, 144);
    // Each arrow key moves the marker 4 pixels; from x 4, Left reaches the edge at 0.
    QTest::newRow("left to the edge") << QPoint(4, 144) << int(Qt::Key_Left) << QPoint(0, 144);
    // From x 3 a step would reach -1, so the marker does not move at all rather than stopping at
    // 0.
    QTest::newRow("left blocked") << QPoint(3, 144) << int(Qt::Key_Left) << QPoint(3, 144);
    QTest::newRow("right") << QPoint(300, 144) << int(Qt::Key_Right) << QPoint(304, 144);
    // The right limit is 1260 - 11 = 1249. From 1245 a step reaches it exactly; from 1246 a step
    // would pass it, so nothing moves.
    QTest::newRow("right to the edge") << QPoint(1245, 144) << int(Qt::Key_Right) << QPoint(1249, 144);
    QTest::newRow("right blocked") << QPoint(1246, 144) << int(Qt::Key_Right) << QPoint(1246, 144);
    QTest::newRow("up beyond the curve") << QPoint(300, 50) << int(Qt::Key_Up) << QPoint(300, 46);
    QTest::newRow("up blocked") << QPoint(300, 3) << int(Qt::Key_Up) << QPoint(300, 3);
    QTest::newRow("down beyond the curve") << QPoint(300, 238) << int(Qt::Key_Down) << QPoint(300, 242);
    // The bottom limit is 686 - 11 = 675; from 672 a step would reach 676, so the marker stays
    // put.
    QTest::newRow("down to the edge") << QPoint(300, 671) << int(Qt::Key_Down) << QPoint(300, 675);
    QTest::newRow("down blocked") << QPoint(300, 672) << int(Qt::Key_Down) << QPoint(300, 672);
    // A key that is not an arrow leaves the position alone.
    QTest::newRow("other key") << QPoint(300, 144) << int(Qt::Key_A) << QPoint(300, 144);
}

void TestDragPushButton::keys()
{
    QFETCH(QPoint, start);
    QFETCH(int, key);
    QFETCH(QPoint, end);

    QSignalSpy spy(marker, &DragPushButton::Mark_Point_UpdateEvent);
    marker->move(start);
    QTest::keyPress(marker, Qt::Key(key));
    QCOMPARE(marker->pos(), end);
    // Every row, the blocked and other-key rows included, emits the update signal exactly once
    // with (1, 1).
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{1, 1}));
}

QTEST_MAIN(TestDragPushButton)
#include "tst_dragpushbutton.moc"
