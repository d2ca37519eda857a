/*
 * Drives the scene manager dialog of the main window against a simulated processor and checks what
 * it shows, sends and stores. Each test builds a SceneFixture, usually brings the link online with
 * goOnline(), opens the dialog through the menu entry, ticks a row and presses Save, Call or
 * Delete. It then compares the notices and questions recorded in seam, the frames in sent(), the
 * window's scene table and the device's stored scenes. Save sends a two-byte command, the
 * one-based scene number and the 16 name bytes; Call and Delete send only the command and the
 * number, and Call arms a reconnection countdown that reads the whole image back. The layout tests
 * share one dialog opened in initTestCase and only read it.
 */
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include "scenes/core/scenename.h"
#include "scenes/sencemanage.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// Which of the three dialog buttons a data row presses; press() and actionRows() map it to
// BT_SAVE, BT_CALL or BT_DEL.
enum class Action { Save, Call, Delete };

// Copies all kSceneNameSize bytes of a slot, including the zeros after the name, so two slots
// compare equal only when every byte matches and not just the text up to the first zero.
QByteArray slotBytes(const SceneTable::Name &slot)
{
    return QByteArray(reinterpret_cast<const char *>(slot.data()), kSceneNameSize);
}

// One copy of text per scene, kSceneCount entries, used as the expected mark column when every row
// shows the same state.
QStringList repeated(const QString &text)
{
    QStringList out;
    for (int i = 0; i < kSceneCount; ++i)
        out << text;
    return out;
}

// Pads with zero bytes up to the slot size; leftJustified leaves a longer name uncut.
QByteArray padded(const QByteArray &name)
{
    return name.leftJustified(kSceneNameSize, '\0');
}

// The window online with the simulated processor, which holds scene 2 "Rock" and
// scene 7 under a name that fills its whole slot.
struct SceneFixture : WindowFixture {
    // A copy of the current image with setChVol(3, 455) applied, stored as scene 2; the recall
    // test compares the window's image with it to see that scene 2 was loaded.
    ParameterImage rock;

    // The scenes are set on the device before any test goes online, so the read-back in goOnline()
    // fills the window's table with them. Scene 7's name uses all 16 bytes with no zero, which
    // checks that reading one slot does not run into the next.
    SceneFixture()
    {
        rock = device.image();
        rock.setChVol(3, 455);
        device.setScene(2, "Rock", rock);
        device.setScene(7, "ABCDEFGHIJKLMNOP", device.image());
    }

    // Opens the scene manager from its menu entry.
    SenceManage *open()
    {
        // The first scene entry of the menu; sceneManager() then returns the dialog, or nullptr
        // when opening was refused, as openingNeedsTheProcessor expects while offline.
        window->sceneEntry[0]->trigger();
        return window->sceneManager();
    }
    // Reaches the form through sceneManager(), so it may only be called while the dialog exists.
    SenceManageForm &dialogForm() { return window->sceneManager()->form(); }

    // Clicks the button that the Action stands for; without a ticked row the press stops at the
    // select-a-scene notice.
    void press(Action action)
    {
        SenceManageForm &ui = dialogForm();
        (action == Action::Save ? ui.BT_SAVE : action == Action::Call ? ui.BT_CALL : ui.BT_DEL)->click();
    }

    // Unplugs the processor and lets the link notice, as it would while the user looks elsewhere.
    bool unplug()
    {
        // Ticks up to 2000 times until the link notices the loss, then clears the notices raised
        // meanwhile so a test sees only the ones that follow. Returns false if the link is still
        // online after that.
        device.setPresent(false);
        for (int i = 0; i < 2000 && link().online(); ++i)
            tick();
        seam.notices.clear();
        return !link().online();
    }

    // A forced reconnection and the whole read-back, scene names included.
    bool readBackAgain()
    {
        // The forced connect starts the read-back on the next tick; readingImage() confirms that
        // it began and goOnline() runs it to the end.
        link().TryConnect(true);
        tick();
        return link().readingImage() && goOnline();
    }

    bool tableIs(const SceneTable &expected)
    {
        // Equal only when every name slot and every valid flag match.
        return window->scenes().names == expected.names && window->scenes().valid == expected.valid;
    }

    QStringList marks()
    {
        // The state column, row by row, read from the mark labels of the open dialog.
        QStringList out;
        for (QLabel *mark : dialogForm().mark)
            out << mark->text();
        return out;
    }

    int visibleManagers() const
    {
        // Counts visible top-level scene manager windows. The dialog has no parent, so it appears
        // among the top-level widgets; the dialog hidden in initTestCase is not counted.
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<SenceManage *>(w) && w->isVisible();
        return n;
    }
};

}  // namespace

