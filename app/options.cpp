#include <QAction>

#include "app/veltrano.h"
#include "dialogs/aboutform.h"
#include "dialogs/passworddialog.h"
#include "model/payloads.h"
#include "model/texts.h"

namespace korv {

namespace {
const TextPair kResetQuestion = {"确定要将当前机器复位到出厂模式？", "Config system reset？"};
const TextPair kResetDone = {"复位完成，请耐心等待2秒钟后自动更新UI！", "System reset success,please wait update！"};
const TextPair kPasswordSet = {"密码设定成功！", "Password set success"};
const TextPair kPasswordError = {"密码设定错误！", "Password set error！"};

// Dialogs opened from the option menu live until they are closed.
template <class Dialog> Dialog *showDialog(Dialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}
}  // namespace

void Veltrano::connectOptionMenu()
{
    for (size_t i = 0; i < noiseGateEntry.size(); ++i) {
        const int entry = static_cast<int>(i) + 1;
        connect(noiseGateEntry[i], &QAction::triggered, this, [this, entry] { Option_NoiseGate_Sub_Fun(entry); });
    }
    connect(aboutEntry, &QAction::triggered, this, &Veltrano::Option_Sub2_Fun);
    connect(resetEntry, &QAction::triggered, this, &Veltrano::Option_Sub3_Fun);
    connect(chineseEntry, &QAction::triggered, this, &Veltrano::Option_Sub6_Fun);
    connect(englishEntry, &QAction::triggered, this, &Veltrano::Option_Sub7_Fun);
    connect(passwordEntry, &QAction::triggered, this, &Veltrano::Option_Sub8_Fun);
}

void Veltrano::Option_NoiseGate_Sub_Fun(int entry)
{
    // The exclusive group has already moved the tick.
    session_.setNoiseGate(static_cast<uint8_t>(entry - 1));
}

void Veltrano::Option_Sub2_Fun()
{
    showDialog(new AboutForm(image_.version()));
}

void Veltrano::Option_Sub3_Fun()
{
    if (!link_.online())
        return;
    if (!messages_.question(tr2(kResetQuestion)))
        return;
    ResetPending = true;
    // The question ran its own event loop: the processor may have gone meanwhile.
    session_.send(payload::factoryReset());
    messages_.notice(tr2(kResetDone));
    // Read the factory settings back at once rather than at the next idle tick.
    link_.TryConnect(true);
}

void Veltrano::Option_Analysis_Fun()
{
    if (analysisWindow_.isOpen()) {
        analysisWindow_.get()->raise();
        analysisWindow_.get()->activateWindow();
        return;
    }
    auto *window = new analysis::AnalysisWindow(image_, messages_, *files_);
    connect(&session_, &Session::imageChanged, window, &analysis::AnalysisWindow::follow);
    analysisWindow_.hold(window);
    window->show();
}

void Veltrano::Option_Sub8_Fun()
{
    Password *dialog = showDialog(new Password);
    connect(dialog, &Password::passwordEntered, this, &Veltrano::passwordEntered);
}

void Veltrano::passwordEntered(const QString &text)
{
    const std::optional<PasswordBytes> password = passwordBytes(text);
    if (!password) {
        messages_.notice(tr2(kPasswordError));
        return;
    }
    // Offline nothing could be sent: say so rather than report a success.
    if (!link_.online()) {
        messages_.notice(tr2(kConnectFirstText));
        return;
    }
    PasswordEntry = *password;
    session_.send(payload::setPassword(PasswordEntry.data()));
    messages_.notice(tr2(kPasswordSet));
}

}  // namespace korv
