#include <QDir>
#include <QFileInfo>

#include "app/veltrano.h"
#include "device/timings.h"
#include "dialogs/messagebox.h"
#include "model/texts.h"
#include "scenes/core/scenefile.h"
#include "scenes/core/scenetransfer.h"

namespace korv {

namespace {

// The two kinds of scene file; captions and filters are the same in both languages.
struct FileKind {
    const char *saveCaption;
    const char *loadCaption;
    const char *filter;
    const char *suffix;
};
const FileKind kSingleFile{"保存单个场景文件", "加载单个场景文件", "场景文件(*.QSX7)", kSingleSceneSuffix};
const FileKind kAllFile{"保存全部场景文件", "加载全部场景文件", "场景文件(*.QAX7)", kAllScenesSuffix};

// Every text of the scene files.
const TextPair kFileMismatchText{"场景文件和机器不匹配", "Sence file error"};
const TextPair kSingleLoadedText{"单个场景加载完成，确定后系统将自动同步数据", "load success,please wait update"};
const TextPair kAllLoadedText{"全部场景加载完成，确定后系统将自动同步数据", "load success,please wait update"};
const TextPair kReplaceFileText{"%1 已存在，要替换它吗？", "%1 already exists. Do you want to replace it?"};
const TextPair kSingleLoadFailedText{"场景加载失败：第%1块（共%2块）没有完成，请检查连接后重试",
                                     "Loading the scene failed at block %1 of %2, please check the connection "
                                     "and try again"};
const TextPair kAllReadFailedText{"读取机器场景失败：场景%1第%2块（共%3块）没有完成，文件没有保存",
                                  "Reading the scenes failed at scene %1, block %2 of %3; no file was saved"};
const TextPair kAllLoadFailedText{"全部场景加载失败：场景%1第%2块（共%3块）没有完成，请检查连接后重试",
                                  "Loading all scenes failed at scene %1, block %2 of %3, please check the "
                                  "connection and try again"};

// Link ticks from the closed message to the reconnection and read-back after a
// single load, and after any failed load while the processor is still there.
constexpr uint16_t kReconnectTicks = timing::ticks(timing::kReconnectAfterLoadMs);

// Asks for a name and writes the file whole; a file that cannot be written is reported.
void saveFile(Veltrano &window, const FileKind &kind, const QByteArray &bytes)
{
    const QString suffix = QString::fromLatin1(kind.suffix);
    const QString path = window.fileDialogs().saveFileName(&window, QString::fromUtf8(kind.saveCaption),
                                                           QString::fromUtf8(kind.filter), suffix.mid(1));
    if (path.isEmpty())
        return;
    // The dialog asked about the name it gave; a name that still gets the extension
    // here (typed with another one, or from a dialog that adds none) is asked about again.
    const QString named = withSuffix(path, kind.suffix);
    if (named != path && QFileInfo::exists(named) &&
        !window.messages().question(tr2(kReplaceFileText).arg(QDir::toNativeSeparators(named))))
        return;
    if (!writeFileAtomically(named, bytes))
        window.messages().notice(tr2(kCannotWriteFileText).arg(QDir::toNativeSeparators(named)));
}

// Asks for a file and reads it with read; a file that is not this processor's is reported.
bool openFile(Veltrano &window, const FileKind &kind, const std::function<SceneFileRead(const QString &)> &read)
{
    const QString path =
        window.fileDialogs().openFileName(&window, QString::fromUtf8(kind.loadCaption), QString::fromUtf8(kind.filter));
    const SceneFileRead result = read(path);
    if (result == SceneFileRead::Mismatch)
        window.messages().notice(tr2(kFileMismatchText));
    return result == SceneFileRead::Ok;
}

}  // namespace

void Veltrano::Sence_Sub2_Fun()
{
    if (requireOnline())
        SingleFileSave();
}

void Veltrano::SingleFileSave()
{
    saveFile(*this, kSingleFile, singleSceneFile(image_));
}

bool Veltrano::SingleFileOpen()
{
    // The widgets follow with the read-back after the transfer.
    return openFile(*this, kSingleFile, [this](const QString &path) {
        ParameterImage image = image_;
        const SceneFileRead read = readSingleSceneFile(path, image);
        if (read == SceneFileRead::Ok)
            session_.takeImage(image, ChangeReason::Transfer);
        return read;
    });
}

void Veltrano::Sence_Sub3_Fun()
{
    if (!requireOnline() || !SingleFileOpen())
        return;
    const ParameterImage image = image_;
    const TransferResult result =
        runTransfer(false, [&image](BlockTransfer &transfer) { return loadWorkingImage(transfer, image); });
    if (!result.done()) {
        messages_.notice(tr2(kSingleLoadFailedText).arg(result.block + 1).arg(kBlockCount));
        if (link_.online())
            link_.reconnectIn(kReconnectTicks);  // show what the processor holds now
        return;
    }
    messages_.notice(tr2(kSingleLoadedText));
    link_.reconnectIn(kReconnectTicks);
}

void Veltrano::Sence_Sub4_Fun()
{
    if (!requireOnline())
        return;
    const TransferResult result =
        runTransfer(false, [this](BlockTransfer &transfer) { return readStoredScenes(transfer, storedScenes); });
    if (!result.done()) {
        messages_.notice(tr2(kAllReadFailedText).arg(result.scene).arg(result.block + 1).arg(kBlockCount));
        return;
    }
    AllFileSave();
}

void Veltrano::AllFileSave()
{
    saveFile(*this, kAllFile, storedScenes.fileBytes());
}

bool Veltrano::AllFileOpen()
{
    return openFile(*this, kAllFile, [this](const QString &path) { return readAllScenesFile(path, storedScenes); });
}

void Veltrano::Sence_Sub5_Fun()
{
    if (!requireOnline() || !AllFileOpen())
        return;
    const TransferResult result =
        runTransfer(false, [this](BlockTransfer &transfer) { return writeStoredScenes(transfer, storedScenes); });
    if (!result.done()) {
        messages_.notice(tr2(kAllLoadFailedText).arg(result.scene).arg(result.block + 1).arg(kSceneWriteBlocks));
        if (link_.online())
            link_.reconnectIn(kReconnectTicks);
        return;
    }
    messages_.notice(tr2(kAllLoadedText));
    link_.TryConnect(true);
}

}  // namespace korv