// Lets QTest carry Action in a data column; it must come after the enum and before any
// QTest::addColumn<Action>.
Q_DECLARE_METATYPE(Action)

namespace {
// One row per button, named as the English interface names it.
void actionRows(std::initializer_list<Action> actions)
{
    // Adds one column and then one row per action given, so nothingTicked covers three buttons and
    // the empty-scene test only two.
    QTest::addColumn<Action>("action");
    for (Action a : actions)
        QTest::newRow(a == Action::Save ? "save" : a == Action::Call ? "load" : "delete") << a;
}
}  // namespace

// QtTest calls initTestCase before the other slots wherever it is declared; the remaining slots
// run in declaration order.
class TstSceneManager : public QObject {
    Q_OBJECT
private slots:
    void openingNeedsTheProcessor();
    void opensOnce_data();
    void opensOnce();
    void destroyedDialogIsForgotten();
    void initTestCase();
    void dialogWindow();
    void form_data();
    void form();
    void textsByLanguage_data();
    void textsByLanguage();
    void oneRowTicked();
    void nothingTicked_data();
    void nothingTicked();
    void save_data();
    void save();
    void recallSendsAfterTheMessageAndReadsBack();
    void emptySceneIsNotRecalledOrDeleted_data();
    void emptySceneIsNotRecalledOrDeleted();
    void deleteKeepsTheName();
    void deleteNotConfirmed();
    void offlineChangesNothing_data();
    void offlineChangesNothing();
    void lostWhileTheRecallMessageIsShown();
    void savingDuringTheReadBackIsRefused();
    void refusedDuringTheReadBackSaysWhy_data();
    void refusedDuringTheReadBackSaysWhy();
    void namesReadAsWrittenAndEntryTakesOnlyWhatTheProcessorHolds();
    void draggedByItsBackground();

private:
    // One open dialog for the form checks, which only look.
    std::unique_ptr<SceneFixture> shown;
};

void TstSceneManager::initTestCase()
{
    // Brings one fixture online and opens its dialog for dialogWindow and form, which only read
    // it; the fixture lives as long as the test object.
    shown = std::make_unique<SceneFixture>();
    QVERIFY(shown->goOnline());
    QVERIFY(shown->open());
    shown->window->sceneManager()->hide();  // out of the way of the tests that count open dialogs
}

// Without goOnline() the link is offline, so no dialog is made and only the connect-first notice
// is recorded.
void TstSceneManager::openingNeedsTheProcessor()
{
    SceneFixture f;
    QVERIFY(!f.link().online());
    QCOMPARE(f.open(), nullptr);
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("请先联机！")});
    QCOMPARE(f.visibleManagers(), 0);
}

// The two ways to close the dialog: the bottom BT_EXIT button and the title-bar BT_CLOSE button.
void TstSceneManager::opensOnce_data()
{
    QTest::addColumn<bool>("byCloseButton");
    QTest::newRow("BT_EXIT") << false;
    QTest::newRow("BT_CLOSE") << true;
}

void TstSceneManager::opensOnce()
{
    QFETCH(bool, byCloseButton);
    SceneFixture f;
    QVERIFY(f.goOnline());
    // A QPointer, so the test can see the dialog object become null once it is deleted.
    QPointer<SenceManage> first = f.open();
    QVERIFY(first && first->isVisible());
    QVERIFY(first->parent() == nullptr);
    // A second opening while the dialog is shown returns the same object instead of making a new
    // window.
    QCOMPARE(f.open(), first.data());
    QCOMPARE(f.visibleManagers(), 1);

    (byCloseButton ? first->form().BT_CLOSE : first->form().BT_EXIT)->click();
    // Closing clears the window's pointer at once; the object itself goes only when the deferred
    // deletions run below.
    QCOMPARE(f.window->sceneManager(), nullptr);
    QCOMPARE(f.visibleManagers(), 0);
    // Runs the pending deferred deletions so that the closed dialog is destroyed before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());  // closing ends the dialog object

    // The next opening is built afresh from the scene table as it is now.
    storeSceneName(f.window->scenes().names[0], QStringLiteral("Jazz"));
    SenceManage *second = f.open();
    QVERIFY(second);
    QCOMPARE(second->form().name[0]->text(), QStringLiteral("Jazz"));
    QCOMPARE(f.visibleManagers(), 1);
    // Neither opening raised a notice, since the link stayed online throughout.
    QVERIFY(f.seam.notices.isEmpty());
}

void TstSceneManager::destroyedDialogIsForgotten()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    // Deleting the dialog directly, not through its buttons, must also clear the window's pointer;
    // otherwise open() would hand back the destroyed object instead of building a new one.
    delete f.open();
    QCOMPARE(f.window->sceneManager(), nullptr);
    QVERIFY(f.open());
}

