/*
 * Tests the four scene-file operations through the real window against the simulated processor.
 * TransferFixture supplies a file-dialog seam that hands out queued paths and records captions,
 * filters and default suffixes, and a message seam that records notices and questions and returns
 * queued answers. init replaces the window's transfer wait with a lambda that logs each delay and
 * advances the fixture's clock instead of sleeping, so long transfers and timeouts run instantly
 * and can be counted. cleanup resets the global language and destroys the fixture, so each slot
 * starts from the same seeded processor.
 */
#include <QtTest>

#include <QProcess>
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "device/transfer.h"
#include "scenes/core/scenefile.h"
#include "tests/testfiles.h"
#include "dialogs/messagebox.h"
#include "dialogs/sourceset.h"
#include "forms/sourcesetui.h"
#include "ui/transferfixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// A valid tune that differs per seed: the window keeps it as it is on read-back.
ParameterImage patternImage(int seed)
{
    // Starts from defaults, copies the six-byte device name, and stores the seed in the version
    // byte. Channel values follow seed and channel; for seed 3 and channel 2, that gives volume
    // 311, delay 5 and high-pass 43. EQ gains stay within 60 to 179 through the modulo.
    ParameterImage img;
    img.resetToDefaults();
    std::copy_n(kDeviceName, 6, img.data());
    img.data()[offset::Version] = static_cast<uint8_t>(seed);
    for (int ch = 0; ch < kChannels; ++ch) {
        img.setChVol(ch, static_cast<uint16_t>(300 + seed * 3 + ch));
        img.setChDelay(ch, static_cast<uint16_t>(seed + ch));
        img.setHpfFreq(ch, static_cast<uint16_t>(40 + seed));
        for (int band = 0; band < kBands; ++band)
            img.setEqGain(ch, band, static_cast<uint16_t>(60 + (seed + 7 * ch + band) % 120));
    }
    img.setTotalVol(static_cast<uint16_t>(400 + seed));
    return img;
}

QByteArray bytesOf(const ParameterImage &img)
{
    // Raw copy of only the first kImageSize bytes of the image.
    return QByteArray(reinterpret_cast<const char *>(img.data()), kImageSize);
}

QByteArray allScenesFile(int seed)
{
    // One record per scene, each with the image of seed + n padded with zeros to kSceneRecordSize.
    // The size checks below expect 36864 bytes in all, which is 4096 per scene.
    QByteArray file;
    for (int n = 1; n <= kSceneCount; ++n) {
        QByteArray record = bytesOf(patternImage(seed + n)) + QByteArray(kSceneRecordSize - kImageSize, '\0');
        record[kImageSize + 3] = static_cast<char>(n);  // the tail bytes a scene write carries go too
        file += record;
    }
    return file;
}

enum class Op { SaveSingle, LoadSingle, SaveAll, LoadAll };

// Calls the window slot for each operation, using the slot names as they stand.
void runOp(Veltrano &w, Op op)
{
    switch (op) {
    case Op::SaveSingle:
        return w.Sence_Sub2_Fun();
    case Op::LoadSingle:
        return w.Sence_Sub3_Fun();
    case Op::SaveAll:
        return w.Sence_Sub4_Fun();
    case Op::LoadAll:
        return w.Sence_Sub5_Fun();
    }
}

