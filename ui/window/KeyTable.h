#pragma once

#include <QKeySequence>

#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;
class QAction;
class QMainWindow;
class QMenu;
class QMouseEvent;
class QWidget;

// The keyboard's ways to the window's commands, beside the window's own
// controls: a user who never presses these keys meets the window as it was.

// Mnemonics for the menus and their items (Alt+F opens File), and F10 opens
// the menu bar.
void addMenuKeys(QMainWindow &window);

// Redo takes Ctrl+Y as well as the desktop's own key (Ctrl+Shift+Z).
void addRedoKeys(QAction *redo);

// A command of a menu for the keyboard.
struct MenuCommand {
    const char *name; // the item's objectName
    const char *text; // with its mnemonic
    QKeySequence key; // none: reached through the menu alone
    QWidget *scope;   // the key acts while the keyboard is in this widget; null: anywhere
    std::function<void()> run;
};

void addMenuCommands(QMenu *menu, const std::vector<MenuCommand> &commands);

// The Menu key and Shift+F10 on `view` open `menu` over its current item, as a
// right-click does: `refresh` first gets the right button's press and sets
// which items are available.
void openMenuFromKeyboard(QAbstractItemView *view, QMenu *menu,
                          std::function<void(const QMouseEvent &rightPress)> refresh);

using KeyHandlers = std::vector<std::pair<QKeySequence, std::function<void()>>>;

// `widget` takes `keys` before any shortcut or its own handling sees them,
// and runs their handlers instead.
void claimKeys(QWidget *widget, KeyHandlers keys);

// Every shortcut of `actions`, each triggering its action.
KeyHandlers triggering(std::initializer_list<QAction *> actions);
