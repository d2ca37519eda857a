/*
 * Connects every widget of the main form to its Veltrano handler and installs Veltrano as the
 * event filter of the widgets it watches. Band and channel families are connected in loops whose
 * lambdas capture the index, so one handler serves a whole family. Each connection uses this as
 * its context object, so it ends when the Veltrano object is destroyed.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/veltrano.h"
#include "forms/mainform.h"

namespace korv {

// Every widget signal reaches its handler here; families pass their index.
void Veltrano::connectWidgets()
{
    for (int band = 0; band < kBands; ++band) {
        const MainForm::BandWidgets &b = ui->band[band];
        // valueChanged is emitted for setValue from code as well as for drags, so the handler also
        // runs when the slider is moved programmatically.
        connect(b.gainSlider, &QSlider::valueChanged, this,
                [this, band](int v) { on_Slider_EQ_Gain_Bar_valueChanged(band, v); });
        // The text fields act only on Return; editing the text alone sends nothing.
        connect(b.gain, &QLineEdit::returnPressed, this, [this, band] { on_Edit_EQ_Gain_returnPressed(band); });
        connect(b.freq, &QLineEdit::returnPressed, this, [this, band] { on_Edit_EQ_Freq_returnPressed(band); });
        connect(b.q, &QLineEdit::returnPressed, this, [this, band] { on_Edit_EQ_Q_returnPressed(band); });
        // The band's indicator and its three fields are watched by eventFilter, which finds
        // indicators through indicatorIndex and fields through steppedField.
        b.led->installEventFilter(this);
        for (QLineEdit *field : {b.gain, b.freq, b.q})
            field->installEventFilter(this);
    }
    connect(ui->BT_PEQ, &QPushButton::clicked, this, &Veltrano::on_BT_PEQ_clicked);
    connect(ui->BT_GEQ, &QPushButton::clicked, this, &Veltrano::on_BT_GEQ_clicked);
    connect(ui->BT_EQ_BYPASS, &QPushButton::clicked, this, &Veltrano::on_BT_EQ_BYPASS_clicked);
    connect(ui->BT_EQ_RESET, &QPushButton::clicked, this, &Veltrano::on_BT_EQ_RESET_clicked);
    connect(ui->Edit_HPF_Freq, &QLineEdit::returnPressed, this, &Veltrano::on_Edit_HPF_Freq_returnPressed);
    connect(ui->Edit_LPF_Freq, &QLineEdit::returnPressed, this, &Veltrano::on_Edit_LPF_Freq_returnPressed);

    for (int ch = 0; ch < kChannels; ++ch) {
        const MainForm::ChannelWidgets &c = ui->channel[ch];
        // This is the only channel signal connected without an index: every select button shares
        // BT_CH_Click.
        connect(c.select, &QPushButton::clicked, this, &Veltrano::BT_CH_Click);
        // pressed is emitted on the mouse press, before release, unlike the clicked signals around
        // it.
        connect(c.role, &QPushButton::pressed, this, [this, ch] { on_BT_CH_NAME_pressed(ch); });
        connect(c.volumeSlider, &QSlider::valueChanged, this,
                [this, ch](int v) { on_Slider_CHVol_Bar_valueChanged(ch, v); });
        connect(c.volume, &QLineEdit::returnPressed, this, [this, ch] { on_Edit_CHVol_returnPressed(ch); });
        connect(c.delay, &QLineEdit::returnPressed, this, [this, ch] { on_Edit_CHDelay_returnPressed(ch); });
        connect(c.mute, &QPushButton::clicked, this, [this, ch] { on_BT_Mute_clicked(ch); });
        connect(c.phase, &QPushButton::clicked, this, [this, ch] { on_BT_Phase_clicked(ch); });
        connect(c.sync, &QPushButton::clicked, this, [this, ch] { on_BT_Sync_clicked(ch); });
        connect(ui->curveCheck[ch], &QCheckBox::stateChanged, this,
                [this, ch](int state) { on_checkBox_stateChanged(ch, state); });
        // These fields are recognised in steppedField by object name; a name without a valid
        // number leaves the field to default handling.
        c.volume->installEventFilter(this);
        c.delay->installEventFilter(this);
    }
    connect(ui->Slider_Total_Bar, &QSlider::valueChanged, this, &Veltrano::on_Slider_Total_Bar_valueChanged);
    connect(ui->Edit_Total, &QLineEdit::returnPressed, this, &Veltrano::on_Edit_Total_returnPressed);
    connect(ui->BT_MainMute, &QPushButton::clicked, this, &Veltrano::on_BT_MainMute_clicked);
    // The master and filter frequency fields are matched by identity in steppedField; the four
    // step buttons are also routed through eventFilter.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->Edit_Total, ui->Edit_HPF_Freq, ui->Edit_LPF_Freq, ui->BT_HPF_FREQ_UP,
                                          ui->BT_HPF_FREQ_DOWN, ui->BT_LPF_FREQ_DOWN, ui->BT_LPF_FREQ_UP})
        w->installEventFilter(this);

    // BT and COAX select no source.
    connect(ui->BT_INPUT_HI, &QPushButton::clicked, this, [this] { on_BT_INPUT_clicked(0); });
    // HI passes 0, LOW passes 1 and OPT passes 2 to on_BT_INPUT_clicked.
    connect(ui->BT_INPUT_LOW, &QPushButton::clicked, this, [this] { on_BT_INPUT_clicked(1); });
    connect(ui->BT_INPUT_OPT, &QPushButton::clicked, this, [this] { on_BT_INPUT_clicked(2); });
    connect(ui->BT_MATRIX, &QPushButton::clicked, this, &Veltrano::on_BT_MATRIX_clicked);
    connect(ui->BT_LINK, &QPushButton::clicked, this, &Veltrano::on_BT_LINK_clicked);

    connect(ui->BT_CLOSE, &QPushButton::clicked, this, &Veltrano::on_BT_CLOSE_clicked);
    connect(ui->BT_MIN, &QPushButton::clicked, this, &Veltrano::on_BT_MIN_clicked);
    connect(ui->BT_CONNECT, &QPushButton::clicked, this, &Veltrano::on_BT_CONNECT_clicked);
}

}  // namespace korv
