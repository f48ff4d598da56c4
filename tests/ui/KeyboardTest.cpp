/*
 * Drives the main window with simulated keys and checks where the focus lands, what the grid shows
 * and what the model stores. Each test builds its own KeyboardFixture, so it starts from a freshly
 * generated set of entries with nothing carried over but the application's clipboard and pointer.
 * Keys mostly go to whichever widget has the focus at that moment, so a test first sets the focus
 * and, where it matters, the current cell. Results are then read from the grid, the model, the
 * menus or the text of the Undo action, which names the latest step.
 */
#include "UiTests.h"

#include "UiTestSupport.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>

namespace {

// The window after Generate Default, shown at its smallest size and active,
// so the keyboard goes where the user would type. Entry 0 holds 80 samples.
class KeyboardFixture {
public:
    // The order matters: QApplication::focusWidget() is null while no window of the application is
    // active, so keys sent through focused() need the window active first. Generating comes last
    // and leaves its own step on the undo stack, which Undo names until a test makes another.
    KeyboardFixture()
    {
        window.show();
        window.activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(&window), "window active");
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
    }

    QTableWidget *grid() { return child<QTableWidget>(&window, "dataGridViewDetails"); }
    QWidget *focused() { return QApplication::focusWidget(); }

    void press(Qt::Key key, int times = 1)
    {
        // The focus is looked up again for each press, so a key that moves it sends the next one
        // to the new widget.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(focused(), key);
    }

    // The user sees what they type: the widget at the editor's centre is the
    // editor itself, not a view lying over it.
    void verifyEditorSeen()
    {
        QLineEdit *editor = cellEditor(grid());
        QVERIFY2(editor, "a cell editor is open");
        // Both sides need the same coordinates: the centre is mapped to the window because
        // childAt() takes a point in the window. childAt() returns the topmost visible child
        // there, so an editor lying under the frozen column would yield the covering view instead
        // and fail the comparison.
        const QPoint centre = editor->mapTo(&window, editor->rect().center());
        QCOMPARE(window.childAt(centre), editor);
    }

    // The current cell lies inside the viewport, right of the frozen column
    // unless it is Sample ID itself.
    void verifyCurrentCellSeen()
    {
        // The rectangle is in viewport coordinates and takes scrolling into account. The frozen
        // column covers the viewport from 0 to the width of column 0, so a cell can lie inside the
        // viewport and still be hidden; hence the second check.
        const QRect cell = grid()->visualItemRect(grid()->currentItem());
        QVERIFY2(grid()->viewport()->rect().contains(cell), "the cell lies inside the viewport");
        if (grid()->currentColumn() != 0)
            QVERIFY2(cell.left() >= grid()->columnWidth(0), "the cell lies right of the frozen column");
    }

    // Types into the current cell as the user does and commits with Return.
    void typeAndCommit(const QString &text)
    {
        for (const QChar typed : text) // the first key opens the editor, which takes the rest
            QTest::keyClick(focused(), typed.toLatin1());
        // Checked before Return, while the editor is still open. Afterwards the wait is needed
        // because the view may delete a closed editor only once control is back in the event loop.
        verifyEditorSeen();
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(!cellEditor(grid()));
    }

    // Reads entry 0 whatever entry the grid shows, so it matches the grid only while the list
    // stands on its first row. The row must exist, from 0 to 79 after generating, since the
    // pointer is dereferenced unchecked.
    const sampleDetails &stored(int row) { return *window.model().getSampleDetail(0, uint32_t(row)); }

    SampledexDialog window;
};

} // namespace

