#pragma once

#include <QDialog>

#include "dialogs/backgrounddrag.h"

namespace korv {

// A dialog without window frame: it draws its own background and border from its
// style sheet and is moved by dragging anywhere on that background.
class FramelessDialog : public QDialog {
    Q_OBJECT
public:
    explicit FramelessDialog(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BackgroundDrag drag_;
};

}  // namespace korv
