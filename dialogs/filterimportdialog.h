#pragma once

#include <functional>

#include <QDialog>
#include <QStringList>

#include "filterfiles/filtermapping.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korv {

// Shows what importing a filter file would do to one channel before anything changes:
// the report, two ticks (crossovers too, the preamp as a volume cut) and Apply or Cancel.
// The report is recomputed whenever a tick changes; the dialog itself changes nothing.
class FilterImportDialog : public QDialog {
    Q_OBJECT
public:
    // report(options) gives the report lines for those options.
    FilterImportDialog(const QString &fileName, bool hasLowOrHighPass, bool hasPreampCut,
                       std::function<QStringList(const ImportOptions &)> report, QWidget *parent = nullptr);

    ImportOptions options() const;

    QLabel *Label_Import_File = nullptr;
    QPlainTextEdit *Edit_Import_Report = nullptr;
    QCheckBox *Check_Import_Crossovers = nullptr;
    QCheckBox *Check_Import_Preamp = nullptr;
    QPushButton *BT_IMPORT_APPLY = nullptr;
    QPushButton *BT_IMPORT_CANCEL = nullptr;

signals:
    // Apply was pressed; the dialog closes after this.
    void applyRequested(const ImportOptions &options);

private:
    void showReport();

    std::function<QStringList(const ImportOptions &)> report_;
};

}  // namespace korv