// Checks the shared dialog as a window: a fixed 563 by 311 size, since its minimum and maximum
// agree, no window frame, and a background image that must exist in the resources.
void TstSceneManager::dialogWindow()
{
    SenceManage *d = shown->window->sceneManager();
    QCOMPARE(d->objectName(), QStringLiteral("SenceManage"));
    QCOMPARE(d->size(), QSize(563, 311));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->windowTitle(), QStringLiteral("场景管理"));
    QCOMPARE(d->styleSheet(), QStringLiteral("#SenceManage{background-image: url(:/PNG/SenceManage.png);"
                                             "border: 2px solid rgb(192, 192, 192);}"));
    QVERIFY(!QPixmap(QStringLiteral(":/PNG/SenceManage.png")).isNull());
    QCOMPARE(d->form().frame->frameShape(), QFrame::StyledPanel);
    QCOMPARE(d->form().frame->frameShadow(), QFrame::Raised);
    QCOMPARE(
        d->form().BT_CLOSE->styleSheet(),
        QStringLiteral("QPushButton#BT_CLOSE{border-image: url(:/PNG/MainClose.png);background-color: transparent;}"));
    QCOMPARE(d->form().BT_CLOSE->iconSize(), QSize(27, 27));
}

void TstSceneManager::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("parentName");

    const QString dialog = QStringLiteral("SenceManage");
    QTest::newRow("BT_CLOSE") << "BT_CLOSE" << QRect(532, 2, 27, 27) << dialog;
    QTest::newRow("label") << "label" << QRect(-8, 10, 135, 16) << dialog;
    QTest::newRow("frame") << "frame" << QRect(82, 56, 28, 203) << dialog;
    // Top edges of the nine rows, each array in row order; the steps between rows vary from 21 to
    // 25 pixels, so the values are listed rather than computed.
    const int positionY[] = {4, 26, 49, 73, 94, 119, 142, 164, 188};
    const int checkY[] = {60, 83, 106, 128, 151, 174, 197, 220, 244};
    const int nameY[] = {58, 82, 104, 128, 150, 174, 198, 220, 244};
    const int markY[] = {59, 82, 105, 128, 150, 174, 196, 219, 243};
    // Row r adds label_(r+1) inside frame plus the check box, name field and mark label on the
    // dialog; for example, row 1 uses label_2, Check_S_1, Edit_Sence_Name_1 and Label_Mark_1.
    for (int r = 1; r <= 9; ++r) {
        const QString position = QStringLiteral("label_%1").arg(r + 1);
        const QString check = QStringLiteral("Check_S_%1").arg(r);
        const QString name = QStringLiteral("Edit_Sence_Name_%1").arg(r);
        const QString mark = QStringLiteral("Label_Mark_%1").arg(r);
        QTest::newRow(qPrintable(position)) << position << QRect(16, positionY[r - 1], 16, 16) << "frame";
        QTest::newRow(qPrintable(check)) << check << QRect(22, checkY[r - 1], 19, 16) << dialog;
        QTest::newRow(qPrintable(name)) << name << QRect(222, nameY[r - 1], 159, 16) << dialog;
        QTest::newRow(qPrintable(mark)) << mark << QRect(475, markY[r - 1], 75, 16) << dialog;
    }
    // The four bottom buttons share y 272 and height 33; BT_SAVE_2 to BT_SAVE_5 sit in one row at
    // y 38 above the columns.
    QTest::newRow("BT_SAVE") << "BT_SAVE" << QRect(58, 272, 75, 33) << dialog;
    QTest::newRow("BT_CALL") << "BT_CALL" << QRect(170, 272, 75, 33) << dialog;
    QTest::newRow("BT_DEL") << "BT_DEL" << QRect(284, 272, 75, 33) << dialog;
    QTest::newRow("BT_EXIT") << "BT_EXIT" << QRect(408, 272, 81, 33) << dialog;
    QTest::newRow("BT_SAVE_2") << "BT_SAVE_2" << QRect(6, 38, 55, 17) << dialog;
    QTest::newRow("BT_SAVE_3") << "BT_SAVE_3" << QRect(82, 38, 69, 17) << dialog;
    QTest::newRow("BT_SAVE_4") << "BT_SAVE_4" << QRect(264, 38, 115, 17) << dialog;
    QTest::newRow("BT_SAVE_5") << "BT_SAVE_5" << QRect(476, 38, 69, 17) << dialog;
}

