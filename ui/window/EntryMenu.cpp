// The Entry menu: the PAC list's and the grid's commands gathered in the menu
// bar, each item with its mnemonic and key.
#include "EntryMenu.h"

#include "KeyTable.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace {

struct EntryItem {
    const char *command; // the button or context menu item whose handler runs
    const char *name;
    const char *text;
    const char *key;   // portable text; empty: none
    const char *scope; // objectName; null: the whole window
};

// The PAC list's commands, then the grid's.
const std::vector<std::vector<EntryItem>> entryItems{
    {
        {"toolStripButtonAdd", "addPacToolStripMenuItem", "&Add PAC", "Ins", "listBoxFiles"},
        {"toolStripButtonRemove", "removePacToolStripMenuItem", "&Remove PAC", "Del", "listBoxFiles"},
        {"toolStripButtonCreateFromPac", "createFromPacToolStripMenuItem", "&Create from PAC...", "",
         nullptr},
        {"moveUpToolStripMenuItem", "entryMoveUpToolStripMenuItem", "Move &Up", "Ctrl+Up", "listBoxFiles"},
        {"moveDownToolStripMenuItem", "entryMoveDownToolStripMenuItem", "Move &Down", "Ctrl+Down",
         "listBoxFiles"},
    },
    {
        {"toolStripMenuItemAdd", "addSampleToolStripMenuItem", "Add &Sample", "Ins", "dataGridViewDetails"},
        {"toolStripMenuItemRemove", "removeSampleToolStripMenuItem", "Re&move Sample", "Del",
         "dataGridViewDetails"},
        {"toolStripMenuItemSetID", "setNextIdToolStripMenuItem", "Set to &Next ID", "", nullptr},
        {"sortBySampleIdCommand", "sortByIdToolStripMenuItem", "S&ort by Sample ID", "", nullptr},
    },
};

} // namespace

// The item's signal is passed on, not the item triggered: a context menu
// item may have been left unavailable by the last right-click.
void addEntryMenu(QMainWindow &window, QMenu *before)
{
    auto *entry = new QMenu("E&ntry", &window);
    entry->setObjectName("entryToolStripMenuItem");
    window.menuBar()->insertMenu(before->menuAction(), entry);
    for (const std::vector<EntryItem> &group : entryItems) {
        std::vector<MenuCommand> commands;
        for (const EntryItem &item : group) {
            QAction *command = window.findChild<QAction *>(item.command);
            commands.push_back({item.name, item.text, QKeySequence(item.key),
                                item.scope ? window.findChild<QWidget *>(item.scope) : nullptr,
                                [command] { emit command->triggered(); }});
        }
        addMenuCommands(entry, commands);
        if (&group != &entryItems.back())
            entry->addSeparator();
    }
}
