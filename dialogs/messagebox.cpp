/*
 * Qt versions of the message and file-dialog seams. Message boxes have no parent, are titled by
 * noticeTitle and run their own modal loop; file dialogs return an empty string when cancelled.
 */
#include "dialogs/messagebox.h"

#include <QFileDialog>
#include <QMessageBox>

namespace korv {

void QtMessageSeam::notice(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, noticeTitle(), text, QMessageBox::Ok);
    box.exec();
}

bool QtMessageSeam::question(const QString &text)
{
    QMessageBox box(QMessageBox::Question, noticeTitle(), text, QMessageBox::Yes | QMessageBox::No);
    // Any ending other than Yes, Escape included, counts as No.
    return box.exec() == QMessageBox::Yes;
}

QString QtFileDialogSeam::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    // The empty directory argument leaves the starting folder to QFileDialog.
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtFileDialogSeam::saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                       const QString &defaultSuffix)
{
    // The static getSaveFileName takes no default suffix.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string when no file is selected, instead of reading past the end of
    // an empty list.
    return dialog.selectedFiles().value(0);
}

}  // namespace korv
