/*
 * Drives the window's undo and redo the way a user does, through menu actions, typed keys and file
 * dialogs, and compares states before and after. UndoFixture sets up a window with one undoable
 * step already made, the import of cave.pac, so tests that take back their own steps expect "Undo
 * Create from PAC" to be next. The two snapshots, modelBytes() for the data and views() for the
 * display, carry most comparisons. Selection and current cell are part of views(), so a test must
 * set them before it takes its first snapshot.
 */
#include "UiTests.h"

#include "ErrorCollector.h"
#include "FileFixtures.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QUndoStack>

namespace {

// A shown window with a plain file of three entries open (samples loaded with
// offset 0), and an entry created from cave.pac at position 1 (samples with
// their offsets), which is selected.
class UndoFixture {
public:
    UndoFixture()
    {
        // The window has to be exposed before the tests send it key events and open cell editors.
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window shown");
        window.openFile(descriptorFile(dir, "sounds.bin", 3, false));
        list()->setCurrentRow(0);
        writeFile(dir.filePath("cave.pac"), pacArchive({40, 60, 100}));
        import(window, dir.filePath("cave.pac"));
        // Three entries from sounds.bin and the imported one make four; a failed import would show
        // here and not later as a puzzling undo text.
        QCOMPARE(window.model().getPacCount(), 4);
        grid()->setCurrentCell(0, 1);
        // Files for the changes to use.
        writeFile(dir.filePath("forest.pac"), pacArchive({10, 20}));
        // Written compressed, so it loads as PRS and gives the "failed Open" row its failure when
        // opened as BIN.
        descriptorFile(dir, "other.prs", 2, true);
        QDir(dir.path()).mkdir("more");
        // Shares its file name with the archive imported above but is built from other values, so
        // importing it meets an existing entry and still changes the model.
        writeFile(dir.filePath("more/cave.pac"), pacArchive({10, 20, 30, 40}));
    }

    QString file(const char *name) const { return dir.filePath(name); }

    // The accessors look widgets and actions up by object name, so renaming one in the window
    // breaks the tests that use it.
    QListWidget *list() { return child<QListWidget>(&window, "listBoxFiles"); }
    QTableWidget *grid() { return child<QTableWidget>(&window, "dataGridViewDetails"); }
    QAction *undo() { return action(&window, "undoToolStripMenuItem"); }
    QAction *redo() { return action(&window, "redoToolStripMenuItem"); }

    // The descriptor as a save writes it, and its entries byte for byte
    // (offsets included, which the file does not keep).
    QByteArray modelBytes()
    {
        // The save goes straight to the model and not through the window's commands. Each call
        // overwrites the same file, so the bytes are read back at once and returned by value.
        const QString path = dir.filePath("saved.bin");
        window.model().saveSampledex(path.toLocal8Bit().constData(), false);
        return readFile(path) + entryBytes(window.model().entries());
    }

    // What the window shows: title, description, status bar, list, grid.
    QStringList views()
    {
        QStringList shown{window.windowTitle(), descriptionBox(window),
                          child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text(),
                          QString("entry %1, cell %2 %3")
                              .arg(selectedRow(window))
                              .arg(grid()->currentRow())
                              .arg(grid()->currentColumn())};
        shown << listTexts(window);
        for (int row = 0; row < grid()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid()->columnCount(); ++column) {
                const QTableWidgetItem *item = grid()->item(row, column);
                // Column 3 is the Loop column, whose state is a check mark and a value under
                // Qt::UserRole instead of text. A ticked cell starts with "2/", since Qt::Checked
                // is 2. Both parts are compared, so a tick that comes back without its stored
                // value is noticed.
                cells << (column == 3 ? QString::number(item->checkState()) + "/" +
                                            item->data(Qt::UserRole).toString()
                                      : item->text());
            }
            shown << cells.join(' ');
        }
        return shown;
    }

