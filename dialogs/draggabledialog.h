#pragma once

#include <QDialog>

#include "dialogs/backgrounddrag.h"

namespace korv {

// A dialog without window frame, moved by dragging anywhere on its background
// with the left button.
class DraggableDialog : public QDialog {
    Q_OBJECT
public:
    explicit DraggableDialog(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    BackgroundDrag drag_;
};

}  // namespace korv
