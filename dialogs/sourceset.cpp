/*
 * Builds the routing grid dialog. Each check box's click goes to MatrixEn_Click_Process, which
 * works out the box's cell from its object name and passes the row, column and new state to the
 * setCell callback. showMatrix copies the image's cells into the boxes, at construction and
 * whenever it is called again. The image is held by reference, so it must outlive the dialog.
 */
#include "dialogs/sourceset.h"

#include "forms/sourcesetui.h"
#include "model/objectnames.h"
#include "model/parameterimage.h"
#include "model/texts.h"

namespace korv {

namespace {
const TextPair kTitleLine = {"输入分配", "MatrixSet"};
// The English window title is spelled so.
const TextPair kWindowTitle = {"输入分配", "MaxtrixSet"};
}  // namespace

SourceSet::SourceSet(const ParameterImage &image, SetCell setCell, QWidget *parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::SourceSet>()), image_(image), setCell_(std::move(setCell))
{
    ui->setupUi(this);
    ui->lineEdit->setText(tr2(kTitleLine));
    setWindowTitle(tr2(kWindowTitle));
    for (int row = 0; row < Ui::SourceSet::kRows; ++row)
        for (int col = 0; col < Ui::SourceSet::kColumns; ++col)
            connect(ui->cell[row][col], &QCheckBox::clicked, this, &SourceSet::MatrixEn_Click_Process);
    // setChecked does not emit clicked, so filling the boxes here sends nothing through setCell
    // even though the boxes are already connected.
    showMatrix();
    connect(ui->BT_CLOSE, &QPushButton::clicked, this, &SourceSet::on_BT_CLOSE_clicked);
}

SourceSet::~SourceSet() = default;

void SourceSet::showMatrix()
{
    for (int row = 0; row < Ui::SourceSet::kRows; ++row)
        for (int col = 0; col < Ui::SourceSet::kColumns; ++col)
            ui->cell[row][col]->setChecked(image_.matrix(row, col) != 0);
}

void SourceSet::on_BT_CLOSE_clicked()
{
    close();
}

void SourceSet::MatrixEn_Click_Process()
{
    const auto *box = qobject_cast<const QCheckBox *>(sender());
    if (!box)
        return;
    const std::optional<int> n = trailingNumber(box->objectName(), 4);
    if (!n)
        return;
    // Example: a number of 305 gives column 4 and row 2, the third input feeding the fifth output.
    const int col = *n % 100 - 1;
    const int row = *n / 100 - 1;
    // A name whose number falls outside the grid is ignored, so no out-of-range cell reaches
    // setCell.
    if (col < 0 || col >= kChannels || row < 0 || row >= kMatrixRows)
        return;
    setCell_(row, col, box->isChecked());
}

}  // namespace korv
