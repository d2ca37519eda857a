#include "dialogs/filterimportdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/texts.h"

namespace korv {

namespace {
const QString kDialogStyle = QStringLiteral(
    "QDialog{background-color: rgb(67, 67, 68);}"
    "QLabel, QCheckBox{color: rgb(230, 230, 230);}"
    "QPlainTextEdit{background-color: rgb(0, 0, 0);color: rgb(255, 255, 255);border: 1px solid gray;}"
    "QPushButton{background-color: rgb(72, 72, 73);color: white;border: 1px groove gray;border-radius: 6px;"
    "padding: 4px 16px;border-style: outset;}"
    "QPushButton:default{background-color: rgb(204, 204, 204);color: black;}");
}  // namespace

FilterImportDialog::FilterImportDialog(const QString &fileName, bool hasLowOrHighPass, bool hasPreampCut,
                                       std::function<QStringList(const ImportOptions &)> report, QWidget *parent)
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
    Edit_Import_Report->setLineWrapMode(QPlainTextEdit::NoWrap);
    Check_Import_Crossovers = new QCheckBox(tr2("分频一起导入（LP/HP 设为本通道的低通/高通）",
                                                "Crossovers too (LP/HP set this channel's low-pass/high-pass)"),
                                            this);
    Check_Import_Crossovers->setObjectName(QStringLiteral("Check_Import_Crossovers"));
    Check_Import_Crossovers->setEnabled(hasLowOrHighPass);
    Check_Import_Preamp = new QCheckBox(tr2("Preamp 作为本通道音量衰减", "Apply the preamp as a cut of the channel volume"), this);
    Check_Import_Preamp->setObjectName(QStringLiteral("Check_Import_Preamp"));
    Check_Import_Preamp->setEnabled(hasPreampCut);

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
    layout->addWidget(Check_Import_Crossovers);
    layout->addWidget(Check_Import_Preamp);
    layout->addLayout(buttons);

    connect(Check_Import_Crossovers, &QCheckBox::toggled, this, &FilterImportDialog::showReport);
    connect(Check_Import_Preamp, &QCheckBox::toggled, this, &FilterImportDialog::showReport);
    connect(BT_IMPORT_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(BT_IMPORT_APPLY, &QPushButton::clicked, this, [this] {
        emit applyRequested(options());
        accept();
    });
    showReport();
}

ImportOptions FilterImportDialog::options() const
{
    ImportOptions o;
    o.crossovers = Check_Import_Crossovers->isChecked();
    o.preampAsVolume = Check_Import_Preamp->isChecked();
    return o;
}

void FilterImportDialog::showReport()
{
    Edit_Import_Report->setPlainText(report_(options()).join(QLatin1Char('\n')));
}

}  // namespace korv
