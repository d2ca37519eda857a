#pragma once

#include <functional>
#include <memory>

#include "dialogs/framelessdialog.h"

namespace korv {

class ParameterImage;
namespace Ui {
class SourceSet;
}

// The routing matrix: which inputs IN1..IN4 feed which outputs CH1..CH6. Every
// click sets one cell of the image's Matrix through setCell, which sends it. The
// boxes show the image as it was when the dialog was made, or as undo, redo or
// A/B last set it (a read-back does not touch them); the language is taken once.
class SourceSet : public FramelessDialog {
    Q_OBJECT
public:
    using SetCell = std::function<void(int row, int col, bool on)>;
    SourceSet(const ParameterImage &image, SetCell setCell, QWidget *parent = nullptr);
    ~SourceSet() override;

    Ui::SourceSet &form() { return *ui; }

    void on_BT_CLOSE_clicked();
    // Ticks the boxes as the image holds its cells now (undo and A/B change them while
    // the dialog is open).
    void showMatrix();
    // The box that sent the click names its cell: checkBox_ + row 1..4 + output 01..06.
    void MatrixEn_Click_Process();

private:
    std::unique_ptr<Ui::SourceSet> ui;
    const ParameterImage &image_;
    SetCell setCell_;
};

}  // namespace korv
