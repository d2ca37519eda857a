#pragma once

#include <QString>
#include <QStringList>

#include "model/texts.h"

class QWidget;

namespace korv {

// Qt's own message boxes: modal, without parent, titled "提示" / "Notice".
class QtMessageSeam : public MessageSeam {
public:
    void notice(const QString &text) override;
    bool question(const QString &text) override;
};

// File dialogs go through this seam so tests can answer them.
class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;
    // defaultSuffix (without the dot) is added by the dialog itself to a name typed
    // without one, so its question about replacing a file is about the final name.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                 const QString &defaultSuffix) = 0;
};

class QtFileDialogSeam : public FileDialogSeam {
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                         const QString &defaultSuffix) override;
};

}  // namespace korv
