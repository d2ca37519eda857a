#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/framelessdialog.h"

namespace korv {

class Session;
struct ChannelLinks;
struct Selection;
namespace Ui {
class LinkForm;
}

// Links the current channel with its mirror partner: the radio buttons choose the
// base side and what is linked (taking effect at once), the sync button copies
// and links. The language is taken when the dialog is made.
class LinkForm : public FramelessDialog {
    Q_OBJECT
public:
    LinkForm(Session &session, const Selection &selection, QWidget *parent = nullptr);
    ~LinkForm() override;

    Ui::LinkForm &form() { return *ui; }

    // radioButton_1 .. radioButton_5, by number.
    void on_radioButton_clicked(int n);
    void on_pushButton_clicked();
    void on_BT_CLOSE_clicked();

signals:
    // Once for every channel that has received a copy, right after the copy.
    void LinkForm_ChangeEvent(uint8_t TempCH);
    // After LinkForm_ChangeEvent, when the copy changed that channel's equaliser bypass.
    void LinkForm_BypassEvent(uint8_t TempCH);

private:
    std::unique_ptr<Ui::LinkForm> ui;
    Session &session_;
    ChannelLinks &links_;
    const Selection &selection_;
};

}  // namespace korv
