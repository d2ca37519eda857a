#pragma once

#include "dialogs/framelessdialog.h"
#include "scenes/sencemanageform.h"

namespace korv {

class DeviceLink;
class MessageSeam;
struct Payload;
struct SceneTable;

// The scene manager: the processor's nine stored scenes as rows (selection box,
// position, name, state). Saves the current settings into the ticked scene under
// its name, recalls it or deletes it, one command each. Shows the scene table as
// it was when the dialog was built, plus its own changes.
class SenceManage : public FramelessDialog {
    Q_OBJECT
public:
    SenceManage(SceneTable &scenes, DeviceLink &link, MessageSeam &messages, QWidget *parent = nullptr);

    SenceManageForm &form() { return ui; }

    // Check_S_1 .. Check_S_9, by scene index 0..8.
    void on_Check_S_clicked(int index);
    void on_BT_SAVE_clicked();
    void on_BT_CALL_clicked();
    void on_BT_DEL_clicked();
    void on_BT_EXIT_clicked() { reject(); }
    void on_BT_CLOSE_clicked() { reject(); }

private:
    // The scene index of the first ticked row, or -1 after telling the user to tick one.
    int selectedScene();
    // The same for recalling and deleting, which need a stored scene.
    int selectedStoredScene();
    // Whether a command can reach the processor now; tells the user otherwise.
    bool processorReady();
    void send(const Payload &payload);
    // Every state label by its scene's flag; with onlyStored, the empty ones keep their text.
    void showMarks(bool onlyStored);

    SenceManageForm ui;
    SceneTable &scenes_;
    DeviceLink &link_;
    MessageSeam &messages_;
};

}  // namespace korv