void TstSceneManager::form()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, parentName);
    // Looks the widget up by object name in the shared dialog, so a renamed widget fails here
    // before its geometry is compared.
    auto *w = shown->window->sceneManager()->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    // No push button takes focus. Every button except BT_CLOSE uses one style sheet that differs
    // only in the object name and the border width; BT_CLOSE's sheet is checked in dialogWindow.
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        if (name != QLatin1String("BT_CLOSE")) {
            // BT_SAVE_2 to BT_SAVE_5 get border:0px and the other buttons border:1px; for BT_SAVE
            // the sheet therefore reads QPushButton#BT_SAVE{...border:1px groove gray;...}.
            const QString border = name.startsWith(QLatin1String("BT_SAVE_")) ? "border:0px" : "border:1px";
            QCOMPARE(button->styleSheet(),
                     QStringLiteral("QPushButton#%1{background-color: rgb(72, 72, 73);color:white;%2 groove gray;"
                                    "border-radius:6px;padding:1px 4px;border-style: outset;}")
                         .arg(name, border));
        }
    }
    // Name fields accept at most 16 characters, matching the 16-byte slot. Their text is centred,
    // and they take focus only by click.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(edit->maxLength(), 16);
        QCOMPARE(edit->alignment(), Qt::AlignCenter);
        QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
    }
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        QVERIFY(check->text().isEmpty());
        QCOMPARE(check->focusPolicy(), Qt::NoFocus);
    }
    // Position labels show one less than the number in their name: label_10 gives mid(6) = "10",
    // so its text must be "9".
    if (name.startsWith(QLatin1String("label_")))
        QCOMPARE(qobject_cast<QLabel *>(w)->text(), QString::number(name.mid(6).toInt() - 1));
}

void TstSceneManager::textsByLanguage_data()
{
    // language is written to the global Language before the dialog opens: 0 gives the Chinese
    // texts and 1 the English ones.
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("empty");
    QTest::newRow("Chinese") << 0 << QStringList{"保存", "调用", "删除", "退出"} << "加载/保存场景"
                             << "非空"
                             << "空";
    QTest::newRow("English") << 1 << QStringList{"Save", "Load", "Delete", "Exit"} << "Load/Save"
                             << "Mark"
                             << "UnMark";
}

void TstSceneManager::textsByLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, buttons);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    QFETCH(QString, empty);
    SceneFixture f;
    QVERIFY(f.goOnline());
    // Set before open(), so the dialog is built in this language.
    Language = language;
    SenceManageForm &ui = f.open()->form();

    QCOMPARE(ui.label->text(), caption);
    QCOMPARE((QStringList{ui.BT_SAVE->text(), ui.BT_CALL->text(), ui.BT_DEL->text(), ui.BT_EXIT->text()}), buttons);
    // The four column headings hold the same English text in both languages and are visible only
    // when language is not 0.
    const QStringList headings = {"Selete", "Position", "Name", "State"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(ui.heading[i]->text(), headings[i]);
        QCOMPARE(ui.heading[i]->isVisible(), language != 0);
    }
    // Names as the read-back left them: a full 16-byte name is read from its own slot only.
    const QStringList names = {"Mode1", "Rock", "Mode3", "Mode4", "Mode5", "Mode6", "ABCDEFGHIJKLMNOP",
                               "Mode8", "Mode9"};
    QStringList shown;
    for (QLineEdit *name : ui.name)
        shown << name->text();
    QCOMPARE(shown, names);
    // Rows 2 and 7, at indexes 1 and 6, hold the fixture's stored scenes, and every other row
    // shows the empty mark.
    QStringList marks = repeated(empty);
    marks[1] = marks[6] = stored;
    QCOMPARE(f.marks(), marks);
}

// Ticking a second box unticks the first, so at most one row is ticked at a time; ticking by
// itself sends nothing.
void TstSceneManager::oneRowTicked()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    SenceManageForm &ui = f.open()->form();
    // The one-based numbers of the ticked rows.
    const auto ticked = [&ui] {
        QList<int> rows;
        for (int i = 0; i < 9; ++i)
            if (ui.check[i]->isChecked())
                rows << i + 1;
        return rows;
    };
    QTest::mouseClick(ui.check[2], Qt::LeftButton);
    QCOMPARE(ticked(), QList<int>{3});
    QTest::mouseClick(ui.check[4], Qt::LeftButton);
    QCOMPARE(ticked(), QList<int>{5});
    QTest::mouseClick(ui.check[4], Qt::LeftButton);  // unticking touches nothing else
    QCOMPARE(ticked(), QList<int>{});
    QVERIFY(f.sent().isEmpty());
}

void TstSceneManager::nothingTicked_data()
{
    actionRows({Action::Save, Action::Call, Action::Delete});
}

