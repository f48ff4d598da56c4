#include "ErrorMessageBox.h"
#include "SampledexDialog.h"
#include "fileio.h"

#include <QApplication>

// The editor takes no arguments of its own; whatever is passed is ignored.
int main(int argc, char *argv[])
{
    fileio::removeTemporariesOnSignals();
    QApplication application(argc, argv);
    installErrorMessageBox();
    SampledexDialog window;
    window.show();
    application.exec();
    return 0;
}