// Makes dir refuse new files, also for a superuser when the file system allows it.
bool makeUnwritable(const QString &dir)
{
    // Removes write permission first. If a probe file can no longer be created, that is enough.
    // Otherwise the probe is removed and the immutable attribute is tried; true is returned only
    // when chattr succeeds and the probe then fails. False tells the caller to skip.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(dir + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0 &&
           !QFile(dir + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
}

void makeWritable(const QString &dir)
{
    // Undoes both steps. A failing chattr is ignored, since the attribute may never have been set.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// Lets Op be stored in test data columns and read back with QFETCH.
Q_DECLARE_METATYPE(Op)

// The four scene-file operations on the real window with the simulated
// processor: the files they leave, the processor's memory they change, and
// the frames that reach it.
class TstSceneFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offlineAsksToConnect_data();
    void offlineAsksToConnect();
    void saveSingleWritesImageAndZeroTail();
    void saveAllWritesStoredScenes();
    void loadSingleChangesProcessorAndReconnectsAfter10Ticks();
    void loadAllChangesStoredScenesAndReconnectsAtOnce();
    void refusedFileSendsNothing_data();
    void refusedFileSendsNothing();
    void cancelledDialogDoesNothing_data();
    void cancelledDialogDoesNothing();
    void unwritablePathIsReportedAndOldFileKept();
    void unansweredBlockEndsInFailureMessage_data();
    void unansweredBlockEndsInFailureMessage();
    void editDuringTransferSendsNothing();
    void loadAllHidesTheBarBeforeItsLastWait();
    void saveDialogsAddTheSuffixThemselves_data();
    void saveDialogsAddTheSuffixThemselves();
    void nameWithoutTheSuffixIsAskedAboutAgain_data();
    void nameWithoutTheSuffixIsAskedAboutAgain();
    void qtSaveDialogAsksAboutTheFinalName();
    void unplugAtRandomBlockFailsAndReconnects_data();
    void unplugAtRandomBlockFailsAndReconnects();

private:
    // Rebuilt by init for every test function and data row.
    std::unique_ptr<TransferFixture> f;
    // Each delay, in ms, that the window asked to wait, in order.
    QList<int> waits;
};

void TstSceneFiles::init()
{
    f = std::make_unique<TransferFixture>();
    waits.clear();
    // Adds the delay to the fixture clock instead of sleeping, so timeouts measured against f->now
    // pass at once.
    f->window->setTransferWait([this](int ms) {
        waits << ms;
        f->now += ms;
    });
    // Stored scenes use seeds 41 to 49, so they differ from the images the tests write.
    for (int n = 1; n <= kSceneCount; ++n)
        f->device.setScene(n, "Scene", patternImage(40 + n));
}

void TstSceneFiles::cleanup()
{
    Language = 0;
    f.reset();
}

void TstSceneFiles::offlineAsksToConnect_data()
{
    QTest::addColumn<Op>("op");
    QTest::newRow("save single") << Op::SaveSingle;
    QTest::newRow("load single") << Op::LoadSingle;
    QTest::newRow("save all") << Op::SaveAll;
    QTest::newRow("load all") << Op::LoadAll;
}

void TstSceneFiles::offlineAsksToConnect()
{
    QFETCH(Op, op);
    // A path is queued only to show that it is never taken: no dialog caption gets recorded.
    f->files.paths = {f->path("x")};
    runOp(*f->window, op);
    // Offline, no dialog opens and only a notice appears, first in Chinese and then, after the
    // switch, in English.
    QCOMPARE(f->seam.notices, QStringList{QStringLiteral("请先联机！")});
    QVERIFY(f->files.captions.isEmpty());
    Language = 1;
    runOp(*f->window, op);
    QCOMPARE(f->seam.notices.last(), QStringLiteral("Please connect machine！"));
    QVERIFY(f->sent().isEmpty());
}

void TstSceneFiles::saveSingleWritesImageAndZeroTail()
{
    // Set before connecting, so the window's image comes from the processor.
    f->device.image() = patternImage(3);
    QVERIFY(f->goOnline());
    f->files.paths = {f->path("tune")};  // typed without the extension
    // Entry 1 is the single save, as its caption below shows.
    f->window->sceneEntry[1]->trigger();
    QCOMPARE(f->files.captions, QStringList{QStringLiteral("保存单个场景文件")});
    QCOMPARE(f->files.filters, QStringList{QStringLiteral("场景文件(*.QSX7)")});
    // The window appends the suffix to the typed name.
    const QByteArray file = readFile(f->path("tune.QSX7"));
    // 4096 bytes: the image, then zeros for the rest of the record.
    QCOMPARE(file.size(), 4096);
    QCOMPARE(file.left(kImageSize), bytesOf(f->device.image()));
    QCOMPARE(file.mid(kImageSize), QByteArray(4096 - kImageSize, '\0'));
    QVERIFY(f->seam.notices.isEmpty());
    // A single save writes the window's own copy and sends no frames.
    QVERIFY(f->sent().isEmpty());
}

void TstSceneFiles::saveAllWritesStoredScenes()
{
    QVERIFY(f->goOnline());
    f->files.paths = {f->path("all.QAX7")};
    // Saving all first reads every stored scene from the processor, which accounts for the 216
    // frames.
    f->window->sceneEntry[3]->trigger();
    QCOMPARE(f->files.captions, QStringList{QStringLiteral("保存全部场景文件")});
    QCOMPARE(f->files.filters, QStringList{QStringLiteral("场景文件(*.QAX7)")});
    const QByteArray file = readFile(f->path("all.QAX7"));
    QCOMPARE(file.size(), 36864);
    for (int n = 1; n <= kSceneCount; ++n) {
        const QByteArray record = file.mid((n - 1) * 4096, 4096);
        // Only the image part is copied; the file's tail stays zero whatever the device stored
        // after it.
        QCOMPARE(record.left(kImageSize), f->device.sceneData(n).left(kImageSize));
        QCOMPARE(record.mid(kImageSize), QByteArray(4096 - kImageSize, '\0'));
    }
    QCOMPARE(f->sent().size(), 216);
    QVERIFY(f->ui().TickBar->isHidden());
    // The idle countdown is back at 400 after the transfer.
    QCOMPARE(f->link().idleCountdown(), uint16_t(400));
    QVERIFY(f->seam.notices.isEmpty());
}

void TstSceneFiles::loadSingleChangesProcessorAndReconnectsAfter10Ticks()
{
    QVERIFY(f->goOnline());
    const ParameterImage tune = patternImage(5);
    QVERIFY(writeFile(f->path("tune.QSX7"), bytesOf(tune) + QByteArray(4096 - kImageSize, '\0')));
    f->files.paths = {f->path("tune.QSX7")};
    f->window->sceneEntry[2]->trigger();
    QCOMPARE(f->files.captions, QStringList{QStringLiteral("加载单个场景文件")});
    QCOMPARE(f->files.filters, QStringList{QStringLiteral("场景文件(*.QSX7)")});
    QVERIFY(f->device.image() == tune);
    // One frame per block of the single scene.
    QCOMPARE(f->sent().size(), kBlockCount);
    QCOMPARE(f->seam.notices, QStringList{QStringLiteral("单个场景加载完成，确定后系统将自动同步数据")});
    QVERIFY(f->ui().TickBar->isHidden());

    // The reconnect frame must not appear within 9 ticks, only on the 10th.
    f->clearSent();
    f->tick(9);
    QVERIFY(!f->sent().contains(QByteArray::fromHex("0616")));
    f->tick();
    QCOMPARE(f->sent().value(0), QByteArray::fromHex("0616"));
    // After settling, the window's image is the loaded tune as read back from the processor.
    QVERIFY(f->settle());
    QVERIFY(f->imagesAgree());
    QVERIFY(f->image() == tune);
}

void TstSceneFiles::loadAllChangesStoredScenesAndReconnectsAtOnce()
{
    QVERIFY(f->goOnline());
    const QByteArray file = allScenesFile(60);
    QVERIFY(writeFile(f->path("all.QAX7"), file));
    f->files.paths = {f->path("all.QAX7")};
    Language = 1;
    f->window->sceneEntry[4]->trigger();
    // The caption stays Chinese even with Language set to 1, while the notice below is in English.
    QCOMPARE(f->files.captions, QStringList{QStringLiteral("加载全部场景文件")});
    for (int n = 1; n <= kSceneCount; ++n)
        QCOMPARE(f->device.sceneData(n), file.mid((n - 1) * 4096, kStoredSceneSize));
    QCOMPARE(f->seam.notices, QStringList{QStringLiteral("load success,please wait update")});
    // The reconnection starts as soon as the message is closed, before any tick.
    QCOMPARE(f->sent().size(), kSceneCount * kSceneWriteBlocks + 1);
    QCOMPARE(f->sent().last(), QByteArray::fromHex("0616"));
    // One 1000 ms wait per scene, plus one more.
    QCOMPARE(waits.count(1000), kSceneCount + 1);
    QVERIFY(f->settle());
}

void TstSceneFiles::refusedFileSendsNothing_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QByteArray>("file");
    // The rows cover a changed byte in the device name, a truncated file, and a file of the other
    // kind by size.
    const QByteArray single = bytesOf(patternImage(7)) + QByteArray(4096 - kImageSize, '\0');
    QByteArray foreign = single;
    foreign[5] = '8';
    QTest::newRow("single, foreign label") << Op::LoadSingle << foreign;
    QTest::newRow("single, short") << Op::LoadSingle << single.left(4000);
    QTest::newRow("single, an all-scenes file") << Op::LoadSingle << allScenesFile(1);
    QByteArray foreignAll = allScenesFile(1);
    foreignAll[0] = 'm';
    QTest::newRow("all, foreign label") << Op::LoadAll << foreignAll;
    QTest::newRow("all, short") << Op::LoadAll << allScenesFile(1).left(36863);
    QTest::newRow("all, a single-scene file") << Op::LoadAll << single;
}