// Qt Test runs each private slot as a test. A slot with the same name plus _data runs before it
// and supplies the rows: the test runs once per row and QFETCH reads the columns by name, so the
// names and types must agree in both. As the class is declared in a source file, its moc output is
// included at the end.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void typingIntoSampleIdShowsTheEditor_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("Left from Category") << false;
        QTest::newRow("Tab from the list") << true;
    }

    void typingIntoSampleIdShowsTheEditor()
    {
        QFETCH(bool, fromList);
        KeyboardFixture f;
        // Tab from the list lands on the first cell, hence row 0. The other case picks row 5
        // itself, so the value must reach a row other than the first.
        const int row = fromList ? 0 : 5;
        if (fromList) {
            child<QListWidget>(&f.window, "listBoxFiles")->setFocus();
            f.press(Qt::Key_Tab);
            QCOMPARE(f.focused(), f.grid());
        } else {
            f.grid()->setFocus();
            f.grid()->setCurrentCell(row, 1);
            f.press(Qt::Key_Left);
        }
        QCOMPARE(f.grid()->currentColumn(), 0);
        f.typeAndCommit("999");
        QCOMPARE(f.stored(row).sampleID, 999u);
        QCOMPARE(f.focused(), f.grid()); // the keyboard stays in the grid
    }

    void movingLeftBringsTheCellOutFromUnderTheFrozenColumn()
    {
        KeyboardFixture f;
        // The test depends on this width: the columns must not all fit, or the grid would have
        // nothing to scroll and no cell could slip under the frozen column.
        QCOMPARE(f.window.width(), 600);
        f.grid()->setFocus();
        f.grid()->setCurrentCell(1, 1);
        // Four presses from column 1 end on 6, not 5, so one column in between is passed over. The
        // four presses back to the left pass it over again and end on 1.
        f.press(Qt::Key_Right, 4);
        QCOMPARE(f.grid()->currentColumn(), 6);
        QVERIFY(f.grid()->horizontalScrollBar()->value() > 0);
        for (int step = 0; step < 4; ++step) {
            f.press(Qt::Key_Left);
            f.verifyCurrentCellSeen();
        }
        QCOMPARE(f.grid()->currentColumn(), 1);
        f.typeAndCommit("42");
        QCOMPARE(f.stored(1).category, 42);
    }

    void refusedValueKeepsTheViewTheCellAndTheSelection()
    {
        KeyboardFixture f;
        QTableWidget *grid = f.grid();
        // Until the rows are laid out the scroll range is empty, and scrolling to row 45 would
        // leave the view at the top.
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0); // laid out
        grid->scrollToItem(grid->item(45, 2), QAbstractItemView::PositionAtTop);
        // Read before row 50 becomes current. With row 45 at the top, row 50 is already in view,
        // so selecting it must not scroll; a later difference then comes from the refusal. A value
        // above 0 also tells a kept position from a view reset to the top.
        const int down = grid->verticalScrollBar()->value();
        QVERIFY(down > 0);
        grid->setCurrentCell(50, 2);
        grid->editItem(grid->item(50, 2));
        QLineEdit *editor = cellEditor(grid);
        QVERIFY(editor);
        editor->selectAll();
        QString message;
        // Set up before Return, because the message opens while that key is being handled and has
        // to be answered from there. The text it showed is left in message for the comparison
        // below.
        ModalAnswer answer(pressOk(&message));
        // 300 lies above the upper limit of 255, and since the old text is selected it replaces it
        // rather than being added to it.
        QTest::keyClicks(editor, "300");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(answer.answered());
        QCOMPARE(message, "Value out of range. SubID takes whole numbers from 0 to 255.");
        QCOMPARE(grid->item(50, 2)->text(), QString::number(f.stored(50).subID)); // the stored row again
        QCOMPARE(grid->verticalScrollBar()->value(), down);
        QCOMPARE(grid->currentRow(), 50);
        QCOMPARE(grid->currentColumn(), 2);
        // Exactly one row may be selected, and it must be row 50: a grid filled again could lose
        // the selection or fall back to row 0.
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 50);
        f.verifyCurrentCellSeen();
    }

    void menusOpenFromTheKeyboard_data()
    {
        // Only "list" is told apart in the test; another value puts the focus in the grid. The
        // third column is the object name by which the menu is looked up.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F") << "grid" << QKeyCombination(Qt::ALT | Qt::Key_F) << "fileToolStripMenuItem";
        QTest::newRow("Alt+N") << "list" << QKeyCombination(Qt::ALT | Qt::Key_N) << "entryToolStripMenuItem";
        QTest::newRow("F10") << "list" << QKeyCombination(Qt::Key_F10) << "fileToolStripMenuItem";
        QTest::newRow("Menu key on the list")
            << "list" << QKeyCombination(Qt::Key_Menu) << "contextMenuStripMoveFile";
        QTest::newRow("Shift+F10 on the list")
            << "list" << QKeyCombination(Qt::SHIFT | Qt::Key_F10) << "contextMenuStripMoveFile";
        QTest::newRow("Menu key on the grid")
            << "grid" << QKeyCombination(Qt::Key_Menu) << "contextMenuStripDetails";
        QTest::newRow("Shift+F10 on the grid")
            << "grid" << QKeyCombination(Qt::SHIFT | Qt::Key_F10) << "contextMenuStripDetails";
    }

    void menusOpenFromTheKeyboard()
    {
        QFETCH(QString, from);
        QFETCH(QKeyCombination, key);
        QFETCH(QString, menu);
        KeyboardFixture f;
        (from == "list" ? static_cast<QWidget *>(child<QListWidget>(&f.window, "listBoxFiles")) : f.grid())
            ->setFocus();
        QTest::keyClick(f.focused(), key.key(), key.keyboardModifiers());
        auto *opened = child<QMenu>(&f.window, qPrintable(menu));
        QTRY_VERIFY(opened->isVisible());
        // Entry 0 has nothing above it, so a menu brought up to date for it must have Move up
        // disabled.
        if (menu == "contextMenuStripMoveFile") // refreshed as by a right-click, for entry 0 of 26
            QVERIFY(!action(&f.window, "moveUpToolStripMenuItem")->isEnabled());
        opened->close();
    }

    // Each key acts where the keyboard is: the list's commands in the list,
    // the grid's in the grid, each one step.
    void entryCommandsHaveTheirKeys_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("step");
        QTest::newRow("Insert in the grid") << "grid" << QKeyCombination(Qt::Key_Insert) << "Undo Add Sample";
        QTest::newRow("Delete in the grid")
            << "grid" << QKeyCombination(Qt::Key_Delete) << "Undo Remove Sample";
        QTest::newRow("Delete in the list") << "list" << QKeyCombination(Qt::Key_Delete) << "Undo Remove PAC";
        QTest::newRow("Ctrl+Down in the list")
            << "list" << QKeyCombination(Qt::CTRL | Qt::Key_Down) << "Undo Move down";
        QTest::newRow("Ctrl+Up in the list")
            << "list" << QKeyCombination(Qt::CTRL | Qt::Key_Up) << "Undo Move up";
    }

    void entryCommandsHaveTheirKeys()
    {
        QFETCH(QString, in);
        QFETCH(QKeyCombination, key);
        QFETCH(QString, step);
        KeyboardFixture f;
        auto *list = child<QListWidget>(&f.window, "listBoxFiles");
        // Entry 1 has a neighbour on both sides, so Ctrl+Up and Ctrl+Down can each make a step.
        // The list row is set before the grid cell, since showing another entry puts the current
        // cell back to the first one.
        list->setCurrentRow(1);
        f.grid()->setCurrentCell(2, 1);
        (in == "list" ? static_cast<QWidget *>(list) : f.grid())->setFocus();
        QTest::keyClick(f.focused(), key.key(), key.keyboardModifiers());
        // Undo names the latest step, so this tells which command ran. A key that did nothing
        // would leave the text of Generate Default.
        QCOMPARE(shownText(action(&f.window, "undoToolStripMenuItem")), step);
    }

    // The name box opens below Add PAC, not wherever the pointer rests.
    void insertInTheListOpensTheNameBox()
    {
        KeyboardFixture f;
        // The pointer is parked over the grid so that a menu opened at the pointer would be
        // somewhere else than below the button.
        QCursor::setPos(f.grid()->mapToGlobal(f.grid()->rect().center()));
        child<QListWidget>(&f.window, "listBoxFiles")->setFocus();
        f.press(Qt::Key_Insert);
        auto *menu = child<QMenu>(&f.window, "contextMenuStripAdd");
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(f.focused(), child<QLineEdit>(&f.window, "toolStripTextBoxAddFileName"));
        const QWidget *addPac = child<QToolBar>(&f.window, "toolStrip1")
                                    ->widgetForAction(action(&f.window, "toolStripButtonAdd"));
        // Both are global positions: the menu's top left corner must meet the button's bottom left
        // corner, which is x 0 and y equal to its height.
        QCOMPARE(menu->pos(), addPac->mapToGlobal(QPoint(0, addPac->height())));
        f.press(Qt::Key_Escape);
    }

    // A menu closed with Escape gives the keyboard back to the grid, which
    // takes the next key.
    void escapeFromAMenuGivesTheKeyboardBack_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Alt+E") << QKeyCombination(Qt::ALT | Qt::Key_E);
        QTest::newRow("F10") << QKeyCombination(Qt::Key_F10);
    }

    void escapeFromAMenuGivesTheKeyboardBack()
    {
        QFETCH(QKeyCombination, key);
        KeyboardFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(3, 1);
        QTest::keyClick(f.focused(), key.key(), key.keyboardModifiers());
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Sent to the popup itself, which holds the keyboard while it is open; the grid would not
        // pass the key on to it.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        // The window's own focus: offscreen, the closed menu stays the active window.
        QTRY_COMPARE(f.window.focusWidget(), f.grid());
        QTest::keyClick(f.grid(), Qt::Key_Down);
        QCOMPARE(f.grid()->currentRow(), 4);
    }

    // Every entry shown starts with its first cell current and selected, so
    // the keys act there.
    void eachEntryShownStartsAtItsFirstCell_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("Down in the list") << "down";
        QTest::newRow("Delete in the list") << "delete";
        QTest::newRow("Undo of a paste") << "undo paste";
    }

    void eachEntryShownStartsAtItsFirstCell()
    {
        QFETCH(QString, change);
        KeyboardFixture f;
        auto *list = child<QListWidget>(&f.window, "listBoxFiles");
        list->setFocus();
        if (change == "down") {
            f.press(Qt::Key_Down);
        } else if (change == "delete") {
            f.press(Qt::Key_Delete);
        } else {
            // Going to entry 1 first makes the undo act on an entry other than the one shown at
            // the start. Tab then takes the focus to the grid, where the paste has to arrive.
            f.press(Qt::Key_Down); // the grid shows entry 1 with no cell chosen yet
            f.press(Qt::Key_Tab);
            QApplication::clipboard()->setText("1\t1\t1\t0\t1\t1\n");
            QTest::keySequence(f.focused(), QKeySequence::Paste);
            action(&f.window, "undoToolStripMenuItem")->trigger();
        }
        f.grid()->setFocus();
        QCOMPARE(f.grid()->currentIndex(), f.grid()->model()->index(0, 0));
        // value(0) yields an invalid index with row -1 when no row is selected, so an empty
        // selection fails the comparison instead of reading past the end of the list.
        QCOMPARE(f.grid()->selectionModel()->selectedRows().value(0).row(), 0);
        // Ctrl+End shows that the grid really takes keys from its first cell. The last row is
        // taken from rowCount() because the entries need not hold the same number of samples.
        QTest::keyClick(f.focused(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.grid()->currentRow(), f.grid()->rowCount() - 1);
    }

    // Save is available once there is an entry, however File is opened, and
    // its key does what the item does.
    void saveFollowsTheEntriesFromTheKeyboard()
    {
        KeyboardFixture f;
        // New leaves no entries, which is the state in which Save must be disabled.
        action(&f.window, "newToolStripMenuItem")->trigger();
        QAction *save = action(&f.window, "saveToolStripMenuItem");
        f.grid()->setFocus();
        QTest::keyClick(f.focused(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(child<QMenu>(&f.window, "fileToolStripMenuItem")->isVisible());
        QVERIFY(!save->isEnabled());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_COMPARE(f.window.focusWidget(), f.grid());
        // The closed menu may remain the active window offscreen, and the Save shortcut needs the
        // main window active.
        f.window.activateWindow();
        bool asked = false;
        {
            // The assignment inside the return is meant: it records whether the modal widget is a
            // file dialog and also gives that as the result. asked is declared outside the block
            // because it is read after this answer is gone, and the block ends it before the
            // second answer is set up.
            ModalAnswer answer([&](QWidget *modal) { return asked = qobject_cast<QFileDialog *>(modal); },
                               500);
            QTest::keySequence(f.grid(), QKeySequence::Save);
            // The absence of a dialog cannot be polled for, so the test gives one some time to
            // appear before it checks that none did.
            QTest::qWait(100);
        }
        QVERIFY(!asked);
        addPac(f.window, "cave.pac");
        f.grid()->setFocus();
        ModalAnswer answer(cancelFileDialog());
        QTest::keySequence(f.focused(), QKeySequence::Save);
        // No waiting here: the dialog has to be opened and cancelled before keySequence() returns.
        QVERIFY(answer.answered());
    }

    void theKeyboardLeavesTheGrid_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Ctrl+Tab") << 3 << 1 << QKeyCombination(Qt::CTRL | Qt::Key_Tab);
        // The 80 samples are rows 0 to 79 and column 6 is the last one, so there is no next cell
        // and Tab has to leave the grid. Shift+Tab at row 0, column 0 is the same at the other
        // end; Qt reports that key as Backtab.
        QTest::newRow("Tab at the last cell") << 79 << 6 << QKeyCombination(Qt::Key_Tab);
        QTest::newRow("Shift+Tab at the first cell")
            << 0 << 0 << QKeyCombination(Qt::SHIFT | Qt::Key_Backtab);
    }

    void theKeyboardLeavesTheGrid()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QKeyCombination, key);
        KeyboardFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(row, column);
        QTest::keyClick(f.grid(), key.key(), key.keyboardModifiers());
        // A widget must have the focus, and neither the grid nor a widget inside it counts: a
        // focus that went to a child view or a cell editor would not have left the grid.
        QVERIFY(f.focused() && f.focused() != f.grid() && !f.grid()->isAncestorOf(f.focused()));
    }

    void tabMovesAlongTheRowAndReturnDown()
    {
        KeyboardFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(3, 1);
        f.press(Qt::Key_Tab);
        QCOMPARE(f.grid()->currentColumn(), 2);
        f.press(Qt::Key_Return);
        QCOMPARE(f.grid()->currentRow(), 4);
        QCOMPARE(f.grid()->currentColumn(), 2);
        // Return does two things here: it stores 9 in row 4 and then moves down to row 5. Without
        // an open editor, as just above, it only moves.
        f.typeAndCommit("9");
        QCOMPARE(f.stored(4).subID, 9);
        QCOMPARE(f.grid()->currentRow(), 5);
    }

    // The current cell stands out of its selected row while the keyboard is
    // in the grid, in the frozen Sample ID column too.
    void theCurrentCellShowsWhileTheGridHasFocus_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("Sample ID") << 0;
        QTest::newRow("Category") << 1;
    }

    void theCurrentCellShowsWhileTheGridHasFocus()
    {
        QFETCH(int, column);
        KeyboardFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(3, column);
        const QRect cell = f.grid()->visualItemRect(f.grid()->currentItem());
        // Mapped to the window so that the grab takes in whatever is drawn over the cell. For
        // column 0 that is the frozen column, which a look at the grid's own cell would miss.
        const QRect shown(f.grid()->viewport()->mapTo(&f.window, cell.topLeft()), cell.size());
        const QImage focused = f.window.grab(shown).toImage();
        // Only the focus changes between the two grabs of the same area, so a difference between
        // the images comes from the focus. The last check rules out that the row merely lost its
        // selection.
        child<QListWidget>(&f.window, "listBoxFiles")->setFocus();
        QVERIFY(focused != f.window.grab(shown).toImage());
        QCOMPARE(f.grid()->selectionModel()->selectedRows().first().row(), 3); // the row stays selected
    }

    void redoTakesCtrlYAndCtrlShiftZ_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::CTRL | Qt::Key_Y);
        QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    }

    void redoTakesCtrlYAndCtrlShiftZ()
    {
        QFETCH(QKeyCombination, key);
        KeyboardFixture f;
        f.grid()->setFocus();
        // No cell is chosen here: Delete acts on the first one, which is current from the start.
        // The row count then follows the steps: 79 after Delete, 80 after undo and 79 again after
        // redo.
        f.press(Qt::Key_Delete);
        QCOMPARE(f.grid()->rowCount(), 79);
        QTest::keyClick(f.focused(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.grid()->rowCount(), 80);
        QTest::keyClick(f.focused(), key.key(), key.keyboardModifiers());
        QCOMPARE(f.grid()->rowCount(), 79);
    }

    // Ctrl+Q is Exit on every system, Windows too, where the toolkit has no
    // Quit key of its own.
    void ctrlQExits()
    {
        KeyboardFixture f;
        f.grid()->setFocus();
        QTest::keyClick(f.focused(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!f.window.isVisible());
    }

    // In an open cell editor the keys work on the typing, not on the steps.
    void theCellEditorKeepsItsOwnUndoAndEscape()
    {
        KeyboardFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(2, 1);
        const QString stored = f.grid()->currentItem()->text();
        f.press(Qt::Key_F2);
        QLineEdit *editor = cellEditor(f.grid());
        QVERIFY(editor);
        // With everything selected, 77 replaces the whole value, so a single Ctrl+Z in the editor
        // brings back the stored text and Ctrl+Y the typing.
        editor->selectAll();
        QTest::keyClicks(editor, "77");
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), stored);
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->text(), "77");
        // No row added under the typing, by either Insert key (the keypad's
        // comes with its modifier).
        QTest::keyClick(editor, Qt::Key_Insert);
        QTest::keyClick(editor, Qt::Key_Insert, Qt::KeypadModifier);
        QCOMPARE(f.grid()->rowCount(), 80);
        // Still the step made by the fixture: neither the typing nor its undo and redo has touched
        // the window's own steps. The same text after Escape shows that the abandoned typing was
        // not stored as a step either.
        QCOMPARE(shownText(action(&f.window, "undoToolStripMenuItem")), "Undo Generate Default");
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!cellEditor(f.grid()));
        QCOMPARE(f.grid()->currentItem()->text(), stored);
        QCOMPARE(shownText(action(&f.window, "undoToolStripMenuItem")), "Undo Generate Default");
    }
};

REGISTER_UI_TEST(KeyboardTest);

#include "KeyboardTest.moc"