    // Types into a cell through its editor and commits with Return, then
    // comes back to the cell, where the step's views are (Return moves down).
    void type(int row, int column, const QString &text)
    {
        grid()->setCurrentCell(row, column);
        grid()->editItem(grid()->item(row, column));
        auto *editor = cellEditor(grid());
        QVERIFY2(editor, "the cell editor is open");
        // The typed text must replace the old value; without the selection it could be added to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // A view disposes of a closed editor through the event loop, so this waits for it to go
        // instead of checking once.
        QTRY_VERIFY(!cellEditor(grid()));
        grid()->setCurrentCell(row, column);
    }

    // Members are destroyed in reverse order: the window goes first, while the error collector and
    // the folder with its files still exist.
    QTemporaryDir dir;
    ErrorCollector errors;
    SampledexDialog window;
};

using Change = std::function<void(UndoFixture &)>;

} // namespace

// Qt Test runs each private slot as a test of its own; the slot ending in `_data` supplies the
// rows for the one of the same name. Fixtures are locals of the tests, so no undo history passes
// from one test or row to the next.
class UndoTest : public QObject {
    Q_OBJECT

private slots:
    void editMenuHoldsUndoAndRedo()
    {
        // A bare window and not the fixture, whose import would already have enabled Undo.
        SampledexDialog window;
        auto *edit = child<QMenu>(&window, "editToolStripMenuItem");
        QCOMPARE(edit->title(), "&Edit");
        QCOMPARE(edit->actions().mid(0, 2), (QList<QAction *>{action(&window, "undoToolStripMenuItem"),
                                                              action(&window, "redoToolStripMenuItem")}));
        for (const char *name : {"undoToolStripMenuItem", "redoToolStripMenuItem"})
            QVERIFY2(!action(&window, name)->isEnabled(), name);
        QCOMPARE(shownText(action(&window, "undoToolStripMenuItem")), "Undo");
        QCOMPARE(shownText(action(&window, "redoToolStripMenuItem")), "Redo");
        QCOMPARE(action(&window, "undoToolStripMenuItem")->shortcuts(),
                 QKeySequence::keyBindings(QKeySequence::Undo));
        // The platform's own redo key must come first, as a menu shows an action's first shortcut.
        // Ctrl+Y and Ctrl+Shift+Z must both work whichever of them the platform prefers.
        const QList<QKeySequence> redoKeys = action(&window, "redoToolStripMenuItem")->shortcuts();
        QCOMPARE(redoKeys.first(), QKeySequence::keyBindings(QKeySequence::Redo).first());
        for (const QKeySequence &key : {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")})
            QVERIFY2(redoKeys.contains(key), qPrintable(key.toString()));
    }

    // `prepare` moves the selection or the current cell, which is no step;
    // `change` is the step.
    void eachChangeIsUndoneAndRedoneExactly_data()
    {
        QTest::addColumn<Change>("prepare");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("undoText");
        auto row = [](const char *name, const char *undoText, Change prepare, Change change) {
            QTest::newRow(name) << prepare << change << QString(undoText);
        };
        // These helpers return closures that run only after this function has ended, so they
        // capture the row, entry or name by value. The captured `const char *` stays valid because
        // it points to a string literal.
        auto onRow = [](int row) { return [row](UndoFixture &f) { f.grid()->setCurrentCell(row, 1); }; };
        auto onEntry = [](int entry) { return [entry](UndoFixture &f) { f.list()->setCurrentRow(entry); }; };
        auto choose = [](const char *item) {
            return [item](UndoFixture &f) { action(&f.window, item)->trigger(); };
        };
        // Each undo text names the command or the column edited, here Category for column 1, so
        // the rows also pin the wording in the menu.
        row("cell", "Undo Edit Category", onRow(1), [](UndoFixture &f) { f.type(1, 1, "7"); });
        row("Loop tick", "Undo Edit Loop", onRow(2),
            [](UndoFixture &f) { f.grid()->item(2, 3)->setCheckState(Qt::Checked); });
        row("Add sample", "Undo Add Sample", onRow(0), choose("toolStripMenuItemAdd"));
        row("Remove sample", "Undo Remove Sample", onRow(1), choose("toolStripMenuItemRemove"));
        row("Set to next ID", "Undo Set to next ID", onRow(2), choose("toolStripMenuItemSetID"));
        row("Add PAC", "Undo Add PAC", onEntry(1), [](UndoFixture &f) { addPac(f.window, "forest.pac"); });
        row("Remove PAC", "Undo Remove PAC", onEntry(1), choose("toolStripButtonRemove"));
        row("Move up", "Undo Move up", onEntry(1), choose("moveUpToolStripMenuItem"));
        row("Move down", "Undo Move down", onEntry(2), choose("moveDownToolStripMenuItem"));
        row("description", "Undo Edit Description", onEntry(1), [](UndoFixture &f) {
            QTest::keyClicks(child<QLineEdit>(&f.window, "toolStripTextBoxDescription"), " too");
        });
        row("Create from PAC, new entry", "Undo Create from PAC", onEntry(3),
            [](UndoFixture &f) { import(f.window, f.file("forest.pac")); });
        row("Create from PAC, existing entry", "Undo Create from PAC", onEntry(3),
            [](UndoFixture &f) { import(f.window, f.file("more/cave.pac")); });
        row("New", "Undo New", onEntry(1), choose("newToolStripMenuItem"));
        row("Open", "Undo Open", onEntry(2),
            [](UndoFixture &f) { open(f.window, f.file("other.prs"), PRS); });
        // Reading the compressed file as BIN fails, yet the test below requires the bytes to
        // differ afterwards: a failed load that alters the model has to be undoable too.
        row("failed Open", "Undo Open", onEntry(2),
            [](UndoFixture &f) { open(f.window, f.file("other.prs"), BIN); });
        row("Generate Default", "Undo Generate Default", onEntry(2),
            choose("generateDefaultToolStripMenuItem"));
    }

    void eachChangeIsUndoneAndRedoneExactly()
    {
        QFETCH(Change, prepare);
        QFETCH(Change, change);
        QFETCH(QString, undoText);
        UndoFixture f;
        prepare(f);
        // Taken after `prepare`, because undo must bring back the selection and current cell from
        // which the change was made.
        const QByteArray bytesBefore = f.modelBytes();
        const QStringList viewsBefore = f.views();

        change(f);
        const QByteArray bytesAfter = f.modelBytes();
        const QStringList viewsAfter = f.views();
        // Without this a change that did nothing would pass the comparisons below.
        QVERIFY(bytesAfter != bytesBefore);
        QCOMPARE(shownText(f.undo()), undoText);

        f.undo()->trigger();
        QCOMPARE(f.views(), viewsBefore);
        QVERIFY(f.modelBytes() == bytesBefore);
        // mid(4) drops the word "Undo" and keeps the space: "Undo Add PAC" gives " Add PAC", so
        // the redo text must be "Redo Add PAC".
        QCOMPARE(shownText(f.redo()), "Redo" + undoText.mid(4));

        f.redo()->trigger();
        QCOMPARE(f.views(), viewsAfter);
        QVERIFY(f.modelBytes() == bytesAfter);
    }

    // A step of one row is undone where it is: the list's items and the
    // grid's other rows stay the ones they were.
    void undoOfARowChangeTouchesNothingElse()
    {
        UndoFixture f;
        // The mark lives only in the item objects, under a role apart from the Qt::UserRole that
        // views() reads. Items made anew by a refill would lack it, and toBool() would then give
        // false.
        const int untouched = Qt::UserRole + 10;
        for (int entry = 0; entry < f.list()->count(); ++entry)
            f.list()->item(entry)->setData(untouched, true);
        // Row 2 is marked while row 0 is edited, so the changed row itself may be rewritten
        // freely.
        f.grid()->item(2, 1)->setData(untouched, true);
        const QString before = f.grid()->item(0, 1)->text();
        f.type(0, 1, "9");
        f.undo()->trigger();
        QCOMPARE(f.grid()->item(0, 1)->text(), before);
        for (int entry = 0; entry < f.list()->count(); ++entry)
            QVERIFY2(f.list()->item(entry)->data(untouched).toBool(), "the list was not filled again");
        QVERIFY2(f.grid()->item(2, 1)->data(untouched).toBool(), "the grid was not filled again");
    }

    void descriptionTypingIsOneStepUntilSomethingElseHappens()
    {
        UndoFixture f;
        auto *box = child<QLineEdit>(&f.window, "toolStripTextBoxDescription");
        QTest::keyClicks(box, " one");
        addPac(f.window, "forest.pac");
        QTest::keyClicks(box, " two");
        // The backspace belongs to the same step as the typing before it: " two" and its removed
        // "o" are later taken back by a single undo.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(descriptionBox(f.window), "Cave and boss sounds one tw");

        // steps[i] is the menu text before the undo numbered i, descriptions[i] the box after it.
        // The first undo turns "one tw" into "one", the second removes the PAC and leaves the text
        // alone, the third takes back " one", and the last undoes the fixture's import.
        const QStringList steps{"Undo Edit Description", "Undo Add PAC", "Undo Edit Description",
                                "Undo Create from PAC"};
        const QStringList descriptions{"Cave and boss sounds one", "Cave and boss sounds one",
                                       "Cave and boss sounds", "Cave and boss sounds"};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QCOMPARE(shownText(f.undo()), steps[i]);
            f.undo()->trigger();
            QCOMPARE(descriptionBox(f.window), descriptions[i]);
            QCOMPARE(f.window.model().getDescription(), descriptions[i].toStdString());
        }
        QVERIFY(!f.undo()->isEnabled());
    }

    // The box's own undo would take back single keystrokes behind the
    // window's back; the window's step takes back the typing as a whole.
    void undoKeyInTheDescriptionBoxTakesBackTheTyping()
    {
        UndoFixture f;
        f.window.activateWindow();
        // Keyboard focus and shortcuts depend on the window being active, which the window system
        // grants only after a while.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        auto *box = child<QLineEdit>(&f.window, "toolStripTextBoxDescription");
        box->setFocus();
        QTest::keyClicks(box, "!!");
        const QKeySequence undoKey = QKeySequence::keyBindings(QKeySequence::Undo).first();
        QTest::keySequence(box, undoKey);
        QCOMPARE(descriptionBox(f.window), "Cave and boss sounds");
        // One key press took back both "!" characters, since the next step is already the import.
        QCOMPARE(shownText(f.undo()), "Undo Create from PAC");
        // The window's step leaves the typing where it was: the box keeps focus.
        QCOMPARE(f.window.focusWidget(), box);
        QTest::keySequence(box, QKeySequence::keyBindings(QKeySequence::Redo).first());
        QCOMPARE(descriptionBox(f.window), "Cave and boss sounds!!");
    }

    void rejectedEditsAndFailedCommandsLeaveNoStep()
    {
        UndoFixture f;
        const QByteArray bytes = f.modelBytes();
        for (const char *value : {"x", "300"}) {
            // The answer must be waiting before the edit is committed: the message about the bad
            // value is modal and would hold up type() until someone closed it.
            ModalAnswer answer(pressOk());
            f.type(1, 1, value);
            QTRY_VERIFY(answer.answered());
        }
        f.type(1, 2, f.grid()->item(1, 2)->text()); // the stored value again
        import(f.window, f.file("missing.pac"));
        {
            ModalAnswer answer(cancelFileDialog());
            action(&f.window, "openToolStripMenuItem")->trigger();
        }
        // Opening the box for a file name and leaving it with Escape must not count as a change.
        action(&f.window, "toolStripButtonAdd")->trigger();
        QTest::keyClick(child<QLineEdit>(&f.window, "toolStripTextBoxAddFileName"), Qt::Key_Escape);
        f.list()->setCurrentRow(2);
        auto *description = child<QLineEdit>(&f.window, "toolStripTextBoxDescription");
        QTest::keyClicks(description, "!"); // and typed back to what it was
        QTest::keyClick(description, Qt::Key_Backspace);

        // Only the missing PAC reaches the collector; the two bad cell values were answered in
        // message boxes instead.
        QCOMPARE(f.errors.messages, std::vector<std::string>{"Error loading file: Unable to load PAC file"});
        QVERIFY(f.modelBytes() == bytes);
        // Since nothing above left a step, the fixture's import is next, and undoing it empties
        // the history.
        QCOMPARE(shownText(f.undo()), "Undo Create from PAC");
        f.undo()->trigger();
        QVERIFY(!f.undo()->isEnabled());
    }

    // Opening a file that holds what the window shows changes only the title.
    void aChangeOfTitleAloneIsAStep()
    {
        UndoFixture f;
        action(&f.window, "generateDefaultToolStripMenuItem")->trigger();
        // The default set is saved through the model and then opened again, so the data stays
        // identical and only the name in the title moves from Default to copy.bin.
        f.window.model().saveSampledex(f.file("copy.bin").toLocal8Bit().constData(), false);
        const QByteArray bytes = f.modelBytes();
        open(f.window, f.file("copy.bin"), BIN);
        QVERIFY(f.modelBytes() == bytes);
        QCOMPARE(f.window.windowTitle(), "Sampledex Manager - copy.bin : 26 files");
        QCOMPARE(shownText(f.undo()), "Undo Open");
        f.undo()->trigger();
        QCOMPARE(f.window.windowTitle(), "Sampledex Manager - Default : 26 files");
    }

    void manyChangesAndAsManyUndosGiveTheSameBytes()
    {
        UndoFixture f;
        const QByteArray start = f.modelBytes();
        // Each change must leave exactly one step, because the loops below undo and redo as often
        // as there are changes. Order matters too: type(1, 5) needs a grid with a second row, and
        // the typed "?" stays a step of its own between two other commands.
        const std::vector<Change> changes{
            [](UndoFixture &f) { f.type(0, 0, "4000"); },
            [](UndoFixture &f) { action(&f.window, "toolStripMenuItemAdd")->trigger(); },
            [](UndoFixture &f) { action(&f.window, "moveDownToolStripMenuItem")->trigger(); },
            [](UndoFixture &f) { addPac(f.window, "forest.pac"); },
            [](UndoFixture &f) { import(f.window, f.file("forest.pac")); },
            [](UndoFixture &f) { f.type(1, 5, "12"); },
            [](UndoFixture &f) { action(&f.window, "generateDefaultToolStripMenuItem")->trigger(); },
            [](UndoFixture &f) { action(&f.window, "toolStripButtonRemove")->trigger(); },
            [](UndoFixture &f) {
                QTest::keyClicks(child<QLineEdit>(&f.window, "toolStripTextBoxDescription"), "?");
            },
            [](UndoFixture &f) { action(&f.window, "newToolStripMenuItem")->trigger(); },
            [](UndoFixture &f) { addPac(f.window, "last.pac"); },
        };
        for (const Change &change : changes)
            change(f);
        const QByteArray end = f.modelBytes();
        const QStringList endViews = f.views();
        for (size_t i = 0; i < changes.size(); ++i)
            f.undo()->trigger();
        QVERIFY(f.modelBytes() == start);
        // With too few steps recorded, the loop would have undone the import as well; with too
        // many, one of the changes would still be next.
        QCOMPARE(shownText(f.undo()), "Undo Create from PAC");
        for (size_t i = 0; i < changes.size(); ++i)
            f.redo()->trigger();
        QVERIFY(f.modelBytes() == end);
        QCOMPARE(f.views(), endViews);
        QVERIFY(!f.redo()->isEnabled());
    }
};

// Runs during static initialization, before main() looks through the map, and files the class
// under "UndoTest". The moc file is included below because a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same file.
REGISTER_UI_TEST(UndoTest);

#include "UndoTest.moc"