void TstSceneFiles::refusedFileSendsNothing()
{
    QFETCH(Op, op);
    QFETCH(QByteArray, file);
    QVERIFY(f->goOnline());
    const ParameterImage before = f->image();
    const QByteArray scene1 = f->device.sceneData(1);
    QVERIFY(writeFile(f->path("f"), file));
    // Two paths, one for each run, in Chinese and then in English.
    f->files.paths = {f->path("f"), f->path("f")};
    runOp(*f->window, op);
    Language = 1;
    runOp(*f->window, op);
    // One refusal notice per run, in each language, and nothing else.
    QCOMPARE(f->seam.notices,
             (QStringList{QStringLiteral("场景文件和机器不匹配"), QStringLiteral("Sence file error")}));
    QVERIFY(f->sent().isEmpty());
    QVERIFY(f->image() == before);
    QVERIFY(f->imagesAgree());
    // A refused all-scenes file must leave stored scene 1 untouched as well.
    QCOMPARE(f->device.sceneData(1), scene1);
}

void TstSceneFiles::cancelledDialogDoesNothing_data()
{
    // Same four operations as the offline test.
    offlineAsksToConnect_data();
}

void TstSceneFiles::cancelledDialogDoesNothing()
{
    QFETCH(Op, op);
    QVERIFY(f->goOnline());
    runOp(*f->window, op);  // no path queued: the dialog is cancelled
    // The dialog was shown exactly once.
    QCOMPARE(f->files.captions.size(), 1);
    QVERIFY(f->seam.notices.isEmpty());
    // Saving all reads the scenes before asking for the name; nothing else goes out.
    QCOMPARE(f->sent().size(), op == Op::SaveAll ? 216 : 0);
    // No file of any kind appears in the temporary folder.
    QVERIFY(f->dir.isValid() && QDir(f->dir.path()).isEmpty());
}

