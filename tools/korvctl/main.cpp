#include <QCoreApplication>

#include "tools/korvctl/korvctl.h"

// korvctl: the processor from the command line, on the same session as the window.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvctl"));
    return korv::ctl::run(argc, argv);
}
