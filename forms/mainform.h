#pragma once

#include <array>
#include <vector>

// Full widget headers, as a generated form would give them, so that users of the form can
// call any widget without further includes.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "model/processormodel.h"

namespace korv {

// The main window's widgets, built on the window in fixed pixel positions. Singletons carry
// their object names as member names; band and channel families are arrays by index.
class MainForm {
public:
    struct BandWidgets {
        QLineEdit *freq = nullptr;      // Edit_EQ_Freq_n
        QLineEdit *q = nullptr;         // Edit_EQ_Q_n
        QLineEdit *gain = nullptr;      // Edit_EQ_Gain_n
        QSlider *gainSlider = nullptr;  // Slider_EQ_Gain_Bar_n
        QPushButton *led = nullptr;     // BT_LED_n
        QLineEdit *label = nullptr;     // Edit_Label_n, the number above the band's marker
    };
    struct ChannelWidgets {
        QPushButton *select = nullptr;    // BT_CHn
        QPushButton *role = nullptr;      // BT_CH_NAME_n
        QPushButton *phase = nullptr;     // BT_Phase_n
        QPushButton *mute = nullptr;      // BT_Mute_n
        QPushButton *sync = nullptr;      // BT_Sync_A0n1
        QLineEdit *volume = nullptr;      // Edit_CHVol_n
        QLineEdit *delay = nullptr;       // Edit_CHDelay_n
        QSlider *volumeSlider = nullptr;  // Slider_CHVol_Bar_n
    };

    static constexpr int kBands = korv::kBands;
    static constexpr int kChannels = korv::kChannels;
    static constexpr int kWidth = 1260;
    static constexpr int kHeight = 686;

    std::array<BandWidgets, kBands> band{};
    std::array<ChannelWidgets, kChannels> channel{};
    std::array<QCheckBox *, kChannels> curveCheck{};  // checkBox, checkBox_2 .. checkBox_6
    std::array<QLineEdit *, 15> scale{};              // Edit_L_1 .. Edit_L_15
    std::vector<QProgressBar *> gridLines;            // the 27 progressBar* grid and separator lines

    // Title bar
    QLabel *label_14 = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *BT_SENCE = nullptr;
    QPushButton *BT_OPTION = nullptr;
    QPushButton *BT_CONNECT = nullptr;
    QProgressBar *TickBar = nullptr;
    QPushButton *BT_MIN = nullptr;
    QPushButton *BT_CLOSE = nullptr;

    // Curve area and equaliser captions
    QLabel *label_15 = nullptr;
    QLabel *label_9 = nullptr;
    QLabel *label_10 = nullptr;
    QLabel *label_11 = nullptr;

    // Crossover panel
    QLabel *label = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_5 = nullptr;
    QPushButton *BT_HPF_TYPE = nullptr;
    QLineEdit *Edit_HPF_Freq = nullptr;
    QPushButton *BT_HPF_FREQ_UP = nullptr;
    QPushButton *BT_HPF_FREQ_DOWN = nullptr;
    QPushButton *BT_HPF_SLOPE = nullptr;
    QLabel *label_12 = nullptr;
    QLabel *label_7 = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_8 = nullptr;
    QPushButton *BT_LPF_TYPE = nullptr;
    QLineEdit *Edit_LPF_Freq = nullptr;
    QPushButton *BT_LPF_FREQ_UP = nullptr;
    QPushButton *BT_LPF_FREQ_DOWN = nullptr;
    QPushButton *BT_LPF_SLOPE = nullptr;

    // Equaliser and routing buttons
    QPushButton *BT_PEQ = nullptr;
    QPushButton *BT_GEQ = nullptr;
    QPushButton *BT_EQ_BYPASS = nullptr;
    QPushButton *BT_EQ_RESET = nullptr;
    QPushButton *BT_MATRIX = nullptr;
    QPushButton *BT_LINK = nullptr;

    // Delay unit, master section and input source
    QLabel *label_13 = nullptr;
    QPushButton *BT_Unit = nullptr;
    QLabel *label_16 = nullptr;
    QLineEdit *Edit_Total = nullptr;
    QSlider *Slider_Total_Bar = nullptr;
    QPushButton *BT_MainMute = nullptr;
    QPushButton *BT_INPUT_HI = nullptr;
    QPushButton *BT_INPUT_LOW = nullptr;
    QPushButton *BT_INPUT_BT = nullptr;
    QPushButton *BT_INPUT_COAX = nullptr;
    QPushButton *BT_INPUT_OPT = nullptr;

    // Highlight behind the current channel's strip
    QFrame *CH_Frame = nullptr;

    // Password overlay, hidden by the window for its whole life
    QLabel *Password_Lable = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QLabel *label_17 = nullptr;
    QLabel *label_18 = nullptr;
    QLabel *label_19 = nullptr;

    // Creates every widget as a child of window and gives the window its name, size and sheet.
    void setupUi(QWidget *window);

private:
    // In creation order, which is also stacking order: lines at the back, the overlay in front.
    void setupFrameAndLines(QWidget *window);
    void setupCaptions(QWidget *window);
    void setupBands(QWidget *window);
    void setupChannels(QWidget *window);
    void setupPanel(QWidget *window);
    void setupPasswordOverlay(QWidget *window);
};

}  // namespace korv
