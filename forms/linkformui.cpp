/*
 * Builds the left/right link dialog in code: a fixed-size grey dialog with read-only captions, a
 * close button, two group boxes of radio buttons and a sync button. Each radio button's parent is
 * its group box, so Qt makes 1 and 2 exclusive of each other, and 3, 4 and 5 likewise. setupUi
 * ends by checking the left-channel base and the combined filter-and-equaliser choice.
 */
#include "forms/linkformui.h"

#include <QDialog>

#include "forms/formkit.h"
#include "forms/styles.h"

namespace korv::Ui {

namespace {
// Captions are read-only edits that never take focus, so they show text without a cursor or
// keyboard input.
QLineEdit *caption(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *w = place<QLineEdit>(parent, name, geometry);
    w->setText(text);
    w->setAlignment(Qt::AlignCenter);
    w->setReadOnly(true);
    w->setFocusPolicy(Qt::NoFocus);
    w->setStyleSheet(QStringLiteral("color: white;"));
    return w;
}

QRadioButton *choice(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *w = place<QRadioButton>(parent, name, geometry);
    w->setText(text);
    w->setStyleSheet(QStringLiteral("color: white;"));
    return w;
}
}  // namespace

void LinkForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("LinkForm"));
    // Fixed at 534 by 227 pixels; every child lies inside it, and the close button ends at x 529.
    dialog->setFixedSize(kWidth, kHeight);
    dialog->setWindowTitle(QStringLiteral("左右联调"));
    // Unscoped on purpose: every widget of the dialog takes the grey ground and border.
    dialog->setStyleSheet(QStringLiteral("background-color: rgb(67, 67, 68);\nborder : 2px solid gray;"));

    lineEdit = caption(dialog, QStringLiteral("lineEdit"), {190, 12, 165, 20}, QStringLiteral("参数联调同步"));
    BT_CLOSE = place<QPushButton>(dialog, QStringLiteral("BT_CLOSE"), {502, 5, 27, 27});
    BT_CLOSE->setFocusPolicy(Qt::NoFocus);
    BT_CLOSE->setStyleSheet(style::imageButtonStyle(BT_CLOSE->objectName(), QStringLiteral(":/PNG/MainClose.png")));

    lineEdit_2 = caption(dialog, QStringLiteral("lineEdit_2"), {63, 44, 113, 20}, QStringLiteral("联调基准"));
    groupBox = place<QGroupBox>(dialog, QStringLiteral("groupBox"), {6, 72, 265, 100});
    // Geometry here is relative to groupBox, not to the dialog.
    radioButton_1 =
        choice(groupBox, QStringLiteral("radioButton_1"), {10, 10, 241, 24}, QStringLiteral("以左通道为基准"));
    radioButton_2 =
        choice(groupBox, QStringLiteral("radioButton_2"), {10, 64, 239, 24}, QStringLiteral("以右通道为基准"));

    lineEdit_3 = caption(dialog, QStringLiteral("lineEdit_3"), {354, 44, 143, 20}, QStringLiteral("联调参数"));
    groupBox_2 = place<QGroupBox>(dialog, QStringLiteral("groupBox_2"), {302, 72, 223, 100});
    radioButton_3 =
        choice(groupBox_2, QStringLiteral("radioButton_3"), {10, 10, 205, 24}, QStringLiteral("滤波器联调"));
    radioButton_4 = choice(groupBox_2, QStringLiteral("radioButton_4"), {10, 38, 209, 24}, QStringLiteral("均衡联调"));
    radioButton_5 =
        choice(groupBox_2, QStringLiteral("radioButton_5"), {10, 68, 207, 24}, QStringLiteral("滤波器和均衡联调"));

    pushButton = place<QPushButton>(dialog, QStringLiteral("pushButton"), {218, 190, 75, 23});
    pushButton->setText(QStringLiteral("立即同步"));
    pushButton->setStyleSheet(QStringLiteral("color: white;"));

    // Checked only after both groups exist, so each group starts with exactly one choice set.
    radioButton_1->setChecked(true);
    radioButton_5->setChecked(true);
}

}  // namespace korv::Ui
