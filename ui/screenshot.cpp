#include "SampledexDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>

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

// The window at its smallest with its grid scrolled sideways to the end: the frozen Sample ID
// column and its header stay whole beside the scrolled columns.
QPixmap scrolledSideways(SampledexDialog &window)
{
    window.resize(window.minimumSize()); // where the columns do not all fit
    QApplication::processEvents();
    auto *grid = window.findChild<QTableWidget *>("dataGridViewDetails");
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    return window.grab();
}

} // namespace

// Shows the editor with the built-in default descriptor and saves the window's
// picture to the file named by the first argument; a second argument names
// the picture with the Edit menu open, a third the one with the grid scrolled
// sideways.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList outputs = application.arguments().mid(1);
    if (outputs.isEmpty() || outputs.size() > 3) {
        std::fprintf(stderr, "usage: sampledex-screenshot OUTPUT.png [EDIT-MENU.png [SCROLLED-GRID.png]]\n");
        return 2;
    }
    SampledexDialog window;
    window.resize(760, 460);
    window.show();
    window.findChild<QAction *>("generateDefaultToolStripMenuItem")->trigger();
    QApplication::processEvents();
    if (!window.grab().save(outputs[0]))
        return 1;
    if (outputs.size() > 1 && !withEditMenu(window).save(outputs[1]))
        return 1;
    if (outputs.size() > 2) {
        window.findChild<QMenu *>("editToolStripMenuItem")->close();
        if (!scrolledSideways(window).save(outputs[2]))
            return 1;
    }
    return 0;
}