void TstSceneFiles::unwritablePathIsReportedAndOldFileKept()
{
    QVERIFY(f->goOnline());
    // The parent folder does not exist. The notice names the final path with the suffix in native
    // separators, and the folder is not created.
    f->files.paths = {f->path("missing-folder/all")};
    f->window->Sence_Sub4_Fun();
    QCOMPARE(f->seam.notices,
             QStringList{
                 QStringLiteral("文件无法写入：%1").arg(QDir::toNativeSeparators(f->path("missing-folder/all.QAX7")))});
    QVERIFY(!QFileInfo::exists(f->path("missing-folder")));

    // An existing file in a folder that refuses new files: the save fails whole.
    const QString locked = f->path("locked");
    QVERIFY(QDir().mkpath(locked));
    const QString old = locked + QStringLiteral("/tune.QSX7");
    QVERIFY(writeFile(old, "the previous tune"));
    // makeWritable runs before the skip and before any comparison, because a failed QCOMPARE
    // returns early and a locked folder would block removal of the temporary directory.
    const bool unwritable = makeUnwritable(locked);
    if (unwritable) {
        f->files.paths = {old};
        Language = 1;
        f->window->Sence_Sub2_Fun();
    }
    makeWritable(locked);
    if (!unwritable)
        QSKIP("this file system lets every folder be written");
    QCOMPARE(f->seam.notices.last(), QStringLiteral("Cannot write the file %1").arg(QDir::toNativeSeparators(old)));
    QCOMPARE(readFile(old), QByteArray("the previous tune"));
    // No temporary or second file is left beside the old one.
    QCOMPARE(QDir(locked).entryList(QDir::Files), QStringList{QStringLiteral("tune.QSX7")});
}

void TstSceneFiles::unansweredBlockEndsInFailureMessage_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("message");
    // The messages name the scene, the block and the block count reached when the answer timed
    // out.
    QTest::newRow("load single") << Op::LoadSingle
                                 << "Loading the scene failed at block 1 of 24, please check the connection and try "
                                    "again";
    QTest::newRow("save all") << Op::SaveAll
                              << "Reading the scenes failed at scene 1, block 1 of 24; no file was saved";
    QTest::newRow("load all") << Op::LoadAll
                              << "Loading all scenes failed at scene 1, block 1 of 25, please check the connection "
                                 "and try again";
}

