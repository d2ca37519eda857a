#pragma once

#include <QDialog>
#include <QPointer>

namespace korv {

// A window's reference to the one dialog of a kind it may have open. The dialog is a
// top-level window without parent; the reference empties as soon as the dialog is
// closed or destroyed, and a dialog still open when its holder goes is deleted with it.
template <class D> class OpenDialog {
public:
    OpenDialog() = default;
    OpenDialog(const OpenDialog &) = delete;
    OpenDialog &operator=(const OpenDialog &) = delete;
    ~OpenDialog() { delete dialog_.data(); }

    D *get() const { return dialog_.data(); }
    bool isOpen() const { return !dialog_.isNull(); }

    // Holds a new dialog; closing it ends the dialog object.
    void hold(D *dialog)
    {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog_ = dialog;
        QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog] {
            if (dialog_ == dialog)
                dialog_.clear();
        });
    }

private:
    QPointer<D> dialog_;
};

}  // namespace korv
