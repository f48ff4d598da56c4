#include "SampledexDialog.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>

#include <cstdio>

// Shows the editor with the built-in default descriptor and saves the window's
// picture to the file named by the one argument.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (application.arguments().size() != 2) {
        std::fprintf(stderr, "usage: sampledex-screenshot OUTPUT.png\n");
        return 2;
    }
    SampledexDialog window;
    window.resize(760, 460);
    window.show();
    window.findChild<QAction *>("generateDefaultToolStripMenuItem")->trigger();
    QApplication::processEvents();
    return window.grab().save(application.arguments().at(1)) ? 0 : 1;
}