void TstSceneFiles::unansweredBlockEndsInFailureMessage()
{
    QFETCH(Op, op);
    QFETCH(QString, message);
    QVERIFY(f->goOnline());
    QVERIFY(writeFile(f->path("single.QSX7"), bytesOf(patternImage(2)) + QByteArray(4096 - kImageSize, '\0')));
    QVERIFY(writeFile(f->path("all.QAX7"), allScenesFile(2)));
    f->files.paths = {op == Op::LoadSingle ? f->path("single.QSX7") : f->path("all.QAX7")};
    // The device is set to leave frames unanswered, so the first block is retried until the
    // timeout.
    f->device.leaveUnanswered(1 << 20);
    Language = 1;
    const qint64 start = f->now;
    runOp(*f->window, op);
    QCOMPARE(f->seam.notices, QStringList{message});
    // The first block, sent again and again until the bound has passed.
    QVERIFY(f->sent().size() > 1000);
    // Every sent frame equals the first one, so no later block ever went out.
    QCOMPARE(f->sent().count(f->sent().first()), f->sent().size());
    // The clock only moves through the recorded waits, so the retries must have covered at least
    // the answer timeout.
    QVERIFY(f->now - start >= BlockTransfer::kAnswerTimeoutMs);
    QVERIFY(f->ui().TickBar->isHidden());
    QCOMPARE(f->link().idleCountdown(), uint16_t(400));
    QVERIFY(!f->link().transferActive());
    QVERIFY(f->ui().channel[0].mute->isEnabled());
    QVERIFY(f->ui().BT_SENCE->isEnabled());
    QVERIFY(!f->ui().BT_CONNECT->isEnabled());  // disabled before, disabled after
    // A failed load re-reads the processor, so the window shows what it really holds.
    f->device.leaveUnanswered(0);
    // Loads schedule a reconnect 10 ticks away, while the failed save all schedules none.
    QCOMPARE(f->link().reconnectCountdown(), uint16_t(op == Op::SaveAll ? 0 : 10));
}

void TstSceneFiles::editDuringTransferSendsNothing()
{
    QVERIFY(f->goOnline());
    QVERIFY(writeFile(f->path("tune.QSX7"), bytesOf(patternImage(9)) + QByteArray(4096 - kImageSize, '\0')));
    f->files.paths = {f->path("tune.QSX7")};
    QPushButton *mute = f->ui().channel[0].mute;
    f->window->on_BT_MATRIX_clicked();  // a dialog open beside the window is locked too
    QCheckBox *cell = f->window->matrixDialog()->form().cell[3][5];
    bool lockedDuring = false;
    bool closeLeftEnabled = false;
    int tickBarDuring = -1;
    // Replaces init's wait. On the fourth call, three entries are already logged, so the test
    // inspects the locked controls and tries every way to disturb the transfer.
    f->window->setTransferWait([&](int) {
        if (waits.size() == 3) {
            lockedDuring = !mute->isEnabled() && !f->ui().Slider_Total_Bar->isEnabled() &&
                           !f->ui().band[0].gain->isEnabled() && !f->ui().BT_SENCE->isEnabled() && !cell->isEnabled();
            closeLeftEnabled = f->ui().BT_CLOSE->isEnabled() && f->ui().BT_MIN->isEnabled();
            tickBarDuring = f->ui().TickBar->isHidden() ? -1 : f->ui().TickBar->value();
            // A click, a direct handler call, a slider change, a second load, forced reconnect and
            // keep-alive timers, and five ticks must each send nothing.
            QTest::mouseClick(mute, Qt::LeftButton);
            f->window->on_BT_Mute_clicked(1);  // a handler reached some other way
            f->window->on_Slider_Total_Bar_valueChanged(300);
            f->window->sceneEntry[4]->trigger();
            f->link().reconnectIn(1);
            f->link().keepAliveIn(1);
            f->tick(5);
        }
        // Records every call, so that the count above picks the fourth wait.
        waits << 0;
    });
    f->window->Sence_Sub3_Fun();
    QVERIFY(lockedDuring);
    QVERIFY(closeLeftEnabled);
    QCOMPARE(tickBarDuring, 3);  // the fourth wait follows block 3
    const QByteArrayList frames = f->sent();
    // Exactly one frame per block, and each one carries the load's prefix, so none came from the
    // disturbances.
    QCOMPARE(frames.size(), kBlockCount);
    for (const QByteArray &frame : frames)
        QVERIFY2(frame.startsWith(QByteArray::fromHex("0541")), frame.toHex().constData());
    QVERIFY(mute->isEnabled());
    QVERIFY(f->ui().band[0].gain->isEnabled());
    QVERIFY(f->ui().BT_SENCE->isEnabled());
    QVERIFY(cell->isEnabled());
    QCOMPARE(f->files.captions.size(), 1);  // the second load was not started
}

