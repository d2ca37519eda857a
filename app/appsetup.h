#pragma once

#include <functional>

class QApplication;
class QCommandLineParser;

namespace korv {

// Answers --version and --help (and their short forms) before the GUI starts, since they
// need no display: describe adds the program's own options and its description. Returns
// only when neither was asked for; otherwise it prints the answer and ends the process.
void answerInfoOptions(int argc, char *argv[], const std::function<void(QCommandLineParser &)> &describe);

// What every build of the application sets up before the window (fonts, names, scaling).
void setupApplication(QApplication &app);

// Before the application object: lets the window follow the desktop's scale factor (150 %
// stays 1.5x). QT_ENABLE_HIGHDPI_SCALING=0 keeps it at its bare pixels.
void setupHighDpi();

}  // namespace korv
