#include "ErrorMessageBox.h"
#include "SampledexDialog.h"

#include <QApplication>

// The editor takes no arguments of its own; whatever is passed is ignored.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    installErrorMessageBox();
    SampledexDialog window;
    window.show();
    application.exec();
    return 0;
}