void TstSceneManager::nothingTicked()
{
    QFETCH(Action, action);
    SceneFixture f;
    QVERIFY(f.goOnline());
    // English, so the notice compared below is the English text.
    Language = 1;
    f.open();
    const SceneTable before = f.window->scenes();
    const QStringList marks = f.marks();
    f.press(action);
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("Select Sence!")});
    QVERIFY(f.seam.questions.isEmpty());
    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.tableIs(before));
    QCOMPARE(f.marks(), marks);
    // A zero countdown shows that no reconnection was armed.
    QCOMPARE(f.link().reconnectCountdown(), uint16_t(0));
}

void TstSceneManager::save_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("slot");  // empty: refused

    // Rows with a non-empty slot give the 16 bytes expected afterwards. The save writes the name,
    // then one zero byte, and leaves the later bytes alone: "AB" over "Mode5" gives A, B, zero,
    // then "e5" left from the old name, then zero padding. Over row 7's full name it keeps
    // DEFGHIJKLMNOP.
    QTest::newRow("16 characters, no zero") << 4 << "ABCDEFGHIJKLMNOP" << QByteArray("ABCDEFGHIJKLMNOP");
    QTest::newRow("AB over Mode5") << 5 << "AB" << padded(QByteArray("AB\0e5", 5));
    QTest::newRow("AB over a full name") << 7 << "AB" << QByteArray("AB\0DEFGHIJKLMNOP", 16);
    QTest::newRow("underscore") << 1 << "_low" << padded("_low");
    QTest::newRow("grave accent") << 9 << "`night" << padded("`night");
    // Names are written as Latin-1: ë becomes the single byte 0xEB, and each Chinese character,
    // which Latin-1 cannot hold, becomes '?'.
    QTest::newRow("Latin-1 and beyond") << 3 << QStringLiteral("Zoë 低音") << padded("Zo\xEB ??");
    // Refused rows start with a digit, a space or a Chinese character, or have no name at all; the
    // rows above accept underscore and grave accent as first characters.
    QTest::newRow("digit") << 4 << "4door" << QByteArray();
    QTest::newRow("space") << 4 << " Rock" << QByteArray();
    QTest::newRow("Chinese") << 4 << QStringLiteral("低音") << QByteArray();
    QTest::newRow("empty") << 4 << "" << QByteArray();
}

void TstSceneManager::save()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QByteArray, slot);
    // An empty slot marks a row the dialog must refuse; i is the zero-based index into both the
    // table and the form.
    const bool accepted = !slot.isEmpty();
    const int i = row - 1;
    SceneFixture f;
    QVERIFY(f.goOnline());
    SenceManageForm &ui = f.open()->form();
    SceneTable &scenes = f.window->scenes();
    const SceneTable before = scenes;
    const QStringList marksBefore = f.marks();

    // The text is set and the row ticked before Save, which reads the field of the ticked row.
    ui.name[i]->setText(name);
    ui.check[i]->click();
    ui.BT_SAVE->click();

    // A refused name leaves everything as it was: one format notice, nothing sent, and the table
    // and marks unchanged.
    if (!accepted) {
        QCOMPARE(f.seam.notices, QStringList{QStringLiteral("场景名称格式不正确，要字母开头!")});
        QVERIFY(f.sent().isEmpty());
        QVERIFY(f.tableIs(before));
        QCOMPARE(f.marks(), marksBefore);
        return;
    }
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("场景保存成功!")});
    QCOMPARE(slotBytes(scenes.names[i]), slot);
    QVERIFY(scenes.valid[i]);
    // Only the saved row changes; every other slot and valid flag keeps its bytes.
    for (int other = 0; other < 9; ++other) {
        if (other != i) {
            QCOMPARE(slotBytes(scenes.names[other]), slotBytes(before.names[other]));
            QCOMPARE(scenes.valid[other], before.valid[other]);
        }
    }
    // One frame: 05 0e, then the row number as a single byte, then the 16 slot bytes; row 4 sends
    // 05 0e 04 followed by the slot.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0e") + char(row) + slot});
    QStringList marks = marksBefore;
    marks[i] = QStringLiteral("非空");
    QCOMPARE(f.marks(), marks);

    // The processor now holds the current settings under that name; a new read-back agrees.
    QCOMPARE(f.device.sceneName(row), slot);
    // The device stored the current image under the name: the first kImageSize bytes of the scene
    // equal the live image.
    QCOMPARE(f.device.sceneData(row).left(kImageSize),
             QByteArray(reinterpret_cast<const char *>(f.device.image().data()), kImageSize));
    // Clearing the table before a new read-back shows that the name and flag come from the
    // processor and not from what the dialog left behind.
    scenes.reset();
    QVERIFY(f.readBackAgain());
    QCOMPARE(slotBytes(scenes.names[i]), slot);
    QVERIFY(scenes.valid[i]);
}

