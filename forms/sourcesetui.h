#pragma once

#include <array>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "model/processormodel.h"

class QDialog;

namespace korv::Ui {

// The form of the routing matrix dialog: inputs IN1..IN4 down, outputs CH1..CH6 across.
class SourceSet {
public:
    static constexpr int kRows = korv::kMatrixRows;
    static constexpr int kColumns = korv::kChannels;
    static constexpr int kWidth = 697;
    static constexpr int kHeight = 268;

    QLineEdit *lineEdit = nullptr;  // the title line
    QPushButton *BT_CLOSE = nullptr;
    // BT_CH11, BT_CH4, BT_CH2, BT_CH6, BT_CH3, BT_CH10 reading "CH1".."CH6": headers only.
    std::array<QPushButton *, kColumns> columnHeader{};
    std::array<QLabel *, kRows> rowHeader{};  // label, label_2 .. label_4: "IN1".."IN4"
    // checkBox_101 .. checkBox_406: row digit 1..4, then output 01..06.
    std::array<std::array<QCheckBox *, kColumns>, kRows> cell{};
    std::array<QProgressBar *, kRows> rule{};  // progressBar_3 .. progressBar_6, under the rows

    void setupUi(QDialog *dialog);
};

}  // namespace korv::Ui
