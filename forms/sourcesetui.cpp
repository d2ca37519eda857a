/*
 * Builds the routing matrix dialog in fixed pixels: a title line and close button, six output
 * headers across, four input headers down, a 4 by 6 grid of check boxes and a grey rule under each
 * row. Positions come from parallel tables indexed by column or row, so cell[row][col] sits at
 * kCellX[col], kRowY[row], under column header col and beside row header row. Each widget is
 * parented to the dialog and also kept in a SourceSet member, so callers reach it without a lookup
 * by name.
 */
#include "forms/sourcesetui.h"

#include <QDialog>
#include <QFont>

#include "forms/formkit.h"
#include "forms/styles.h"

namespace korv::Ui {

namespace {
// Each cell sits 28 px right of its column header, for example 72 to 100 and 566 to 594.
constexpr std::array<int, SourceSet::kColumns> kColumnX = {72, 160, 266, 368, 468, 566};
constexpr std::array<int, SourceSet::kColumns> kCellX = {100, 188, 294, 396, 496, 594};
constexpr std::array<int, SourceSet::kRows> kRowY = {76, 121, 170, 222};
// Each rule's y lies below its row's cells, for example row 0 at 76 with its rule at 104.
constexpr std::array<int, SourceSet::kRows> kRuleY = {104, 150, 200, 250};
// Object names are not in column order. The header text is always "CH" plus col + 1, so BT_CH11
// reads "CH1".
const std::array<const char *, SourceSet::kColumns> kColumnName = {"BT_CH11", "BT_CH4", "BT_CH2",
                                                                   "BT_CH6",  "BT_CH3", "BT_CH10"};
const std::array<const char *, SourceSet::kRows> kRowName = {"label", "label_2", "label_3", "label_4"};

// Swaps the indicator for the checked and unchecked images at 15 px. Scoping by object name keeps
// each cell's sheet to that cell.
QString cellStyle(const QString &name)
{
    return QStringLiteral("QCheckBox#%1::indicator{width: 15px;height: 15px;}"
                          "QCheckBox#%1::indicator:unchecked{image: url(:/PNG/checkbox-unchecked.png);}"
                          "QCheckBox#%1::indicator:checked{image: url(:/PNG/checkbox-checked.png);}")
        .arg(name);
}
}  // namespace

void SourceSet::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("SourceSet"));
    dialog->setFixedSize(kWidth, kHeight);
    dialog->setWindowTitle(QStringLiteral("输入分配"));
    dialog->setStyleSheet(
        QStringLiteral("#SourceSet{background-color: rgb(57, 57, 57);border: 4px solid rgb(150, 150, 150);}"));

    // The title is a centred, read-only edit that takes no focus, so it acts as a caption.
    lineEdit = place<QLineEdit>(dialog, QStringLiteral("lineEdit"), {270, 6, 165, 20});
    lineEdit->setText(QStringLiteral("输入分配"));
    lineEdit->setAlignment(Qt::AlignCenter);
    lineEdit->setReadOnly(true);
    lineEdit->setFocusPolicy(Qt::NoFocus);
    // Copies the edit's current font and changes only its point size to 11.
    QFont titleFont = lineEdit->font();
    titleFont.setPointSize(11);
    lineEdit->setFont(titleFont);
    lineEdit->setStyleSheet(style::captionEditStyle(lineEdit->objectName()));

    BT_CLOSE = place<QPushButton>(dialog, QStringLiteral("BT_CLOSE"), {664, 6, 27, 27});
    BT_CLOSE->setFocusPolicy(Qt::NoFocus);
    BT_CLOSE->setStyleSheet(style::imageButtonStyle(BT_CLOSE->objectName(), QStringLiteral(":/PNG/MainClose.png")));

    for (int col = 0; col < kColumns; ++col) {
        QPushButton *header =
            place<QPushButton>(dialog, QString::fromLatin1(kColumnName[col]), {kColumnX[col], 36, 75, 26});
        header->setText(QStringLiteral("CH%1").arg(col + 1));
        header->setFocusPolicy(Qt::NoFocus);
        header->setStyleSheet(style::buttonStyle(QStringLiteral("QPushButton"), header->objectName(), false));
        columnHeader[col] = header;
    }
    for (int row = 0; row < kRows; ++row) {
        QLabel *header = place<QLabel>(dialog, QString::fromLatin1(kRowName[row]), {34, kRowY[row], 35, 16});
        header->setText(QStringLiteral("IN%1").arg(row + 1));
        header->setStyleSheet(style::labelStyle(header->objectName()));
        rowHeader[row] = header;

        for (int col = 0; col < kColumns; ++col) {
            // The row number is bare and the column is padded to two digits, so row 0, column 4
            // gives "checkBox_105".
            const QString name = QStringLiteral("checkBox_%1%2").arg(row + 1).arg(col + 1, 2, 10, QLatin1Char('0'));
            QCheckBox *box = place<QCheckBox>(dialog, name, {kCellX[col], kRowY[row], 15, 15});
            box->setStyleSheet(cellStyle(name));
            cell[row][col] = box;
        }

        // Rule names start at 3, so row 0 gives progressBar_3 and row 3 gives progressBar_6.
        QProgressBar *line =
            place<QProgressBar>(dialog, QStringLiteral("progressBar_%1").arg(row + 3), {68, kRuleY[row], 625, 2});
        line->setTextVisible(false);
        // With value 0, hidden text, no border and a grey background, the 2 px bar draws as a flat
        // line.
        line->setValue(0);
        line->setStyleSheet(QStringLiteral("QProgressBar#%1{border: none;background-color: rgb(136, 136, 136);}")
                                .arg(line->objectName()));
        rule[row] = line;
    }
}

}  // namespace korv::Ui