// The recall frame must go out only after the message is shown: whileNoticeShown records what has
// been sent at that moment, and that record must be empty.
void TstSceneManager::recallSendsAfterTheMessageAndReadsBack()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    // The live image must differ from rock; otherwise loading scene 2 could not be told apart from
    // doing nothing.
    QVERIFY(f.image() != f.rock);
    SenceManage *d = f.open();
    QByteArrayList sentWhileShown;
    f.seam.whileNoticeShown = [&f, &sentWhileShown](const QString &) { sentWhileShown = f.sent(); };
    d->form().check[1]->click();
    d->form().BT_CALL->click();

    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("场景加载成功，请耐心等待参数更新!")});
    QVERIFY(sentWhileShown.isEmpty());
    // 05 0f, then scene number 2; the 100-tick countdown delays the forced reconnection.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0f 02")});
    QCOMPARE(f.link().reconnectCountdown(), uint16_t(100));

    // The reconnection, and with it the read-back, begins on the 100th tick.
    f.clearSent();
    // After 99 ticks the countdown is one short, so 06 16 has not been sent yet; the next tick
    // sends it as the last frame.
    f.tick(99);
    QVERIFY(!f.sent().contains(hex("06 16")));
    f.tick();
    QCOMPARE(f.sent().last(), hex("06 16"));
    QVERIFY(f.goOnline());
    // After the read-back the window holds scene 2's settings, and imagesAgree() confirms that
    // they match the device.
    QVERIFY(f.image() == f.rock);
    QVERIFY(f.imagesAgree());
    QCOMPARE(f.window->sceneManager(), d);  // the dialog stays open
    QVERIFY(d->isVisible());
}

void TstSceneManager::emptySceneIsNotRecalledOrDeleted_data()
{
    actionRows({Action::Call, Action::Delete});
}

void TstSceneManager::emptySceneIsNotRecalledOrDeleted()
{
    QFETCH(Action, action);
    SceneFixture f;
    QVERIFY(f.goOnline());
    Language = 1;
    // Row 3 holds no stored scene in the fixture, so Call and Delete must stop at the
    // invalid-scene notice without asking or sending.
    f.open()->form().check[2]->click();
    f.press(action);
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("Please select a avlid sence!")});
    QVERIFY(f.seam.questions.isEmpty());
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(f.link().reconnectCountdown(), uint16_t(0));
}

void TstSceneManager::deleteKeepsTheName()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    Language = 1;
    SenceManageForm &ui = f.open()->form();
    ui.check[1]->click();
    // No answer is queued in seam, yet the test expects the question to be asked and the delete to
    // go through.
    ui.BT_DEL->click();

    QCOMPARE(f.seam.questions, QStringList{QStringLiteral("Config Delect Sence")});
    QVERIFY(f.seam.notices.isEmpty());
    // 05 11, then scene number 2.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 11 02")});
    // Delete clears only the valid flag: the slot keeps "Rock" and the field still shows it, while
    // the mark turns to UnMark and the device no longer holds scene 2.
    QVERIFY(!f.window->scenes().valid[1]);
    QCOMPARE(slotBytes(f.window->scenes().names[1]), padded("Rock"));
    QCOMPARE(ui.name[1]->text(), QStringLiteral("Rock"));
    QStringList marks = repeated(QStringLiteral("UnMark"));
    marks[6] = QStringLiteral("Mark");
    QCOMPARE(f.marks(), marks);
    QVERIFY(!f.device.sceneStored(2));
}

void TstSceneManager::deleteNotConfirmed()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    SenceManageForm &ui = f.open()->form();
    // The queued false answers the confirmation with no, so nothing is sent and scene 2 stays
    // stored on both sides.
    f.seam.answers = {false};
    ui.check[1]->click();
    ui.BT_DEL->click();
    QCOMPARE(f.seam.questions, QStringList{QStringLiteral("请确认是否要删除当前场景")});
    QVERIFY(f.sent().isEmpty());
    QVERIFY(f.window->scenes().valid[1]);
    QCOMPARE(f.marks()[1], QStringLiteral("非空"));
    QVERIFY(f.device.sceneStored(2));
}

// The processor went away while the dialog was open: nothing can reach it, so
// nothing is claimed and the table stays as the processor has it.
void TstSceneManager::offlineChangesNothing_data()
{
    actionRows({Action::Save, Action::Call, Action::Delete});
}

