/*
 * Tests the window's input-source buttons and the routing matrix dialog against the simulated
 * processor. Each case builds a fresh WindowFixture, drives real clicks, and then checks the
 * window's parameter image, the frames recorded as sent, whether the window's and device's images
 * agree, and widget styles or geometry. Offline and online runs share the same data rows: an
 * offline click must still change the image but send nothing. Dialog lifetime tests watch
 * SourceSet instances through QPointer and through the application's top-level widget list.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "dialogs/linkform.h"
#include "dialogs/sourceset.h"
#include "forms/sourcesetui.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {
// Builds the exact style sheet expected on an input button, keyed by its object name so the rule
// targets only that button. For example, inputLook("BT_INPUT_LOW", true) gives
// "QPushButton#BT_INPUT_LOW{background-color: rgb(204, 204, 204);color:black;border:1px groove
// gray;...}", and an unselected button gets the dark background with white text.
QString inputLook(const QString &name, bool selected)
{
    return QStringLiteral("QPushButton#%1{background-color: %2;border:1px groove gray;border-radius:6px;"
                          "padding:1px 4px;border-style: outset;}")
        .arg(name, selected ? QStringLiteral("rgb(204, 204, 204);color:black")
                            : QStringLiteral("rgb(72, 72, 73);color:white"));
}

// Expected frame for one matrix cell: three fixed leading bytes, then row, column and value as one
// byte each, so cellFrame(3, 5, 1) is six bytes ending 03 05 01. The length argument keeps the
// embedded zero byte, which would otherwise end the literal.
QByteArray cellFrame(int row, int col, int value)
{
    return QByteArray("\x05\x0c\x00", 3) + char(row) + char(col) + char(value);
}

SourceSet *openMatrix(WindowFixture &f)
{
    // A real click, so the window's own slot creates or reuses the dialog; the returned pointer is
    // whatever the window tracks afterwards and can be null.
    QTest::mouseClick(f.ui().BT_MATRIX, Qt::LeftButton);
    return f.window->matrixDialog();
}

// Every SourceSet window that exists, open or closed but not yet deleted.
int matrixDialogs()
{
    // Hidden dialogs still count, because a parentless widget stays in the top-level list until it
    // is deleted.
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<SourceSet *>(w) != nullptr;
    return n;
}
}  // namespace

// Input source buttons and the routing matrix dialog, with the simulated processor.
class TstRouting : public QObject {
    Q_OBJECT
private slots:
    void inputButtons_data();
    void inputButtons();
    void matrixCellClicks_data();
    void matrixCellClicks();
    void nonZeroCellShowsTickedAndUnticksToZero();
    void boxWithoutValidCellNameChangesNothing_data();
    void boxWithoutValidCellNameChangesNothing();
    void onlyOneMatrixDialogAtATime();
    void matrixDialogForm_data();
    void matrixDialogForm();
    void matrixDialogMovesByItsBackground();
    void closingTheWindowTakesTheDialogsAlong();
};

void TstRouting::inputButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("selected");  // the light button afterwards; empty: looks unchanged
    QTest::addColumn<QByteArray>("frame");  // empty: nothing sent

    // Rows whose source already matches expect no frame but still a restyle; the BT and COAX rows
    // expect the source and every style to stay untouched.
    QTest::newRow("HI already selected") << "BT_INPUT_HI" << 0 << 0 << "BT_INPUT_HI" << QByteArray();
    QTest::newRow("LOW") << "BT_INPUT_LOW" << 0 << 1 << "BT_INPUT_LOW" << hex("05 02 01");
    QTest::newRow("OPT") << "BT_INPUT_OPT" << 1 << 2 << "BT_INPUT_OPT" << hex("05 02 02");
    QTest::newRow("HI from OPT") << "BT_INPUT_HI" << 2 << 0 << "BT_INPUT_HI" << hex("05 02 00");
    QTest::newRow("OPT already selected") << "BT_INPUT_OPT" << 2 << 2 << "BT_INPUT_OPT" << QByteArray();
    QTest::newRow("BT does nothing") << "BT_INPUT_BT" << 1 << 1 << "" << QByteArray();
    QTest::newRow("COAX does nothing") << "BT_INPUT_COAX" << 2 << 2 << "" << QByteArray();
}

void TstRouting::inputButtons()
{
    QFETCH(QString, button);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, selected);
    QFETCH(QByteArray, frame);

    // Each row runs twice with a fresh fixture, so frames and images from the offline pass cannot
    // leak into the online one.
    for (const bool online : {false, true}) {
        WindowFixture f;
        // Both images start from the same source, so the online pass begins with images that
        // agree.
        f.device.image().setInputSource(uint8_t(before));
        f.image().setInputSource(uint8_t(before));
        if (online)
            QVERIFY(f.goOnline());
        const QList<QPushButton *> inputs = {f.ui().BT_INPUT_HI, f.ui().BT_INPUT_LOW, f.ui().BT_INPUT_OPT,
                                             f.ui().BT_INPUT_BT, f.ui().BT_INPUT_COAX};
        // Someone else's look on every button shows which ones the click restyles.
        for (QPushButton *b : inputs)
            b->setStyleSheet(QStringLiteral("QPushButton{}"));
        // The button comes from the row's object name, so one body covers every button.
        QPushButton *clicked = f.window->findChild<QPushButton *>(button);
        QVERIFY(clicked);
        clicked->click();

        QCOMPARE(int(f.image().inputSource()), after);
        // A frame is expected only when online and only when the row lists one.
        QCOMPARE(f.sent(), online && !frame.isEmpty() ? QByteArrayList{frame} : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
        for (QPushButton *b : inputs) {
            // With an empty "selected", all five buttons must keep the placeholder sheet.
            // Otherwise all five are restyled, and only the clicked one gets the light look.
            const QString expected =
                selected.isEmpty() ? QStringLiteral("QPushButton{}") : inputLook(b->objectName(), b == clicked);
            QCOMPARE(b->styleSheet(), expected);
        }
    }
}

void TstRouting::matrixCellClicks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    // Row names follow the cell naming: row + 1, then column + 1 padded to two digits, so row 3,
    // column 5 is "checkBox_406".
    QTest::newRow("checkBox_406") << 3 << 5;
    QTest::newRow("checkBox_101") << 0 << 0;
    QTest::newRow("checkBox_203") << 1 << 2;
}

// Each click changes one cell and sends that cell: on, then off again.
void TstRouting::matrixCellClicks()
{
    QFETCH(int, row);
    QFETCH(int, col);
    for (const bool online : {false, true}) {
        WindowFixture f;
        if (online)
            QVERIFY(f.goOnline());
        SourceSet *dialog = openMatrix(f);
        QVERIFY(dialog && dialog->isVisible());
        QCheckBox *box = dialog->form().cell[row][col];
        // Confirms that the cell array and the object names line up for this cell.
        QCOMPARE(box->objectName(), QStringLiteral("checkBox_%1%2").arg(row + 1).arg(col + 1, 2, 10, QLatin1Char('0')));
        QVERIFY(!box->isChecked());

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(int(f.image().matrix(row, col)), 1);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(int(f.image().matrix(row, col)), 0);

        // Both frames are sent, in click order: on first, then off.
        QCOMPARE(f.sent(),
                 online ? (QByteArrayList{cellFrame(row, col, 1), cellFrame(row, col, 0)}) : QByteArrayList{});
        if (online)
            QVERIFY(f.imagesAgree());
        // After on and then off, the whole matrix is zero again, which shows that no other cell
        // changed.
        for (int r = 0; r < kMatrixRows; ++r)
            for (int c = 0; c < kChannels; ++c)
                QCOMPARE(int(f.image().matrix(r, c)), 0);
    }
}

// The device holds 2 at cell (2, 4). The dialog ticks any non-zero cell, and one click clears it
// straight to 0 with a single frame.
void TstRouting::nonZeroCellShowsTickedAndUnticksToZero()
{
    WindowFixture f;
    // Set on the device before connecting, so the window learns these values only by reading the
    // processor.
    f.device.image().setMatrix(2, 4, 2);
    f.device.image().setMatrix(0, 1, 1);
    QVERIFY(f.goOnline());
    SourceSet *dialog = openMatrix(f);
    QVERIFY(dialog);
    for (int r = 0; r < kMatrixRows; ++r)
        for (int c = 0; c < kChannels; ++c)
            QCOMPARE(dialog->form().cell[r][c]->isChecked(), (r == 2 && c == 4) || (r == 0 && c == 1));

    QTest::mouseClick(dialog->form().cell[2][4], Qt::LeftButton);
    QCOMPARE(int(f.image().matrix(2, 4)), 0);
    QCOMPARE(f.sent(), QByteArrayList{cellFrame(2, 4, 0)});
    QVERIFY(f.imagesAgree());
}

void TstRouting::boxWithoutValidCellNameChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    // Each name breaks the pattern: a row outside 1 to 4, an output outside 1 to 6, too many
    // digits, or no number at all.
    QTest::newRow("row 5") << "checkBox_501";
    QTest::newRow("row 0") << "checkBox_006";
    QTest::newRow("output 7") << "checkBox_407";
    QTest::newRow("output 0") << "checkBox_100";
    QTest::newRow("four digits") << "checkBox_1203";
    QTest::newRow("no number") << "checkBox";
}

void TstRouting::boxWithoutValidCellNameChangesNothing()
{
    QFETCH(QString, name);
    WindowFixture f;
    QVERIFY(f.goOnline());
    SourceSet *dialog = openMatrix(f);
    // Renaming a real cell keeps the same click handler but gives it an unusable name. The image
    // must stay equal and nothing may be sent.
    QCheckBox *box = dialog->form().cell[1][1];
    box->setObjectName(name);
    const ParameterImage before = f.image();
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());
}

// A second press neither raises nor replaces the open dialog; after closing, the
// next press builds a new one from the matrix as it is then.
void TstRouting::onlyOneMatrixDialogAtATime()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    // QPointer clears itself when the dialog is deleted, which lets the later checks observe the
    // deletion.
    QPointer<SourceSet> first = openMatrix(f);
    QVERIFY(first);
    QTest::mouseClick(f.ui().BT_MATRIX, Qt::LeftButton);
    QCOMPARE(f.window->matrixDialog(), first.data());
    QCOMPARE(matrixDialogs(), 1);
    QVERIFY(f.sent().isEmpty());

    // This click sets cell (0, 3) to 1 and is the only frame the test expects in the end.
    QTest::mouseClick(first->form().cell[0][3], Qt::LeftButton);
    QTest::mouseClick(first->form().BT_CLOSE, Qt::LeftButton);
    QVERIFY(!first->isVisible());
    QCOMPARE(f.window->matrixDialog(), nullptr);  // cleared on close, before the deletion
    // Deletion happens only once the event loop runs, so the check is retried until the pointer
    // clears.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(matrixDialogs(), 0);

    SourceSet *second = openMatrix(f);
    QVERIFY(second && second->isVisible());
    // The new dialog reads its ticks from the current image, so it shows the change made in the
    // first dialog.
    QVERIFY(second->form().cell[0][3]->isChecked());
    QCOMPARE(f.sent(), QByteArrayList{cellFrame(0, 3, 1)});
}

void TstRouting::matrixDialogForm_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("windowTitle");
    // Language 0 selects the Chinese texts and 1 the English ones; the window title expected for
    // English is the one given as it stands.
    QTest::newRow("Chinese") << 0 << "输入分配"
                             << "输入分配";
    QTest::newRow("English") << 1 << "MatrixSet"
                             << "MaxtrixSet";
}

void TstRouting::matrixDialogForm()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, windowTitle);
    WindowFixture f;
    Language = language;
    SourceSet *dialog = openMatrix(f);
    // The global is flipped only after the dialog is built, so the checks below see the texts
    // chosen at creation.
    Language = 1 - language;  // a later switch leaves the open dialog as it is
    QVERIFY(dialog);
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->size(), QSize(697, 268));
    const Ui::SourceSet &ui = dialog->form();
    QCOMPARE(ui.lineEdit->text(), title);
    QCOMPARE(dialog->windowTitle(), windowTitle);
    QCOMPARE(ui.lineEdit->geometry(), QRect(270, 6, 165, 20));
    QCOMPARE(ui.BT_CLOSE->geometry(), QRect(664, 6, 27, 27));
    QVERIFY(ui.BT_CLOSE->text().isEmpty());

    // Header object names are not in channel order, but their texts read CH1 to CH6 by index.
    const QStringList headers = {"BT_CH11", "BT_CH4", "BT_CH2", "BT_CH6", "BT_CH3", "BT_CH10"};
    const int columnX[] = {72, 160, 266, 368, 468, 566};
    const int cellX[] = {100, 188, 294, 396, 496, 594};
    const int rowY[] = {76, 121, 170, 222};
    for (int c = 0; c < kChannels; ++c) {
        QCOMPARE(ui.columnHeader[c]->objectName(), headers[c]);
        QCOMPARE(ui.columnHeader[c]->text(), QStringLiteral("CH%1").arg(c + 1));
        QCOMPARE(ui.columnHeader[c]->geometry(), QRect(columnX[c], 36, 75, 26));
    }
    for (int r = 0; r < kMatrixRows; ++r) {
        QCOMPARE(ui.rowHeader[r]->text(), QStringLiteral("IN%1").arg(r + 1));
        QCOMPARE(ui.rowHeader[r]->geometry(), QRect(34, rowY[r], 35, 16));
        // Rule names start at progressBar_3 for row 0.
        QCOMPARE(ui.rule[r]->objectName(), QStringLiteral("progressBar_%1").arg(r + 3));
        QCOMPARE(ui.rule[r]->x(), 68);
        QCOMPARE(ui.rule[r]->size(), QSize(625, 2));
        for (int c = 0; c < kChannels; ++c) {
            QCheckBox *box = ui.cell[r][c];
            // The lookup by name must return the same box held in the array, so both ways of
            // reaching a cell agree.
            QCOMPARE(dialog->findChild<QCheckBox *>(
                         QStringLiteral("checkBox_%1%2").arg(r + 1).arg(c + 1, 2, 10, QLatin1Char('0'))),
                     box);
            QCOMPARE(box->geometry(), QRect(cellX[c], rowY[r], 15, 15));
            QVERIFY(box->text().isEmpty());
            QVERIFY(box->styleSheet().contains(QLatin1String(":/PNG/checkbox-checked.png")));
            QVERIFY(box->styleSheet().contains(QLatin1String(":/PNG/checkbox-unchecked.png")));
        }
    }
    // The global is reset so that later tests start in Chinese.
    Language = 0;
}

void TstRouting::matrixDialogMovesByItsBackground()
{
    WindowFixture f;
    SourceSet *dialog = openMatrix(f);
    dialog->move(100, 100);
    const QPoint grip(20, 150);  // left of the row headers, on the background
    QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, grip);
    // The event is built by hand so that the held left button can be set explicitly. The global
    // point lies 40, 25 beyond the grip, so the dialog should move from 100, 100 to 140, 125.
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(40, 25), dialog->mapToGlobal(grip) + QPoint(40, 25), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &move);
    QCOMPARE(dialog->pos(), QPoint(140, 125));
    // No button is held here, so even a 60, 60 offset must leave the position unchanged.
    QMouseEvent hover(QEvent::MouseMove, grip, dialog->mapToGlobal(grip) + QPoint(60, 60), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dialog, &hover);
    QCOMPARE(dialog->pos(), QPoint(140, 125));  // without the button held it stays
}

// The dialogs have no parent, but they live no longer than the window whose image they edit.
void TstRouting::closingTheWindowTakesTheDialogsAlong()
{
    // These pointers live outside the block so they outlast the fixture and its window.
    QPointer<SourceSet> matrix;
    QPointer<LinkForm> link;
    {
        WindowFixture f;
        matrix = openMatrix(f);
        // Opens the link dialog as well, so the test covers both kinds of dialog the window owns.
        QTest::mouseClick(f.ui().BT_LINK, Qt::LeftButton);
        link = f.window->linkDialog();
        QVERIFY(matrix && link);
    }
    // Both dialogs must already be gone when the fixture's scope ends, with no extra event
    // processing.
    QVERIFY(matrix.isNull());
    QVERIFY(link.isNull());
}

// Creates the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(TstRouting)
#include "tst_routing.moc"
