/*
 * Builds the about dialog as a fixed 523×314 frameless window of absolutely placed labels and two
 * buttons. Every text is picked once through tr2 from a Chinese and English pair while the
 * constructor runs, so a later language change does not reach an open dialog. The firmware version
 * given to the constructor is shown as a number, and both buttons only close the window.
 */
#include "dialogs/aboutform.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/formparts.h"
#include "forms/styles.h"
#include "forms/textfit.h"
#include "model/texts.h"
#include "model/version.h"

namespace korv {

namespace {
const TextPair kTitleText = {"关于 TALVAN DSP", "About TALVAN DSP"};
const TextPair kApplicationText = {"应用程序版本 Korvelonia " KORV_VERSION, "Application Korvelonia " KORV_VERSION};
// Free software: Qt Charts, which the program links, comes under the GPL version 3 only.
const TextPair kRightsText = {"© TALVAN，许可证 GPL-3.0-or-later", "© TALVAN, licence GPL-3.0-or-later"};
const TextPair kFirmwareText = {"机器固件版本：", "Firmware Version:"};
const TextPair kOkText = {"确定", "OK"};
}  // namespace

AboutForm::AboutForm(uint8_t firmwareVersion, QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setFixedSize(523, 314);
    setWindowTitle(QStringLiteral("关于"));
    // The sheet is scoped to QDialog#AboutForm by the object name set just before it, so the dark
    // background and grey border stay on the dialog instead of spreading to its labels and button;
    // FramelessDialog's paintEvent draws them.
    setStyleSheet(
        QStringLiteral("QDialog#AboutForm{background-color: rgb(15, 16, 16);border: 2px solid rgb(192, 192, 192);}"));

    label_2 = placeLabel(this, "label_2", {128, 22, 199, 39}, tr2(kTitleText), formFont("Arial", 14));
    label_4 = placeLabel(this, "label_4", {126, 86, 211, 39}, QString(), formFont("Arial", 12));
    // The application and rights lines start empty and get their text through setFittedText
    // instead of through placeLabel's text argument.
    setFittedText(label_4, tr2(kApplicationText));
    label_5 = placeLabel(this, "label_5", {126, 118, 211, 39}, QString());
    setFittedText(label_5, tr2(kRightsText));
    label_6 = placeLabel(this, "label_6", {126, 152, 123, 39}, tr2(kFirmwareText));
    // The uint8_t is promoted to int, so QString::number writes its decimal value: a version byte
    // of 12 shows as "12", not as a character.
    label_8 = placeLabel(this, "label_8", {258, 154, 107, 39}, QString::number(firmwareVersion));
    label_7 = placeLabel(this, "label_7", {126, 182, 211, 39}, QStringLiteral("TALVAN CAR DSP UI"));

    // The OK button is made with placeWidget, not placeLabel, so its font, sheet and text are set
    // one by one after it exists.
    BT_EXIT = placeWidget<QPushButton>(this, "BT_EXIT", {426, 270, 81, 33});
    BT_EXIT->setFont(formFont(nullptr, 11));
    BT_EXIT->setStyleSheet(style::buttonStyle(QStringLiteral("QPushButton"), BT_EXIT->objectName(), false));
    BT_EXIT->setText(tr2(kOkText));

    BT_CLOSE = placeCloseButton(this, {490, 5, 27, 27});

    connect(BT_EXIT, &QPushButton::clicked, this, &AboutForm::on_BT_EXIT_clicked);
    connect(BT_CLOSE, &QPushButton::clicked, this, &AboutForm::on_BT_CLOSE_clicked);
}

// Both buttons end the same way; the dialog sends no signal of its own, so a caller learns of the
// close only through QDialog's own close handling.
void AboutForm::on_BT_EXIT_clicked()
{
    close();
}

void AboutForm::on_BT_CLOSE_clicked()
{
    close();
}

}  // namespace korv
