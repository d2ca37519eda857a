#include "app/veltrano.h"
#include "dialogs/messagebox.h"
#include "firmware/core/firmwarefile.h"
#include "firmware/core/firmwaretransfer.h"
#include "model/texts.h"

namespace korv {

namespace {

// The same caption and filter in both languages.
const QString kUpgradeCaption = QStringLiteral("加载机器升级固件");
const QString kUpgradeFilter = QStringLiteral("升级固件(*.Quorvix)");

// Every text of the firmware upgrade.
const TextPair kNotMatchingText{"升级固件不匹配！", "Firmware not match！"};
const TextPair kReadErrorText{"升级固件读取不正确！", "Firmware error！"};
const TextPair kUpgradedText{"升级文件传输完成，请耐心等待机器自动更新固件(5秒钟)!",
                             "Upgrade success，please wait update(5s)!"};
// A broken stream leaves the processor in its loader: only a fresh start brings it back.
const TextPair kUpgradeFailedText{"固件升级失败：第%1帧（共%2帧）没有完成。请拔下机器的USB线再重新插上，然后重新开始升级",
                                  "Upgrade failed at frame %1 of %2. Unplug the machine and plug it in again, "
                                  "then start the upgrade again"};

int frameCount(uint32_t size)
{
    return size <= kFirmwareChunk ? 1 : static_cast<int>((size + kFirmwareChunk - 1) / kFirmwareChunk);
}

}  // namespace

void Veltrano::Option_Sub5_Fun()
{
    if (!requireOnline() || !UpgradeFileOpen())
        return;
    // Nothing may interrupt the stream, closing the window included.
    const TransferResult result =
        runTransfer(true, [this](BlockTransfer &transfer) { return sendFirmware(transfer, firmware); });
    if (!result.done()) {
        messages_.notice(tr2(kUpgradeFailedText).arg(result.block + 1).arg(frameCount(firmware.size())));
        return;
    }
    messages_.notice(tr2(kUpgradedText));
}

bool Veltrano::UpgradeFileOpen()
{
    firmware.clear();
    const QString path = files_->openFileName(this, kUpgradeCaption, kUpgradeFilter);
    switch (readFirmwareFile(path, firmware)) {
    case FirmwareFileRead::Ok:
        return true;
    case FirmwareFileRead::NotOpened:
        return false;
    case FirmwareFileRead::NotMatching:
        messages_.notice(tr2(kNotMatchingText));
        return false;
    case FirmwareFileRead::ReadError:
        messages_.notice(tr2(kReadErrorText));
        return false;
    }
    return false;
}

}  // namespace korv
