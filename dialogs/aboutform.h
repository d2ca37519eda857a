#pragma once

#include <cstdint>

#include "dialogs/framelessdialog.h"

class QLabel;
class QPushButton;

namespace korv {

// Names the application and shows the processor's firmware version. Its texts
// follow the interface language of the moment it is built and then stay.
class AboutForm : public FramelessDialog {
    Q_OBJECT
public:
    explicit AboutForm(uint8_t firmwareVersion, QWidget *parent = nullptr);

    QLabel *label_2 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_8 = nullptr;
    QLabel *label_7 = nullptr;
    QPushButton *BT_EXIT = nullptr;
    QPushButton *BT_CLOSE = nullptr;

private:
    void on_BT_EXIT_clicked();
    void on_BT_CLOSE_clicked();
};

}  // namespace korv
