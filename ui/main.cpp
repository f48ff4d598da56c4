#include "EndOnSignals.h"
#include "ErrorMessageBox.h"
#include "OpenFromOutside.h"
#include "ProgramName.h"
#include "SampledexDialog.h"
#include "sampledex.h"

#include <QApplication>

#include <cstdio>

// Asked for the help or the version, the editor prints it and ends before it
// needs a display; otherwise it opens the file it is given, if any.
int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> text = informationRequested(arguments)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return 0;
    }
    sampledex::removeTemporariesOnSignals();
    QApplication application(argc, argv);
    endCleanlyOnSignals();
    nameApplication();
    installErrorMessageBox();
    SampledexDialog window;
    window.show();
    openAtStart([&window](const QString &path) { window.openFile(path); }, application.arguments().mid(1));
    application.exec();
    return 0;
}