// The processor stores each scene for a second; after the last one every block is
// out, so the bar is gone before that last wait rather than after it.
void TstSceneFiles::loadAllHidesTheBarBeforeItsLastWait()
{
    QVERIFY(f->goOnline());
    QVERIFY(writeFile(f->path("all.QAX7"), allScenesFile(30)));
    f->files.paths = {f->path("all.QAX7")};
    QList<bool> barDuringLongWaits;
    // Only the 1000 ms waits are checked, recording whether the bar was visible during each.
    f->window->setTransferWait([&](int ms) {
        f->now += ms;
        if (ms == 1000)
            barDuringLongWaits << !f->ui().TickBar->isHidden();
    });
    f->window->sceneEntry[4]->trigger();
    QCOMPARE(f->seam.notices, QStringList{QStringLiteral("全部场景加载完成，确定后系统将自动同步数据")});
    QList<bool> expected;
    // Visible during one long wait per scene, then hidden during the extra final wait.
    for (int n = 1; n <= kSceneCount; ++n)
        expected << true;
    expected << false;
    QCOMPARE(barDuringLongWaits, expected);
    QVERIFY(f->ui().TickBar->isHidden());
    QVERIFY(f->settle());
}

void TstSceneFiles::saveDialogsAddTheSuffixThemselves_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    QTest::newRow("save single") << Op::SaveSingle << "QSX7" << "tune.QSX7";
    QTest::newRow("save all") << Op::SaveAll << "QAX7" << "all.QAX7";
}

// Every save dialog is given its file kind's suffix, and the name it returns is written as it is.
void TstSceneFiles::saveDialogsAddTheSuffixThemselves()
{
    QFETCH(Op, op);
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    QVERIFY(f->goOnline());
    // The queued name already carries the suffix, so the file is written under exactly that name.
    f->files.paths = {f->dir.filePath(name)};
    runOp(*f->window, op);
    QCOMPARE(f->files.defaultSuffixes, QStringList{suffix});
    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files), QStringList{name});
    // The file is new, so no replace question is asked.
    QVERIFY(f->seam.questions.isEmpty());
}

void TstSceneFiles::nameWithoutTheSuffixIsAskedAboutAgain_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced") << true;
    QTest::newRow("kept") << false;
}

// A dialog that gave back a name without the suffix asked about that name, not
// the one written: the window asks before it replaces an existing file.
void TstSceneFiles::nameWithoutTheSuffixIsAskedAboutAgain()
{
    QFETCH(bool, replace);
    f->device.image() = patternImage(8);
    QVERIFY(f->goOnline());
    const QByteArray old("an older tune");
    QVERIFY(writeFile(f->path("tune.QSX7"), old));
    // The seam returns the name without the suffix. The window adds it, finds the existing
    // tune.QSX7, and asks once, answered from the queue.
    f->files.paths = {f->path("tune")};
    f->seam.answers = {replace};
    f->window->Sence_Sub2_Fun();
    QCOMPARE(f->seam.questions.size(), 1);
    QVERIFY(f->seam.questions[0].contains(QStringLiteral("tune.QSX7")));
    // A yes writes the device's image over the file; a no leaves the old text.
    QCOMPARE(readFile(f->path("tune.QSX7")).left(kImageSize),
             replace ? bytesOf(f->device.image()) : old);
    // The name without the suffix is never written.
    QVERIFY(!QFile::exists(f->path("tune")));
}

