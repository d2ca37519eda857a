#pragma once

#include <functional>

#include <QDialog>
#include <QStringList>

#include "filterfiles/filtermapping.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korv {

// What importing would do with one set of choices, for the dialog to show.
struct FilterImportPreview {
    QStringList lines;
    double maxDeviationDb = 0;
    bool usable = true;          // the choices leave a filter this processor can use
    bool lowOrHighPass = false;  // a low-pass or high-pass filter could set a crossover
    bool preampCut = false;      // a negative preamp could cut the volume
};

// Shows what importing a filter file would do to one channel before anything changes:
// the report, the file's channel section to take (for a file that has sections), two
// ticks (crossovers too, the preamp as a volume cut), a deviation too large to ignore in
// red, and Apply or Cancel. The report is recomputed whenever a choice changes; the
// dialog itself changes nothing.
class FilterImportDialog : public QDialog {
    Q_OBJECT
public:
    // report(options, fileChannel) gives the preview for those choices; fileChannels are
    // the file's sections (none: no choice shown), channelTaken the one taken first
    // ("" for only the lines for all channels).
    FilterImportDialog(const QString &fileName, const QStringList &fileChannels, const QString &channelTaken,
                       std::function<FilterImportPreview(const ImportOptions &, const QString &)> report,
                       QWidget *parent = nullptr);

    ImportOptions options() const;
    QString fileChannel() const;

    QLabel *Label_Import_File = nullptr;
    QPlainTextEdit *Edit_Import_Report = nullptr;
    QLabel *Label_Import_Channel = nullptr;
    QComboBox *Combo_Import_Channel = nullptr;
    QCheckBox *Check_Import_Crossovers = nullptr;
    QCheckBox *Check_Import_Preamp = nullptr;
    QLabel *Label_Import_Deviation = nullptr;
    QPushButton *BT_IMPORT_APPLY = nullptr;
    QPushButton *BT_IMPORT_CANCEL = nullptr;

signals:
    // Apply was pressed; the dialog closes after this.
    void applyRequested(const ImportOptions &options, const QString &fileChannel);

private:
    void showReport();

    std::function<FilterImportPreview(const ImportOptions &, const QString &)> report_;
};

}  // namespace korv
