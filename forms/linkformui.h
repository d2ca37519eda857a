#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class QDialog;

namespace korv::Ui {

// The form of the left/right link dialog: which side is the base, what is linked.
class LinkForm {
public:
    static constexpr int kWidth = 534;
    static constexpr int kHeight = 227;

    QLineEdit *lineEdit = nullptr;    // title line
    QLineEdit *lineEdit_2 = nullptr;  // caption of the base choice
    QLineEdit *lineEdit_3 = nullptr;  // caption of the parameter choice
    QPushButton *BT_CLOSE = nullptr;
    QGroupBox *groupBox = nullptr;
    QRadioButton *radioButton_1 = nullptr;  // base: left channel
    QRadioButton *radioButton_2 = nullptr;  // base: right channel
    QGroupBox *groupBox_2 = nullptr;
    QRadioButton *radioButton_3 = nullptr;  // filters
    QRadioButton *radioButton_4 = nullptr;  // equaliser
    QRadioButton *radioButton_5 = nullptr;  // equaliser and filters
    QPushButton *pushButton = nullptr;      // sync now

    void setupUi(QDialog *dialog);
};

}  // namespace korv::Ui
