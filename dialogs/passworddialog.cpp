/*
 * Builds the fixed 487×300 password dialog: a masked line edit limited to kPasswordSize
 * characters, hint labels written in Chinese only, and the close button. Pressing Enter in the
 * edit hands the typed text out through passwordEntered and closes the dialog. The dialog itself
 * never checks the text's length or content.
 */
#include "dialogs/passworddialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "device/protocol.h"
#include "dialogs/formparts.h"
#include "forms/styles.h"
#include "forms/textfit.h"

namespace korv {

namespace {
const char kYahei[] = "微软雅黑";
const QString kGrey = QStringLiteral("rgb(136, 136, 136)");
}  // namespace

Password::Password(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("Password"));
    setFixedSize(487, 300);
    setWindowTitle(QStringLiteral("Dialog"));
    // This sheet has no selector, so it reaches every child as well. The labels undo its border
    // through placeLabel's rule scoped to their own names.
    setStyleSheet(QStringLiteral("background-color: rgb(67, 67, 68);\nborder : 2px solid gray;"));

    label_17 = placeLabel(this, "label_17", {48, 96, 117, 25}, QString(), formFont(kYahei, 14), kGrey);
    setFittedText(label_17, QStringLiteral("请输入新密码:"));

    Edit_Password = placeWidget<QLineEdit>(this, "Edit_Password", {176, 98, 103, 27});
    Edit_Password->setFont(formFont(kYahei, 12));
    Edit_Password->setStyleSheet(style::lineEditStyle(Edit_Password->objectName(), QStringLiteral("rgb(255, 255, 255)"),
                                                      QStringLiteral("rgb(0, 0, 0)")));
    // The limit only stops typing past kPasswordSize characters; a shorter text is still passed on
    // when Enter is pressed.
    Edit_Password->setMaxLength(kPasswordSize);
    Edit_Password->setAlignment(Qt::AlignCenter);
    // A password is never shown in clear, not even while it is typed.
    Edit_Password->setEchoMode(QLineEdit::Password);

    label_18 = placeLabel(this, "label_18", {50, 142, 387, 25}, QString(), formFont(kYahei, 14), kGrey);
    setFittedText(label_18, QStringLiteral("提示：请输入8位密码，然后按回车进行设定。"));
    label_19 =
        placeLabel(this, "label_19", {106, 174, 529, 25}, QStringLiteral("注：保留的8位数字密码不能设为联机密码。"),
                   formFont(kYahei, 14), QStringLiteral("rgb(255, 0, 0)"));

    BT_CLOSE = placeCloseButton(this, {454, 4, 27, 27});

    connect(Edit_Password, &QLineEdit::returnPressed, this, &Password::on_Edit_Password_returnPressed);
    connect(BT_CLOSE, &QPushButton::clicked, this, &Password::on_BT_CLOSE_clicked);
}

void Password::on_Edit_Password_returnPressed()
{
    // The field is cleared before the signal, so the edit no longer holds the password while
    // receivers run.
    const QString text = Edit_Password->text();
    Edit_Password->clear();
    emit passwordEntered(text);
    // The dialog closes only after every receiver of passwordEntered has returned.
    close();
}

void Password::on_BT_CLOSE_clicked()
{
    close();
}

}  // namespace korv
