#pragma once

class QApplication;

namespace korv {

// What every build of the application sets up before the window (fonts, names).
void setupApplication(QApplication &app);

}  // namespace korv
