/*
 * Builds the import preview in one vertical layout. The layout holds the file name, a read-only
 * report, a chooser for the file's channel section, two option ticks, a red deviation warning and
 * Apply or Cancel. Each change of a tick or of the channel calls showReport. showReport asks the
 * report_ callback for a FilterImportPreview of the current choices and refreshes the report text,
 * the enabled ticks, the Apply button and the warning from it. Apply emits applyRequested with the
 * same options and channel the callback was last asked about, then accepts; Cancel rejects.
 */
#include "dialogs/filterimportdialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/texts.h"

namespace korv {

namespace {
// The deviation label is picked out by its object name, so it stays red and bold while the other
// labels are light grey; the :default rule gives the default button, Cancel, the light face.
const QString kDialogStyle = QStringLiteral(
    "QDialog{background-color: rgb(67, 67, 68);}"
    "QLabel, QCheckBox{color: rgb(230, 230, 230);}"
    "QLabel#Label_Import_Deviation{color: rgb(255, 64, 64);font-weight: bold;}"
    "QComboBox{background-color: rgb(0, 0, 0);color: white;border: 1px solid gray;padding: 2px 8px;}"
    "QPlainTextEdit{background-color: rgb(0, 0, 0);color: rgb(255, 255, 255);border: 1px solid gray;}"
    "QPushButton{background-color: rgb(72, 72, 73);color: white;border: 1px groove gray;border-radius: 6px;"
    "padding: 4px 16px;border-style: outset;}"
    "QPushButton:default{background-color: rgb(204, 204, 204);color: black;}");
}  // namespace

FilterImportDialog::FilterImportDialog(
    const QString &fileName, const QStringList &fileChannels, const QString &channelTaken,
    std::function<FilterImportPreview(const ImportOptions &, const QString &)> report, QWidget *parent)
    : QDialog(parent), report_(std::move(report))
{
    setObjectName(QStringLiteral("FilterImport"));
    setWindowTitle(tr2("导入滤波器", "Import filters"));
    setStyleSheet(kDialogStyle);
    resize(760, 520);

    auto *layout = new QVBoxLayout(this);
    Label_Import_File = new QLabel(tr2("文件：%1", "File: %1").arg(fileName), this);
    Label_Import_File->setObjectName(QStringLiteral("Label_Import_File"));
    Edit_Import_Report = new QPlainTextEdit(this);
    Edit_Import_Report->setObjectName(QStringLiteral("Edit_Import_Report"));
    Edit_Import_Report->setReadOnly(true);
    // Each report line stays on one row, and lines wider than the box scroll sideways instead of
    // breaking.
    Edit_Import_Report->setLineWrapMode(QPlainTextEdit::NoWrap);
    Check_Import_Crossovers = new QCheckBox(tr2("分频一起导入（LP/HP 设为本通道的低通/高通）",
                                                "Crossovers too (LP/HP set this channel's low-pass/high-pass)"),
                                            this);
    Check_Import_Crossovers->setObjectName(QStringLiteral("Check_Import_Crossovers"));
    Check_Import_Preamp = new QCheckBox(tr2("Preamp 作为本通道音量衰减", "Apply the preamp as a cut of the channel volume"), this);
    Check_Import_Preamp->setObjectName(QStringLiteral("Check_Import_Preamp"));

    Label_Import_Channel = new QLabel(tr2("采用文件中的声道：", "Take the file's channel:"), this);
    Label_Import_Channel->setObjectName(QStringLiteral("Label_Import_Channel"));
    Combo_Import_Channel = new QComboBox(this);
    Combo_Import_Channel->setObjectName(QStringLiteral("Combo_Import_Channel"));
    // A section name is both the item's text and its data, so fileChannel returns the name as it
    // stands.
    for (const QString &name : fileChannels)
        Combo_Import_Channel->addItem(name, name);
    // The last item carries an empty QString as data, which fileChannel then returns to mean only
    // the lines for all channels.
    Combo_Import_Channel->addItem(tr2("只用全部声道的行", "Only the lines for all channels"), QString());
    // findData gives -1 when channelTaken matches no item, and max turns that into 0: with
    // sections "L" and "R" and channelTaken "X", the first section, "L", is selected.
    Combo_Import_Channel->setCurrentIndex(std::max(0, Combo_Import_Channel->findData(channelTaken)));
    auto *channelRow = new QHBoxLayout;
    channelRow->addWidget(Label_Import_Channel);
    channelRow->addWidget(Combo_Import_Channel);
    channelRow->addStretch();
    // With no sections the combo still holds the all-channels item at index 0, so fileChannel
    // returns an empty string while the row is hidden.
    Label_Import_Channel->setVisible(!fileChannels.isEmpty());
    Combo_Import_Channel->setVisible(!fileChannels.isEmpty());

    Label_Import_Deviation = new QLabel(this);
    Label_Import_Deviation->setObjectName(QStringLiteral("Label_Import_Deviation"));
    Label_Import_Deviation->setWordWrap(true);

    BT_IMPORT_APPLY = new QPushButton(tr2("应用", "Apply"), this);
    BT_IMPORT_APPLY->setObjectName(QStringLiteral("BT_IMPORT_APPLY"));
    BT_IMPORT_CANCEL = new QPushButton(tr2("取消", "Cancel"), this);
    BT_IMPORT_CANCEL->setObjectName(QStringLiteral("BT_IMPORT_CANCEL"));
    BT_IMPORT_CANCEL->setDefault(true);  // Enter does not change the processor by accident
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BT_IMPORT_APPLY);
    buttons->addWidget(BT_IMPORT_CANCEL);

