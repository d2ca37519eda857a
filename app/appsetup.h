#pragma once

class QApplication;

namespace korv {

// What every build of the application sets up before the window: a
// Chinese-capable fallback for the form's "微软雅黑" font.
void setupApplication(QApplication &app);

}  // namespace korv
