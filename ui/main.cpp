#include "EndOnSignals.h"
#include "ErrorMessageBox.h"
#include "OpenFromOutside.h"
#include "ProgramName.h"
#include "SampledexDialog.h"

#include <QApplication>

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// With plain line feeds on every system, as the tool prints.
void print(const QString &text)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

} // namespace

// Asked for the help or the version, the editor prints it and ends before it
// needs a display; otherwise it opens the file it is given, if any.
int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> text = informationRequested(arguments)) {
        print(*text);
        return 0;
    }
    QApplication application(argc, argv);
    endCleanlyOnSignals();
    nameApplication();
    installErrorMessageBox();
    SampledexDialog window;
    window.show();
    openAtStart([&window](const QString &path) { window.openFile(path); }, application.arguments().mid(1));
    return application.exec();
}