// Qt's own save dialog, as the application shows it: a name typed without the
// extension is asked about as the file it will be, before anything is written.
void TstSceneFiles::qtSaveDialogAsksAboutTheFinalName()
{
    QtFileDialogSeam qtFiles;
    // Switches to the real QFileDialog seam, restored below before the fixture is destroyed.
    f->window->setFileDialogs(qtFiles);
    QVERIFY(f->goOnline());
    const QByteArray old("an older tune");
    QVERIFY(writeFile(f->path("tune.QSX7"), old));

    QString suffix;
    QString question;
    int step = 0;
    // The dialogs run their own event loops inside Sence_Sub2_Fun, so a 10 ms timer polls the
    // active modal widget and answers it.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (step == 0) {
                suffix = dialog->defaultSuffix();
                dialog->setDirectory(f->dir.path());
                dialog->selectFile(QStringLiteral("tune"));
                ++step;
                // Asks about tune.QSX7 in a box of its own, answered on a later round; queued so
                // that this timer is free to fire while the box is open.
                QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
            } else if (step == 2) {
                dialog->reject();  // the name was not taken: the user gives up
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // The replace box moves the script to step 2 and answers no, so the file dialog that
            // appears next is rejected.
            step = 2;
            question = box->text();
            // Clicks No when the box has one; otherwise the box is rejected.
            box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
        }
    });
    answer.start(10);
    f->window->Sence_Sub2_Fun();
    answer.stop();
    f->window->setFileDialogs(f->files);
    QCOMPARE(suffix, QStringLiteral("QSX7"));
    QVERIFY2(question.contains(QStringLiteral("tune.QSX7")), qPrintable(question));
    // The old content survives, and no other file was written.
    QCOMPARE(readFile(f->path("tune.QSX7")), old);
    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tune.QSX7")});
}

void TstSceneFiles::unplugAtRandomBlockFailsAndReconnects_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("frames");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("failure");
    // "frames" is the operation's total frame count, and the fixed seeds make any failing trial
    // repeat.
    QTest::newRow("load single") << Op::LoadSingle << 24 << 71u << "场景加载失败";
    QTest::newRow("save all") << Op::SaveAll << 216 << 72u << "读取机器场景失败";
    QTest::newRow("load all") << Op::LoadAll << 225 << 73u << "全部场景加载失败";
}

void TstSceneFiles::unplugAtRandomBlockFailsAndReconnects()
{
    QFETCH(Op, op);
    QFETCH(int, frames);
    QFETCH(quint32, seed);
    QFETCH(QString, failure);
    QVERIFY(writeFile(f->path("single.QSX7"), bytesOf(patternImage(4)) + QByteArray(4096 - kImageSize, '\0')));
    QVERIFY(writeFile(f->path("all.QAX7"), allScenesFile(4)));
    QRandomGenerator random(seed);
    // Twelve trials run on one fixture, so each must leave the window able to reconnect for the
    // next.
    for (int trial = 0; trial < 12; ++trial) {
        QVERIFY(f->settle());
        f->clearSent();
        f->seam.notices.clear();
        f->files.paths = {op == Op::LoadSingle ? f->path("single.QSX7") : f->path("all.QAX7")};
        // bounded(1, frames) gives 1 to frames - 1, so the unplug always falls inside the
        // transfer.
        const int at = random.bounded(1, frames);
        f->device.unplugAfter(at);
        runOp(*f->window, op);
        const QString where = QStringLiteral("trial %1, unplugged after frame %2").arg(trial).arg(at);
        // Only the prefix is compared, since the failure text may continue with details.
        QVERIFY2(f->seam.notices.size() == 1 && f->seam.notices[0].startsWith(failure), qPrintable(where));
        QVERIFY(!f->link().online());
        QVERIFY(f->ui().TickBar->isHidden());
        QVERIFY(f->ui().channel[2].phase->isEnabled());
        // No path is queued, so nothing the ticks trigger can open a file. Three ticks let the
        // window show the disconnected text.
        f->files.paths.clear();
        f->tick(3);
        QCOMPARE(f->ui().BT_CONNECT->text(), QStringLiteral("已断开"));
        // The device is present again, so the next settle reconnects.
        f->device.setPresent(true);
    }
    QVERIFY(f->settle());
    QVERIFY(f->imagesAgree());
}

QTEST_MAIN(TstSceneFiles)
#include "tst_scenefiles.moc"
