#pragma once

#include "dialogs/framelessdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korv {

// Sets a new connection password: eight characters, confirmed with Enter. The
// dialog only takes the text; whoever opens it checks, stores and sends it.
// Its texts are Chinese in both interface languages.
class Password : public FramelessDialog {
    Q_OBJECT
public:
    explicit Password(QWidget *parent = nullptr);

    QLabel *label_17 = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QLabel *label_18 = nullptr;
    QLabel *label_19 = nullptr;
    QPushButton *BT_CLOSE = nullptr;

signals:
    // Enter was pressed; the edit is already cleared and the dialog closes after this.
    void passwordEntered(const QString &text);

private:
    void on_Edit_Password_returnPressed();
    void on_BT_CLOSE_clicked();
};

}  // namespace korv