void TstSceneManager::offlineChangesNothing()
{
    QFETCH(Action, action);
    SceneFixture f;
    QVERIFY(f.goOnline());
    Language = 1;
    SenceManageForm &ui = f.open()->form();
    // A new name and a ticked row give Save something to write, so only the offline state can stop
    // it.
    ui.name[1]->setText(QStringLiteral("Blues"));
    ui.check[1]->click();
    const SceneTable before = f.window->scenes();
    const QStringList marks = f.marks();
    // unplug() clears the notices from the loss and clearSent() drops earlier frames, so the
    // checks below see only the effects of the press.
    QVERIFY(f.unplug());
    f.clearSent();

    f.press(action);
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("Please connect machine！")});
    QVERIFY(f.seam.questions.isEmpty());
    QVERIFY(f.tableIs(before));
    QCOMPARE(f.marks(), marks);
    QCOMPARE(f.link().reconnectCountdown(), uint16_t(0));

    // Plugged in again, the processor still has the scene as it was.
    f.device.setPresent(true);
    // The table is cleared so that the checks reflect the processor's own slot 2 after a full
    // read-back; "Blues" was never written.
    f.window->scenes().reset();
    QVERIFY(f.readBackAgain());
    QCOMPARE(f.device.sceneName(2), padded("Rock"));
    QVERIFY(f.device.sceneStored(2));
    QVERIFY(f.window->scenes().valid[1]);
}

void TstSceneManager::lostWhileTheRecallMessageIsShown()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    SenceManageForm &ui = f.open()->form();
    bool lost = false;
    // Unplugs the processor from inside the recall message, after the message is shown and before
    // the recall frame would be sent.
    f.seam.whileNoticeShown = [&f, &lost](const QString &text) {
        if (text == QStringLiteral("场景加载成功，请耐心等待参数更新!"))
            lost = f.unplug();
    };
    ui.check[1]->click();
    ui.BT_CALL->click();
    QVERIFY(lost);
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("请先联机！")});  // unplug() cleared the first
    // The recall frame comes only after the message, and by then the link is offline, so nothing
    // is sent and no countdown is armed.
    QVERIFY(f.sent().isEmpty());
    QCOMPARE(f.link().reconnectCountdown(), uint16_t(0));
}

// While the image is read back the link drops set commands: a save then would be
// lost although the table and the message said otherwise.
void TstSceneManager::savingDuringTheReadBackIsRefused()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    SenceManageForm &ui = f.open()->form();
    ui.check[1]->click();
    ui.BT_CALL->click();
    // After 101 ticks the countdown of 100 has run out and the forced reconnection is reading the
    // image.
    f.tick(101);
    QVERIFY(f.link().readingImage());

    f.seam.notices.clear();
    f.clearSent();
    // Row 4 holds no stored scene, so a refused save leaves its valid flag false.
    ui.name[3]->setText(QStringLiteral("Late"));
    ui.check[3]->click();
    ui.BT_SAVE->click();
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("正在读取机器参数，请稍后再试！")});
    QVERIFY(!f.sent().contains(hex("05 0e 04") + padded("Late")));
    QVERIFY(!f.window->scenes().valid[3]);

    // Once the read-back ends, the same ticked row and name save normally, because the refusal
    // left the form untouched.
    QVERIFY(f.goOnline());
    f.seam.notices.clear();
    ui.BT_SAVE->click();
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("场景保存成功!")});
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0e 04") + padded("Late")});
}

void TstSceneManager::refusedDuringTheReadBackSaysWhy_data()
{
    // Each button in each language, six rows, each expecting the refusal text for its language.
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    const QString chinese = QStringLiteral("正在读取机器参数，请稍后再试！");
    const QString english = QStringLiteral("Reading the machine settings, please try again shortly!");
    QTest::newRow("save, Chinese") << Action::Save << 0 << chinese;
    QTest::newRow("load, Chinese") << Action::Call << 0 << chinese;
    QTest::newRow("delete, Chinese") << Action::Delete << 0 << chinese;
    QTest::newRow("save, English") << Action::Save << 1 << english;
    QTest::newRow("load, English") << Action::Call << 1 << english;
    QTest::newRow("delete, English") << Action::Delete << 1 << english;
}

// The processor is connected while its settings are read back: the refusal says so
// instead of asking to connect it.
void TstSceneManager::refusedDuringTheReadBackSaysWhy()
{
    QFETCH(Action, action);
    QFETCH(int, language);
    QFETCH(QString, text);
    SceneFixture f;
    QVERIFY(f.goOnline());
    Language = language;
    SenceManageForm &ui = f.open()->form();
    // A forced connect plus one tick starts the read-back while the processor stays present, as in
    // readBackAgain().
    f.link().TryConnect(true);
    f.tick();
    QVERIFY(f.link().readingImage());
    f.seam.notices.clear();
    f.clearSent();
    const SceneTable before = f.window->scenes();
    ui.check[1]->click();  // scene 2, stored
    f.press(action);
    // Language is global, so it goes back to 0 here; the notice was recorded at the press, so the
    // comparison is not affected.
    Language = 0;
    QCOMPARE(f.seam.notices, QStringList{text});
    QVERIFY(f.seam.questions.isEmpty());
    QVERIFY(f.tableIs(before));
    // The read-back still completes afterwards.
    QVERIFY(f.goOnline());
}