    layout->addWidget(Label_Import_File);
    layout->addWidget(Edit_Import_Report, 1);
    layout->addLayout(channelRow);
    layout->addWidget(Check_Import_Crossovers);
    layout->addWidget(Check_Import_Preamp);
    layout->addWidget(Label_Import_Deviation);
    layout->addLayout(buttons);

    // The signals are connected only after the combo is filled and its index set, so the index
    // changes made by addItem and setCurrentIndex do not call showReport on a half-built dialog.
    connect(Check_Import_Crossovers, &QCheckBox::toggled, this, &FilterImportDialog::showReport);
    connect(Check_Import_Preamp, &QCheckBox::toggled, this, &FilterImportDialog::showReport);
    connect(Combo_Import_Channel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterImportDialog::showReport);
    connect(BT_IMPORT_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    // The signal is emitted before accept, so receivers get the choices while the dialog is still
    // open and before exec returns.
    connect(BT_IMPORT_APPLY, &QPushButton::clicked, this, [this] {
        emit applyRequested(options(), fileChannel());
        accept();
    });
    // The first preview is asked for last, because showReport touches every widget made above.
    showReport();
}

ImportOptions FilterImportDialog::options() const
{
    ImportOptions o;
    o.crossovers = Check_Import_Crossovers->isChecked();
    o.preampAsVolume = Check_Import_Preamp->isChecked();
    return o;
}

QString FilterImportDialog::fileChannel() const
{
    return Combo_Import_Channel->currentData().toString();
}

// setEnabled leaves the checked state alone, so a tick disabled by a new preview still counts in
// options() if it was checked before.
void FilterImportDialog::showReport()
{
    const FilterImportPreview preview = report_(options(), fileChannel());
    Edit_Import_Report->setPlainText(preview.lines.join(QLatin1Char('\n')));
    Check_Import_Crossovers->setEnabled(preview.lowOrHighPass);
    Check_Import_Preamp->setEnabled(preview.preampCut);
    BT_IMPORT_APPLY->setEnabled(preview.usable);
    // The warning shows only for a usable preview whose deviation is strictly over
    // kDeviationLimitDb; a deviation equal to the limit shows none, and an unusable preview shows
    // none whatever its deviation. With 'f' and 2 digits, 3.456 is written as "3.46".
    const bool far = preview.usable && preview.maxDeviationDb > kDeviationLimitDb;
    Label_Import_Deviation->setText(
        far ? tr2("最大偏差 %1 dB，超过 %2 dB：这些频段与文件的滤波器相差很大",
                  "Largest deviation %1 dB, over %2 dB: the bands are far from the file's filters")
                  .arg(QString::number(preview.maxDeviationDb, 'f', 2))
                  .arg(kDeviationLimitDb)
            : QString());
    // Hiding the label when there is no warning keeps an empty label from leaving a gap in the
    // layout.
    Label_Import_Deviation->setVisible(far);
}

}  // namespace korv
