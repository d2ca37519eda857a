#pragma once

#include <array>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QDialog;

namespace korv {

// The scene manager's widgets in fixed pixel positions, with the form's Chinese texts.
// Row r (1..9) is the array element r - 1 of each family.
class SenceManageForm {
public:
    static constexpr int kRows = 9;
    static constexpr int kWidth = 563;
    static constexpr int kHeight = 311;

    QPushButton *BT_CLOSE = nullptr;
    QLabel *label = nullptr;                 // caption
    QFrame *frame = nullptr;                 // holds the position numbers
    std::array<QLabel *, kRows> position{};  // label_2 .. label_10: "1" .. "9"
    std::array<QCheckBox *, kRows> check{};  // Check_S_1 .. Check_S_9
    std::array<QLineEdit *, kRows> name{};   // Edit_Sence_Name_1 .. Edit_Sence_Name_9
    std::array<QLabel *, kRows> mark{};      // Label_Mark_1 .. Label_Mark_9
    QPushButton *BT_SAVE = nullptr;
    QPushButton *BT_CALL = nullptr;
    QPushButton *BT_DEL = nullptr;
    QPushButton *BT_EXIT = nullptr;
    std::array<QPushButton *, 4> heading{};  // BT_SAVE_2 .. BT_SAVE_5: "Selete", "Position", "Name", "State"

    void setupUi(QDialog *dialog);
};

}  // namespace korv
