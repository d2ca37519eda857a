/*
 * Sets up the link dialog from a generated Ui::LinkForm and writes the user's choices into the
 * session's ChannelLinks, which it holds by reference. Each radio click changes its field at once,
 * for the channel selected at that moment. The sync button writes all checked choices again, marks
 * the link active and calls Session::syncLink. The dialog re-emits each channel reported by
 * syncLink as signals, then closes.
 */
#include "dialogs/linkform.h"

#include <array>

#include "forms/linkformui.h"
#include "model/channellinks.h"
#include "model/selection.h"
#include "model/texts.h"
#include "session/session.h"

namespace korv {

namespace {
const TextPair kTitle = {"参数联调同步", "Parameter joint Set"};
const TextPair kBaseCaption = {"联调基准", "Joint Based"};
const TextPair kParameterCaption = {"联调参数", "Joint Parameter"};
// The order here matches radioButton_1 to radioButton_5 and the numbers 1 to 5 that
// on_radioButton_clicked switches on, so reordering the entries changes what each button does.
const std::array<TextPair, 5> kChoice = {{{"以左通道为基准", "Based on the left channel"},
                                          {"以右通道为基准", "Based on the right channel"},
                                          {"滤波器联调", "Joint Filter"},
                                          {"均衡联调", "Joint EQ"},
                                          {"滤波器和均衡联调", "Joint EQ and Filter"}}};
const TextPair kSync = {"立即同步", "SYNC"};
}  // namespace

LinkForm::LinkForm(Session &session, const Selection &selection, QWidget *parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::LinkForm>()), session_(session), links_(session.links()),
      selection_(selection)
{
    ui->setupUi(this);  // the window title stays "左右联调" in both languages
    ui->lineEdit->setText(tr2(kTitle));
    ui->lineEdit_2->setText(tr2(kBaseCaption));
    ui->lineEdit_3->setText(tr2(kParameterCaption));
    ui->pushButton->setText(tr2(kSync));
    const std::array<QRadioButton *, 5> choices = {ui->radioButton_1, ui->radioButton_2, ui->radioButton_3,
                                                   ui->radioButton_4, ui->radioButton_5};
    for (int i = 0; i < 5; ++i) {
        choices[i]->setText(tr2(kChoice[i]));
        // i is captured by value and shifted by one: radioButton_3 has i 2, sends 3, and so sets
        // FiltersOnly.
        connect(choices[i], &QRadioButton::clicked, this, [this, i] { on_radioButton_clicked(i + 1); });
    }
    connect(ui->pushButton, &QPushButton::clicked, this, &LinkForm::on_pushButton_clicked);
    connect(ui->BT_CLOSE, &QPushButton::clicked, this, &LinkForm::on_BT_CLOSE_clicked);
}

LinkForm::~LinkForm() = default;

void LinkForm::on_radioButton_clicked(int n)
{
    // The channel is read at each click through the Selection reference, so a channel changed
    // while the dialog is open gets the next choice.
    const int c = selection_.currentChannel;
    switch (n) {
    case 1:
        links_.LinkBase = 0;
        break;
    case 2:
        links_.LinkBase = 1;
        break;
    case 3:
        links_.LinkMode[c] = linkmode::FiltersOnly;
        break;
    case 4:
        links_.LinkMode[c] = linkmode::EqOnly;
        break;
    case 5:
        links_.LinkMode[c] = linkmode::EqAndFilters;
        break;
    // Numbers outside 1 to 5 change nothing.
    default:
        break;
    }
}

void LinkForm::on_pushButton_clicked()
{
    const int c = selection_.currentChannel;
    // The checked buttons are applied again even without a click; when no base button, or no mode
    // button, is checked, that field keeps its earlier value. The mode buttons are tested from 5
    // down to 3.
    if (ui->radioButton_1->isChecked())
        links_.LinkBase = 0;
    else if (ui->radioButton_2->isChecked())
        links_.LinkBase = 1;
    if (ui->radioButton_5->isChecked())
        links_.LinkMode[c] = linkmode::EqAndFilters;
    else if (ui->radioButton_4->isChecked())
        links_.LinkMode[c] = linkmode::EqOnly;
    else if (ui->radioButton_3->isChecked())
        links_.LinkMode[c] = linkmode::FiltersOnly;
    links_.LinkActive = true;
    // The window switches to each channel that received a copy and sends it whole.
    session_.syncLink(c, [this](int ch, bool bypassChanged) {
        emit LinkForm_ChangeEvent(static_cast<uint8_t>(ch));
        if (bypassChanged)
            emit LinkForm_BypassEvent(static_cast<uint8_t>(ch));
    });
    // The dialog closes only after syncLink has returned, so every signal has already been
    // emitted.
    close();
}

void LinkForm::on_BT_CLOSE_clicked()
{
    close();
}

}  // namespace korv