// A name is written as Latin-1 and read the same way, so "Café" shows as it was
// typed and a second save writes the same bytes; the field takes no character the
// processor could not hold.
void TstSceneManager::namesReadAsWrittenAndEntryTakesOnlyWhatTheProcessorHolds()
{
    SceneFixture f;
    // Scene 3's name holds the byte 0xE9, set on the device before the read-back; showing it as é
    // proves that names are read as Latin-1.
    f.device.setScene(3, QByteArray("Caf\xE9"), f.device.image());
    QVERIFY(f.goOnline());
    SenceManageForm &ui = f.open()->form();
    QCOMPARE(ui.name[2]->text(), QStringLiteral("Café"));

    ui.check[2]->click();
    ui.BT_SAVE->click();
    // Saving the unchanged name writes back the same single byte 0xE9.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0e 03") + padded("Caf\xE9")});
    QCOMPARE(f.device.sceneName(3), padded("Caf\xE9"));

    // Typed key by key, as the keyboard sends text; the Chinese and the euro sign are refused.
    QLineEdit *field = ui.name[4];
    field->clear();
    // Each character goes in as its own key event carrying that text; 低 and € are outside Latin-1
    // and are dropped, so the field keeps "Zoë ÿ".
    for (const QChar c : QStringLiteral("Zoë低€ ÿ")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
    QCOMPARE(field->text(), QStringLiteral("Zoë ÿ"));
    // A pasted text with one character the processor cannot hold is refused whole.
    field->clear();
    field->insert(QStringLiteral("Bass低"));
    QCOMPARE(field->text(), QString());
    // Inserted as one text whose characters are all Latin-1, so it is taken whole.
    field->insert(QStringLiteral("Zoë ÿ"));

    f.clearSent();
    f.seam.notices.clear();
    ui.check[4]->click();
    ui.BT_SAVE->click();
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("场景保存成功!")});
    // ë and ÿ go out as the single bytes 0xEB and 0xFF.
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0e 05") + padded("Zo\xEB \xFF")});

    // Read back and shown again: the same names, and saving them again changes no byte.
    ui.BT_EXIT->click();
    QVERIFY(f.readBackAgain());
    SenceManageForm &again = f.open()->form();
    QCOMPARE(again.name[2]->text(), QStringLiteral("Café"));
    QCOMPARE(again.name[4]->text(), QStringLiteral("Zoë ÿ"));
    f.clearSent();
    again.check[4]->click();
    again.BT_SAVE->click();
    QCOMPARE(f.sent(), QByteArrayList{hex("05 0e 05") + padded("Zo\xEB \xFF")});
}

void TstSceneManager::draggedByItsBackground()
{
    SceneFixture f;
    QVERIFY(f.goOnline());
    SenceManage *d = f.open();
    d->move(100, 80);
    const QPoint start = d->pos();
    const QPoint grip(440, 20);  // bare background between the caption and the close button
    QCOMPARE(d->childAt(grip), nullptr);

    // Sends a mouse event at a global point, mapped into dialog coordinates, and reports whether
    // the dialog accepted it.
    const auto send = [d](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint local = d->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &event);
        return event.isAccepted();
    };
    const QPoint pressAt = start + grip;
    QVERIFY(send(QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton));
    // The dialog follows the pointer by the same offset from where it was pressed: 35 right and 25
    // down moves it from start to start + (35, 25).
    QVERIFY(send(QEvent::MouseMove, pressAt + QPoint(35, 25), Qt::NoButton, Qt::LeftButton));
    QCOMPARE(d->pos(), start + QPoint(35, 25));
    QVERIFY(send(QEvent::MouseMove, pressAt + QPoint(-60, 200), Qt::NoButton, Qt::LeftButton));
    QCOMPARE(d->pos(), start + QPoint(-60, 200));
    // Moving without the button held leaves it where it is.
    send(QEvent::MouseMove, pressAt, Qt::NoButton, Qt::NoButton);
    QCOMPARE(d->pos(), start + QPoint(-60, 200));
}

QTEST_MAIN(TstSceneManager)
#include "tst_scenemanager.moc"
