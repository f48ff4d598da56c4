/*
 * Gives menus, items and widgets their keys in two ways: as Qt shortcuts on actions, and through
 * event filters that take a key before shortcuts see it. The filter objects are children of the
 * widget they watch, so they live as long as it does. The functions look up menus and items by
 * object name or take them as arguments, so those must exist before the call.
 */
#include "KeyTable.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

namespace {

// The menus and items by objectName, with their texts' mnemonics.
constexpr std::pair<const char *, const char *> mnemonics[]{
    {"fileToolStripMenuItem", "&File"},
    {"newToolStripMenuItem", "&New"},
    {"openToolStripMenuItem", "&Open"},
    {"saveToolStripMenuItem", "&Save"},
    {"generateDefaultToolStripMenuItem", "&Generate Default"},
    {"exitToolStripMenuItem", "E&xit"},
    {"editToolStripMenuItem", "&Edit"},
    {"helpToolStripMenuItem", "&Help"},
    {"aboutToolStripMenuItem", "&About"},
    {"toolStripMenuItemAdd", "&Add"},
    {"toolStripMenuItemRemove", "&Remove"},
    {"toolStripMenuItemSetID", "&Set to next ID"},
    {"moveUpToolStripMenuItem", "Move &up"},
    {"moveDownToolStripMenuItem", "Move &down"},
};

bool matches(const QKeyEvent &key, const QKeySequence &sequence)
{
    // Only sequences of a single key can match, and modifiers must be equal apart from the keypad
    // flag: Ctrl+Up sent with that flag matches Ctrl+Up, but Ctrl+Shift+Up does not.
    return sequence.count() == 1 &&
           sequence[0] == QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
}

class KeyClaim : public QObject {
public:
    KeyClaim(QWidget *widget, KeyHandlers keys) : QObject(widget), keys_(std::move(keys))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt first offers a key as ShortcutOverride and, once that is accepted, delivers it as an
        // ordinary KeyPress instead of firing a shortcut. Both steps have to be caught.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        for (const auto &[sequence, handler] : keys_) {
            if (!matches(*static_cast<QKeyEvent *>(event), sequence))
                continue;
            // The first step only claims the key; running the handler there too would carry out
            // the command twice for one press.
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            else
                handler();
            return true;
        }
        return false;
    }

private:
    KeyHandlers keys_;
};

// A menu of the bar closed with Escape gives the keyboard back to where it
// was; the bar would keep it, showing no title, until a second Escape. Menus
// added to the bar later are watched as they come.
class MenuEscape : public QObject {
public:
    explicit MenuEscape(QMenuBar *bar) : QObject(bar), bar_(bar)
    {
        bar->installEventFilter(this);
        for (QAction *title : bar->actions())
            watch(title);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The zero timer lets the menu handle Escape and close first; the bar is looked at after
        // that.
        if (watched == bar_ && event->type() == QEvent::ActionAdded)
            watch(static_cast<QActionEvent *>(event)->action());
        else if (watched != bar_ && event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            QTimer::singleShot(0, bar_, [bar = bar_] {
                if (!bar->hasFocus())
                    return;
                // This Escape goes to the bar itself, which the filter's second branch leaves out,
                // so it does not start another round.
                QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(bar, &leave);
            });
        // Nothing is swallowed: the menu still needs the Escape to close.
        return false;
    }

private:
    void watch(QAction *title)
    {
        if (QMenu *menu = title->menu())
            menu->installEventFilter(this);
    }

    QMenuBar *bar_;
};

} // namespace

void addMenuKeys(QMainWindow &window)
{
    new MenuEscape(window.menuBar());
    for (const auto &[name, text] : mnemonics) {
        // A name may belong to a menu or to an item, so both are tried; a name found as neither is
        // skipped.
        if (auto *menu = window.findChild<QMenu *>(name))
            menu->setTitle(text);
        else if (auto *item = window.findChild<QAction *>(name))
            item->setText(text);
    }
    auto *f10 = new QShortcut(Qt::Key_F10, &window);
    QObject::connect(f10, &QShortcut::activated, &window, [&window] {
        QMenuBar *bar = window.menuBar();
        // On an empty bar value(0) gives a null action, where indexing would read out of range.
        bar->setActiveAction(bar->actions().value(0));
    });
}

void addRedoKeys(QAction *redo)
{
    // The desktop's own keys stay first, and the first is the one a menu shows. Where it binds
    // only Ctrl+Shift+Z, the list becomes Ctrl+Shift+Z, Ctrl+Y, without a duplicate.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!keys.contains(key))
            keys << key;
    redo->setShortcuts(keys);
}

void addMenuCommands(QMenu *menu, const std::vector<MenuCommand> &commands)
{
    for (const MenuCommand &command : commands) {
        QAction *item = menu->addAction(command.text);
        item->setObjectName(command.name);
        QObject::connect(item, &QAction::triggered, menu, command.run);
        if (command.key.isEmpty())
            continue;
        item->setShortcut(command.key);
        if (command.scope) {
            // With this context the same key can serve two commands in different widgets, as Ins
            // and Del do in the Entry menu. The action must also be added to the scope widget, or
            // the key would not work while the keyboard is there.
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            command.scope->addAction(item);
        }
    }
}

void openMenuFromKeyboard(QAbstractItemView *view, QMenu *menu,
                          std::function<void(const QMouseEvent &rightPress)> refresh)
{
    auto open = [view, menu, refresh] {
        const QRect current = view->visualRect(view->currentIndex());
        // Without a visible current item the rectangle is invalid, and the menu opens at the
        // view's top left corner.
        const QPoint where = current.isValid() ? current.center() : QPoint();
        refresh(QMouseEvent(QEvent::MouseButtonPress, where, view->viewport()->mapToGlobal(where),
                            Qt::RightButton, Qt::RightButton, Qt::NoModifier));
        menu->popup(view->viewport()->mapToGlobal(where));
    };
    claimKeys(view, {{Qt::Key_Menu, open}, {Qt::SHIFT | Qt::Key_F10, open}});
}

void claimKeys(QWidget *widget, KeyHandlers keys)
{
    new KeyClaim(widget, std::move(keys));
}

KeyHandlers triggering(std::initializer_list<QAction *> actions)
{
    KeyHandlers keys;
    // The shortcuts are read once, here, so they must be set before this call. The handlers keep
    // plain pointers, so the actions must outlive the widget that claims the keys.
    for (QAction *action : actions)
        for (const QKeySequence &key : action->shortcuts())
            keys.emplace_back(key, [action] { action->trigger(); });
    return keys;
}
