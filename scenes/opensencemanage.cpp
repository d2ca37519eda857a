#include "app/veltrano.h"
#include "scenes/sencemanagetexts.h"

namespace korv {

void Veltrano::Sence_Sub1_Fun()
{
    if (!link_.online()) {
        messages_.notice(tr2(kConnectFirstText));
        return;
    }
    if (sceneManager_.isOpen())
        return;
    // No parent: a window of its own, while the main window stays usable.
    auto *dialog = new SenceManage(scenes_, link_, messages_);
    sceneManager_.hold(dialog);
    dialog->show();
}

}  // namespace korv
