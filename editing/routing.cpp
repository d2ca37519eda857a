#include <QPushButton>

#include "app/veltrano.h"
#include "dialogs/sourceset.h"
#include "forms/mainform.h"

namespace korv {

// HI, LOW and OPT; the Bluetooth and coaxial buttons select nothing.
void Veltrano::on_BT_INPUT_clicked(uint8_t source)
{
    const std::array<QPushButton *, 3> button = {ui->BT_INPUT_HI, ui->BT_INPUT_LOW, ui->BT_INPUT_OPT};
    styleInputButtons(button[source]);
    session_.setInputSource(source);
}

// One matrix dialog at a time; it shows the matrix as it is when it opens.
void Veltrano::on_BT_MATRIX_clicked()
{
    if (matrixDialog_)
        return;
    matrixDialog_ = new SourceSet(image_, [this](int row, int col, bool on) { session_.setMatrixCell(row, col, on); });
    matrixDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // Cleared as soon as it closes, before its deferred deletion: the next press opens a new one.
    connect(matrixDialog_, &QDialog::finished, this, [this] { matrixDialog_ = nullptr; });
    matrixDialog_->show();
}

SourceSet *Veltrano::matrixDialog() const
{
    return matrixDialog_;
}

}  // namespace korv
