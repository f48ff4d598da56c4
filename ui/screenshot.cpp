#include "SampledexDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace {

// The window with its Edit menu dropped down after a Remove PAC. The menu is
// a window of its own, so its picture is laid over the main window's.
QPixmap withEditMenu(SampledexDialog &window)
{
    window.findChild<QAction *>("toolStripButtonRemove")->trigger();
    auto *edit = window.findChild<QMenu *>("editToolStripMenuItem");
    QMenuBar *bar = window.menuBar();
    edit->popup(bar->mapToGlobal(bar->actionGeometry(edit->menuAction()).bottomLeft()));
    QApplication::processEvents();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(edit->pos()), edit->grab());
    return picture;
}

} // namespace

// Shows the editor with the built-in default descriptor and saves the window's
// picture to the file named by the first argument; a second argument names
// the picture with the Edit menu open.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList outputs = application.arguments().mid(1);
    if (outputs.size() != 1 && outputs.size() != 2) {
        std::fprintf(stderr, "usage: sampledex-screenshot OUTPUT.png [EDIT-MENU.png]\n");
        return 2;
    }
    SampledexDialog window;
    window.resize(760, 460);
    window.show();
    window.findChild<QAction *>("generateDefaultToolStripMenuItem")->trigger();
    QApplication::processEvents();
    if (!window.grab().save(outputs[0]))
        return 1;
    return outputs.size() == 1 || withEditMenu(window).save(outputs[1]) ? 0 : 1;
}
