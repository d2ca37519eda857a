/*
 * Qt Test cases that drive the real main window through WindowFixture to import and export filter
 * text files. Each test queues a path in f.files.paths before choosing the menu entry, and the
 * fixture answers the file choice from that list. Choosing Import either refuses the file with a
 * single notice or opens FilterImportDialog. In the dialog, the report, the crossover tick box and
 * the channel section choice are recomputed on each change, and nothing reaches the processor
 * before Apply. After Apply the tests check the window image, the processor's copy (imagesAgree),
 * the frames sent and the single history step that undo reverses; export is checked by importing
 * the written file back through parseFilterText and mapFilters.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include "dialogs/filterimportdialog.h"
#include "filterfiles/filtermapping.h"
#include "filterfiles/filtertext.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// processEvents does not run DeferredDelete events, so these are sent afterwards; a dialog that
// closes itself on Apply or Cancel is then gone, and filterImportDialog() already returns null on
// the next check.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks the widget's centre, then lets queued events and deletions run before the test looks at
// the result.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
}

// A tick box laid out wider than its text takes clicks on its box and text only.
void tick(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // The indicator rectangle comes from the widget's own style, so the click lands on the box
    // whatever width the layout gives the widget.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    settle();
}

const QByteArray kRewFile = "Filter Settings file\r\n\r\nRoom EQ V5.20.13\r\nEqualiser: Generic\r\n"
                            "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -3.5 dB  Q  4.00\r\n"
                            "Filter  2: ON  PK       Fc   125 Hz   Gain  -6.0 dB  Q  2.00\r\n"
                            "Filter  3: ON  HP       Fc   80 Hz\r\n"
                            "Filter  4: ON  LS       Fc   300 Hz   Gain   2.0 dB\r\n"
                            "Filter  5: ON  None\r\n";

// Returns the written path, or an empty string when the file cannot be opened or fewer bytes than
// given are written.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Band and crossover frames only: an import sends nothing else.
// Band and filter frames only, with the channel's own mute around them: several commands
// for one output go out behind its mute, and the last frame gives the mute back.
bool onlyEqualiserFrames(const QByteArrayList &sent)
{
    // A frame passes only if it starts with 05 08, 05 06, 05 07 or 05 05 02; any other frame fails
    // the whole list.
    for (const QByteArray &p : sent)
        if (!p.startsWith(hex("05 08")) && !p.startsWith(hex("05 06")) && !p.startsWith(hex("05 07")) &&
            !p.startsWith(hex("05 05 02")))
            return false;
    // An empty list fails. When the first frame starts with 05 05, the last must be exactly 05 05
    // 02 00; otherwise the order is not checked.
    return !sent.isEmpty() && (!sent.first().startsWith(hex("05 05")) || sent.last() == hex("05 05 02 00"));
}

}  // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TstFilterImport : public QObject {
    Q_OBJECT
private slots:
    void menuEntriesFollowTheFileEntries();
    void applyPutsTheBandsInTheProcessor();
    void cancelChangesNothingAndSendsNothing();
    void linkedChannelFollows();
    void offlineOnlyTheWindowChanges();
    void refusedFiles_data();
    void refusedFiles();
    void farFitIsShownInRed();
    void fileChannelIsChosen_data();
    void fileChannelIsChosen();
    void sectionWithoutUsableFilterWaitsForAnother();
    void exportWritesTheChannel();
    void failedExportIsReported();
};

// The import and export entries must come after the fifth scene entry and sit next to each other;
// after Option_Sub7_Fun their texts are the English ones.
void TstFilterImport::menuEntriesFollowTheFileEntries()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    const QList<QAction *> entries = w.sceneMenu->actions();
    const int last = static_cast<int>(entries.indexOf(w.sceneEntry[4]));
    QVERIFY(last >= 0);
    QVERIFY(entries.indexOf(w.importFiltersEntry) > last);
    QCOMPARE(entries.indexOf(w.exportFiltersEntry), entries.indexOf(w.importFiltersEntry) + 1);
    QCOMPARE(w.importFiltersEntry->text(), QStringLiteral("导入滤波器…"));
    QCOMPARE(w.exportFiltersEntry->text(), QStringLiteral("导出滤波器…"));
    w.Option_Sub7_Fun();
    QCOMPARE(w.importFiltersEntry->text(), QStringLiteral("Import filters…"));
    QCOMPARE(w.exportFiltersEntry->text(), QStringLiteral("Export filters…"));
}

// Import, tick the crossovers, Apply: the processor holds the bands and the high-pass,
// the window shows them, and one undo gives both the settings of before.
void TstFilterImport::applyPutsTheBandsInTheProcessor()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("rew.txt"), kRewFile));
    // Selects CH3 (index 2), so the import writes to channel 2 of the image.
    click(ui.channel[2].select);
    const ParameterImage before = f.image();
    const int stepsBefore = w.history().steps();

    WindowFixture::choose(w.importFiltersEntry);
    FilterImportDialog *dialog = w.filterImportDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Only opening the dialog: the report already lists the refused shelf and the unticked
    // crossovers, while the image and the sent frames stay untouched.
    QVERIFY(dialog->Edit_Import_Report->toPlainText().contains(QStringLiteral("第8行 LS 300 Hz 2 dB：本机无法实现此类型，未采用")));
    QVERIFY(dialog->Edit_Import_Report->toPlainText().contains(QStringLiteral("未勾选“分频一起导入”")));
    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());

    tick(dialog->Check_Import_Crossovers);
    QVERIFY(dialog->Edit_Import_Report->toPlainText().contains(QStringLiteral("第7行 HP 80 Hz：高通分频")));
    // Forgets earlier traffic so that only the frames caused by Apply are checked.
    f.clearSent();
    click(dialog->BT_IMPORT_APPLY);
    QVERIFY(!w.filterImportDialog());

    // Gain codes count tenths of a dB from 120 at 0 dB: -3.5 dB gives 120 - 35 = 85, and -6 dB
    // gives 60.
    QCOMPARE(f.image().eqFreq(2, 0), uint16_t(63));
    QCOMPARE(f.image().eqGain(2, 0), uint16_t(85));
    QCOMPARE(f.image().eqQ(2, 0), uint8_t(24));
    QCOMPARE(f.image().eqFreq(2, 1), uint16_t(125));
    QCOMPARE(f.image().eqGain(2, 1), uint16_t(60));
    // Bands the file does not fill are set back to 120 (0 dB), not left as they were.
    for (int k = 2; k < kBands; ++k)
        QCOMPARE(f.image().eqGain(2, k), uint16_t(120));
    QCOMPARE(f.image().hpfFreq(2), uint16_t(80));
    QCOMPARE(f.image().hpfOff(2), uint8_t(0));
    QCOMPARE(f.image().hpfSlope(2), uint8_t(1));
    QVERIFY(f.imagesAgree());
    QVERIFY(!f.sent().isEmpty());
    QVERIFY(onlyEqualiserFrames(f.sent()));
    QCOMPARE(ui.band[0].gain->text(), QStringLiteral("-3.5"));
    QCOMPARE(ui.band[0].freq->text(), QStringLiteral("63"));
    QCOMPARE(ui.band[0].q->text(), QStringLiteral("2.4"));
    QCOMPARE(ui.Edit_HPF_Freq->text(), QStringLiteral("80"));
    // Bands and high-pass together make one step, so a single undo restores both.
    QCOMPARE(w.history().steps(), stepsBefore + 1);

    w.undoEntry->trigger();
    QVERIFY(f.image() == before);
    QVERIFY(f.imagesAgree());
    QCOMPARE(ui.band[0].gain->text(), QStringLiteral("0.0"));
}

void TstFilterImport::cancelChangesNothingAndSendsNothing()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("rew.txt"), kRewFile));
    const ParameterImage before = f.image();
    const int stepsBefore = w.history().steps();

    WindowFixture::choose(w.importFiltersEntry);
    QVERIFY(w.filterImportDialog());
    tick(w.filterImportDialog()->Check_Import_Crossovers);
    click(w.filterImportDialog()->BT_IMPORT_CANCEL);
    QVERIFY(!w.filterImportDialog());
    // Lets a few timer ticks pass, so any frame sent late by the cancelled dialog would show up in
    // sent().
    f.tick(5);
    QVERIFY(f.image() == before);
    QVERIFY(f.imagesAgree());
    QCOMPARE(w.history().steps(), stepsBefore);
    for (const QByteArray &p : f.sent())
        QVERIFY2(!p.startsWith(hex("05")), p.toHex(' ').constData());  // keep-alives only
}

// A channel linked for the equaliser takes the imported bands as for any band edit.
void TstFilterImport::linkedChannelFollows()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    // The link matrix is set in both directions and both channels get EqOnly, so CH1 and CH2 share
    // only their equaliser settings.
    w.links().LinkMatrix[0][1] = w.links().LinkMatrix[1][0] = true;
    w.links().LinkMode[0] = w.links().LinkMode[1] = linkmode::EqOnly;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("rew.txt"), kRewFile));
    const ParameterImage before = f.image();

    WindowFixture::choose(w.importFiltersEntry);
    tick(w.filterImportDialog()->Check_Import_Crossovers);
    click(w.filterImportDialog()->BT_IMPORT_APPLY);
    // Every band of CH2 matches CH1 after the import, not just the two bands the file sets.
    for (int k = 0; k < kBands; ++k) {
        QCOMPARE(f.image().eqFreq(1, k), f.image().eqFreq(0, k));
        QCOMPARE(f.image().eqGain(1, k), f.image().eqGain(0, k));
        QCOMPARE(f.image().eqQ(1, k), f.image().eqQ(0, k));
    }
    QCOMPARE(f.image().eqGain(1, 0), uint16_t(85));
    QCOMPARE(f.image().hpfFreq(0), uint16_t(80));
    QCOMPARE(f.image().hpfOff(1), before.hpfOff(1));  // the link copies only the equaliser
    QCOMPARE(f.image().hpfFreq(1), before.hpfFreq(1));
    QVERIFY(f.imagesAgree());

    w.undoEntry->trigger();
    QVERIFY(f.image() == before);
    QVERIFY(f.imagesAgree());
}

void TstFilterImport::offlineOnlyTheWindowChanges()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("rew.txt"), kRewFile));
    const ParameterImage device = f.device.image();

    // Offline, without ticking the crossovers: only the two PK bands are applied.
    WindowFixture::choose(w.importFiltersEntry);
    click(w.filterImportDialog()->BT_IMPORT_APPLY);
    QCOMPARE(f.image().eqGain(0, 0), uint16_t(85));
    QCOMPARE(f.ui().band[0].gain->text(), QStringLiteral("-3.5"));
    // The simulated processor keeps its image and receives nothing, while the window shows the
    // imported gain.
    QVERIFY(f.device.image() == device);
    QVERIFY(f.sent().isEmpty());
}

void TstFilterImport::refusedFiles_data()
{
    // Each row gives the file's bytes and the exact, single notice that refusing the file must
    // raise.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The explicit length keeps the zero bytes, which would otherwise end the literal early.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QStringLiteral("文件不是文本文件，没有导入");
    // One row is 10 bytes over kFilterFileLimit, filled with a text character, so it is refused by
    // its size alone.
    QTest::newRow("over 1 MiB") << QByteArray(int(kFilterFileLimit) + 10, '#')
                                << QStringLiteral("文件超过 1 MiB，不是滤波器文件，没有导入");
    // One line holds a shelf, which is refused, and the other a PK marked OFF, which is skipped.
    // With no usable filter left, the file is refused, and the notice lists both lines by number.
    QTest::newRow("no usable filter")
        << QByteArray("Filter 1: ON LS Fc 100 Hz Gain 3 dB\nFilter 2: OFF PK Fc 1000 Hz Gain 3 dB Q 1\n")
        << QStringLiteral("文件中没有本机可用的滤波器（已开启的 PK、LP 或 HP），没有导入\n"
                          "第1行 LS 100 Hz 3 dB：本机无法实现此类型，未采用\n"
                          "第2行 OFF PK 1000 Hz 3 dB Q 1：文件中已关闭，跳过");
    // Begins with the UTF-32 little-endian byte-order mark; the length of 16 keeps the embedded
    // zero bytes.
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0F\0\0\0i\0\0\0l\0\0\0", 16)
                            << QStringLiteral("文件是 UTF-32 编码的文本，请另存为 UTF-8 或 UTF-16 后再导入；没有导入");
    // UTF-16 little-endian text with no byte-order mark; every character is followed by a zero
    // byte.
    QTest::newRow("UTF-16 without byte-order mark")
        << QByteArray("F\0i\0l\0t\0e\0r\0 \0"
                      "1\0:\0 \0O\0N\0",
                      24)
        << QStringLiteral(
               "文件是没有字节顺序标记（BOM）的 UTF-16 文本，请另存为 UTF-8 或带 BOM 的 UTF-16 后再导入；没有导入");
}

// A file that cannot be used is refused with its reason; nothing changes, nothing is sent.
void TstFilterImport::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("file.txt"), bytes));
    const ParameterImage before = f.image();

    WindowFixture::choose(w.importFiltersEntry);
    // A refused file opens no dialog at all.
    QVERIFY(!w.filterImportDialog());
    // The list must hold exactly one notice, so a second message or extra report lines also fail
    // the test.
    QCOMPARE(f.seam.notices, QStringList{message});
    QVERIFY(f.image() == before);
    QVERIFY(f.sent().isEmpty());
}

// The REW file's high-pass left out deviates by 22 dB at 20 Hz: shown in red above Apply
// until the crossovers are ticked; Apply still applies.
void TstFilterImport::farFitIsShownInRed()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("rew.txt"), kRewFile));
    WindowFixture::choose(w.importFiltersEntry);
    FilterImportDialog *dialog = w.filterImportDialog();
    QVERIFY(dialog);
    QLabel *label = dialog->Label_Import_Deviation;
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("最大偏差 22.10 dB，超过 10 dB：这些频段与文件的滤波器相差很大"));
    // The colour is read from the label's own palette at its foreground role, so the red must be
    // set on the label itself.
    QCOMPARE(label->palette().color(label->foregroundRole()), QColor(255, 64, 64));
    // Widget geometries share the dialog's coordinates, so "above" means the label's bottom edge
    // lies over the top of Apply.
    QVERIFY(label->geometry().bottom() < dialog->BT_IMPORT_APPLY->geometry().top());
    QVERIFY(dialog->BT_IMPORT_APPLY->isEnabled());

    // Ticking hides the warning and unticking shows it again, so the deviation is recomputed on
    // each change of the box.
    tick(dialog->Check_Import_Crossovers);
    QVERIFY(!label->isVisible());
    tick(dialog->Check_Import_Crossovers);
    QVERIFY(label->isVisible());
    click(dialog->BT_IMPORT_APPLY);
    // Even with the warning shown, Apply sets band 1 to -3.5 dB (code 85).
    QCOMPARE(f.image().eqGain(0, 0), uint16_t(85));
}

void TstFilterImport::fileChannelIsChosen_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("shown");  // the section the choice opens on
    QTest::addColumn<int>("pick");       // -1: keep it; else the entry to pick
    QTest::addColumn<QString>("taken");  // the report line that names the section
    QTest::addColumn<int>("gain");       // band 1's gain code after Apply

    // Three sections plus the all-channel lines: taking L leaves the R and C filters, 2 in all,
    // unused. Taking only the all-channel lines leaves 3 unused.
    const QString withL = QStringLiteral("文件按声道分组：采用全部声道和声道 L 的滤波器，其他声道的 2 个未采用");
    const QString withR = QStringLiteral("文件按声道分组：采用全部声道和声道 R 的滤波器，其他声道的 2 个未采用");
    // Band 1 of each row: L gives -2 dB, i.e. 120 - 20 = 100; R gives -4 dB, i.e. 80; the
    // all-channel lines alone give the 5000 Hz filter at +1 dB, i.e. 130.
    QTest::newRow("CH1 (FL) opens on L") << 0 << "L" << -1 << withL << 100;
    QTest::newRow("CH2 (FR) opens on R") << 1 << "R" << -1 << withR << 80;
    QTest::newRow("CH2 picks L") << 1 << "R" << 0 << withL << 100;
    QTest::newRow("CH1 picks the lines for all channels")
        << 0 << "L" << 3 << QStringLiteral("文件按声道分组：只采用全部声道的滤波器，各声道的 3 个未采用") << 130;
}

// A file with channel sections: the report opens on the output's side, names it, and
// Apply takes the section chosen.
void TstFilterImport::fileChannelIsChosen()
{
    QFETCH(int, channel);
    QFETCH(QString, shown);
    QFETCH(int, pick);
    QFETCH(QString, taken);
    QFETCH(int, gain);
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("apo.txt"),
                                      "Channel: L\nFilter 1: ON PK Fc 100 Hz Gain -2 dB Q 1\n"
                                      "Channel: R\nFilter 2: ON PK Fc 100 Hz Gain -4 dB Q 1\n"
                                      "Channel: C\nFilter 3: ON PK Fc 100 Hz Gain -6 dB Q 1\n"
                                      "Channel: all\nFilter 4: ON PK Fc 5000 Hz Gain 1 dB Q 1\n"));
    // The selected output decides which section the choice opens on: CH1 opens on L and CH2 on R.
    click(f.ui().channel[channel].select);
    WindowFixture::choose(w.importFiltersEntry);
    FilterImportDialog *dialog = w.filterImportDialog();
    QVERIFY(dialog);
    QComboBox *choice = dialog->Combo_Import_Channel;
    QVERIFY(choice->isVisible());
    // L, R and C each get an entry, the all section has none of its own, and the fourth entry
    // takes the all-channel lines alone.
    QCOMPARE(choice->count(), 4);
    QCOMPARE(choice->itemText(2), QStringLiteral("C"));
    QCOMPARE(choice->itemText(3), QStringLiteral("只用全部声道的行"));
    QCOMPARE(choice->currentText(), shown);
    if (pick >= 0)
        choice->setCurrentIndex(pick);
    // The report must contain the expected line as a whole line; on failure the full report is
    // printed.
    QVERIFY2(dialog->Edit_Import_Report->toPlainText().split('\n').contains(taken),
             qPrintable(dialog->Edit_Import_Report->toPlainText()));
    click(dialog->BT_IMPORT_APPLY);
    QCOMPARE(int(f.image().eqGain(channel, 0)), gain);
    QVERIFY(f.imagesAgree());
}

// The output's side holds only a shelf: the report opens on it with Apply off and says
// why; the other side makes Apply possible. A file without sections shows no choice.
void TstFilterImport::sectionWithoutUsableFilterWaitsForAnother()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    f.files.paths.push_back(writeFile(dir, QStringLiteral("apo.txt"),
                                      "Channel: L\nFilter 1: ON LS Fc 100 Hz Gain 3 dB\n"
                                      "Channel: R\nFilter 2: ON PK Fc 200 Hz Gain -4 dB Q 1\n"));
    WindowFixture::choose(w.importFiltersEntry);
    FilterImportDialog *dialog = w.filterImportDialog();
    QVERIFY(dialog);
    // An unusable section alone is no reason to refuse: the dialog opens and no notice is raised.
    QVERIFY(f.seam.notices.isEmpty());
    QCOMPARE(dialog->Combo_Import_Channel->currentText(), QStringLiteral("L"));
    QVERIFY(!dialog->BT_IMPORT_APPLY->isEnabled());
    QVERIFY(dialog->Edit_Import_Report->toPlainText().startsWith(
        QStringLiteral("文件中没有本机可用的滤波器（已开启的 PK、LP 或 HP），没有导入\n")));
    // Switching to R, which holds a PK, recomputes the report and enables Apply.
    dialog->Combo_Import_Channel->setCurrentIndex(1);
    QVERIFY(dialog->BT_IMPORT_APPLY->isEnabled());
    click(dialog->BT_IMPORT_APPLY);
    // R's filter lands in band 1 of CH1: 200 Hz, and -4 dB gives 80.
    QCOMPARE(f.image().eqFreq(0, 0), uint16_t(200));
    QCOMPARE(f.image().eqGain(0, 0), uint16_t(80));

    // A second import of a file without Channel lines reuses the same directory and window.
    f.files.paths.push_back(writeFile(dir, QStringLiteral("rew.txt"), kRewFile));
    WindowFixture::choose(w.importFiltersEntry);
    QVERIFY(w.filterImportDialog());
    // Without sections, both the choice and its label stay hidden.
    QVERIFY(!w.filterImportDialog()->Combo_Import_Channel->isVisible());
    QVERIFY(!w.filterImportDialog()->Label_Import_Channel->isVisible());
}

// The current channel as Equalizer APO text, 0 dB bands as the user answered; the file
// imports back to the same settings.
void TstFilterImport::exportWritesTheChannel()
{
    WindowFixture f;
    QVERIFY(f.goOnline());
    Veltrano &w = *f.window;
    MainForm &ui = f.ui();
    // Exports CH4 (index 3) after band 6 gets -4.5 dB and Q 1.7.
    click(ui.channel[3].select);
    WindowFixture::enter(ui.band[5].gain, QStringLiteral("-4.5"));
    WindowFixture::enter(ui.band[5].q, QStringLiteral("1.7"));
    QTemporaryDir dir;
    // The path is given without an extension; the test expects the export to write ch4.txt.
    f.files.paths.push_back(dir.filePath(QStringLiteral("ch4")));
    f.seam.answers = {true};
    WindowFixture::choose(w.exportFiltersEntry);
    QCOMPARE(int(f.seam.questions.size()), 1);

    QFile file(dir.filePath(QStringLiteral("ch4.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file's text must equal exportFilters for the same image and channel, with nothing added
    // or left out.
    QCOMPARE(QString::fromUtf8(text), exportFilters(f.image(), 3, {}).text);
    QCOMPARE(int(text.count("ON PK")), kBands);
    QVERIFY(text.contains("Filter 6: ON PK Fc 63 Hz Gain -4.5 dB Q "));

    // Every gain of CH4 is set to 200 first, so the round trip restores the image only if the
    // parsed file sets each band again.
    ParameterImage scrambled = f.image();
    for (int k = 0; k < kBands; ++k)
        scrambled.setEqGain(3, k, 200);
    QVERIFY(mapFilters(parseFilterText(text), scrambled, 3, {}).image == f.image());

    // Answering no writes only the bands that differ from 0 dB; here that is the one edited band.
    f.files.paths.push_back(dir.filePath(QStringLiteral("sparse.txt")));
    f.seam.answers = {false};
    WindowFixture::choose(w.exportFiltersEntry);
    QFile sparse(dir.filePath(QStringLiteral("sparse.txt")));
    QVERIFY(sparse.open(QIODevice::ReadOnly));
    QCOMPARE(int(sparse.readAll().count("ON PK")), 1);
    QVERIFY(f.seam.notices.isEmpty());
}

void TstFilterImport::failedExportIsReported()
{
    WindowFixture f;
    Veltrano &w = *f.window;
    QTemporaryDir dir;
    // The file lies in a subdirectory that does not exist, so it cannot be created.
    const QString path = dir.filePath(QStringLiteral("missing/out.txt"));
    f.files.paths.push_back(path);
    WindowFixture::choose(w.exportFiltersEntry);
    // The notice names the path with the platform's native separators.
    QCOMPARE(f.seam.notices, QStringList{QStringLiteral("文件无法写入：%1").arg(QDir::toNativeSeparators(path))});
    QVERIFY(!QFile::exists(path));
}

// QTEST_MAIN builds the test runner; the generated moc file is included because the test class is
// declared in this .cpp.
QTEST_MAIN(TstFilterImport)
#include "tst_filterfiles.moc"
