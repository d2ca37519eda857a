#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/veltrano.h"
#include "dialogs/filterimportdialog.h"
#include "dialogs/messagebox.h"
#include "filterfiles/filtermapping.h"
#include "filterfiles/filtertext.h"
#include "model/texts.h"
#include "scenes/core/scenefile.h"

namespace korv {

namespace {
const TextPair kImportCaption{"导入滤波器", "Import filters"};
const TextPair kExportCaption{"导出滤波器", "Export filters"};
const TextPair kImportFilter{"滤波器文件 (*.txt *.cfg);;所有文件 (*)", "Filter files (*.txt *.cfg);;All files (*)"};
const TextPair kExportFilter{"Equalizer APO (*.txt)", "Equalizer APO (*.txt)"};
const TextPair kCannotReadText{"文件无法读取：%1", "Cannot read the file %1"};
const TextPair kBusyText{"正在与机器同步，请稍后再导入", "The processor is being read; please import again in a moment"};
const TextPair kFlatBandsQuestion{"导出时包括 0 dB 的频段吗？（再次导入时完全还原需要它们）",
                                  "Include the bands at 0 dB? (Importing the file back exactly needs them)"};
const TextPair kNotWrittenText{"以下分频无法用 Equalizer APO 的滤波器准确表示，没有写入文件：\n%1",
                               "These crossovers cannot be stated exactly by Equalizer APO's filters and were not "
                               "written:\n%1"};

// Report lines of a refused file, so the message says why each filter was of no use.
constexpr int kRefusalLines = 12;

bool hasLowOrHighPass(const FilterText &text)
{
    for (const FileFilter &f : text.filters)
        if (isUsable(f) && f.kind != FilterKind::Peaking)
            return true;
    return false;
}

// Whether a file whose default section holds nothing usable has a section that does: the
// report then opens on the default, and the user picks the other.
bool anotherSectionUsable(const FilterText &text)
{
    if (text.error != FilterTextError::NoUsableFilter)
        return false;
    for (const QString &name : text.fileChannels + QStringList{QString()})
        if (takeFileChannel(text, name).error == FilterTextError::None)
            return true;
    return false;
}
}  // namespace

// Reads the file, shows what importing it would do to the current channel and waits for
// Apply; a file that cannot be used is refused with the reason, changing nothing.
void Veltrano::ImportFilters_Fun()
{
    const QString path = files_->openFileName(this, tr2(kImportCaption), tr2(kImportFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.notice(tr2(kCannotReadText).arg(QDir::toNativeSeparators(path)));
        return;
    }
    // One byte more than the limit is enough to know the file is too large.
    FilterText text = parseFilterText(file.read(kFilterFileLimit + 1));
    const int channel = selection_.currentChannel;
    if (text.error == FilterTextError::None || text.error == FilterTextError::NoUsableFilter)
        text = takeFileChannel(text, defaultFileChannel(text, image_.chName(channel)));
    if (text.error != FilterTextError::None && !anotherSectionUsable(text)) {
        QStringList why{filterTextErrorMessage(text.error)};
        if (text.error == FilterTextError::NoUsableFilter)
            why << filterLines(mapFilters(text, image_, channel, {}).report).mid(0, kRefusalLines);
        messages_.notice(why.join(QLatin1Char('\n')));
        return;
    }

    auto report = [this, text, channel](const ImportOptions &options, const QString &fileChannel) {
        const FilterText taken = takeFileChannel(text, fileChannel);
        const ImportReport r = mapFilters(taken, image_, channel, options).report;
        FilterImportPreview preview;
        preview.lines = reportLines(r);
        if (taken.error != FilterTextError::None)
            preview.lines.prepend(filterTextErrorMessage(taken.error));
        preview.maxDeviationDb = r.maxDeviationDb;
        preview.usable = taken.error == FilterTextError::None;
        preview.lowOrHighPass = hasLowOrHighPass(taken);
        preview.preampCut = taken.preampDb && *taken.preampDb < 0;
        return preview;
    };
    auto *dialog = new FilterImportDialog(QFileInfo(path).fileName(), text.fileChannels, text.channelTaken, report);
    filterImport_.hold(dialog);
    // The window stays as it is while the report is read: Apply maps onto what it shows.
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &FilterImportDialog::applyRequested, this,
            [this, text, channel](const ImportOptions &options, const QString &fileChannel) {
                applyFilterImport(takeFileChannel(text, fileChannel), channel, options);
            });
    dialog->show();
}

// One undo step: the channel's bands (and crossovers, preamp cut) with every linked
// channel following as it does for a band or crossover edit; online the processor gets
// the difference in its speaker-safe order.
void Veltrano::applyFilterImport(const FilterText &text, int channel, const ImportOptions &options)
{
    const FilterImport result = mapFilters(text, image_, channel, options);
    ParameterImage next = result.image;
    const ChannelLinks &links = session_.links();
    for (int i = 0; i < kChannels; ++i) {
        if (!links.LinkMatrix[channel][i])
            continue;
        if (copiesEq(links.LinkMode[channel])) {
            for (int band = 0; band < kBands; ++band)
                copyBand(next, band, channel, i);
        }
        if (copiesFilters(links.LinkMode[channel])) {
            if (result.report.highPass)
                copyFilter(next, Filter::HighPass, channel, i);
            if (result.report.lowPass)
                copyFilter(next, Filter::LowPass, channel, i);
        }
    }
    if (!history_->applyStep(next, channel))
        messages_.notice(tr2(kBusyText));
}

void Veltrano::ExportFilters_Fun()
{
    const QString path = files_->saveFileName(this, tr2(kExportCaption), tr2(kExportFilter), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    ExportOptions options;
    options.includeFlatBands = messages_.question(tr2(kFlatBandsQuestion));
    const FilterExport exported = exportFilters(image_, selection_.currentChannel, options);
    const QString named = withSuffix(path, ".txt");
    if (!writeFileAtomically(named, exported.text.toUtf8())) {
        messages_.notice(tr2(kCannotWriteFileText).arg(QDir::toNativeSeparators(named)));
        return;
    }
    if (!exported.notWritten.isEmpty())
        messages_.notice(tr2(kNotWrittenText).arg(exported.notWritten.join(QLatin1Char('\n'))));
}

}  // namespace korv
