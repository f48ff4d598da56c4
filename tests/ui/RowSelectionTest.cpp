/*
 * Drives the sample grid of a shown dialog with simulated clicks and keys, then checks which rows
 * end up selected and what the commands do to them. A test builds a fixture, selects rows,
 * triggers a command, and compares the model's sample IDs with the expected list, followed by the
 * grid's text against the model. Undo is judged by the text of the undo action: the fixture leaves
 * "Undo Add PAC" on top, so seeing that text again shows that a command added no step, or that one
 * undo took all of it back.
 */
#include "UiTests.h"

#include "ErrorCollector.h"
#include "UiTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>

namespace {

// An active window whose selected entry holds samples with the IDs given
// (category i for the i-th, so samples with equal IDs stay told apart), with
// the keyboard in the grid.
class SelectionFixture {
public:
    // Order matters here: the window has to be active before keys are typed into it, and the entry
    // has to exist before samples can be added to index 0.
    explicit SelectionFixture(const QList<uint32_t> &ids = {10, 11, 12, 13, 14, 15})
    {
        window.show();
        window.activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(&window), "window active");
        addPac(window, "cave.pac");
        // The samples go straight into the model instead of through a command, so the newest undo
        // step stays the Add PAC from the line above. The offset is 32 * i, and Start Loop equals
        // the category.
        for (qsizetype i = 0; i < ids.size(); ++i)
            window.model().addSampleDetail(0, uint32_t(i),
                                           {ids[i], uint8_t(i), 0, 0, uint32_t(32 * i), uint32_t(i), 0});
        // With the selection cleared first, setting row 0 is a change of selection even if that
        // row was already current. The samples were added behind the window's back, after the
        // entry was listed.
        list()->clearSelection();
        list()->setCurrentRow(0);
        grid()->setFocus();
    }

    // These look the object up by name at each call. child() ends the run through qFatal when the
    // name is missing, so callers use the result without a null check.
    QListWidget *list() { return child<QListWidget>(&window, "listBoxFiles"); }
    QTableWidget *grid() { return child<QTableWidget>(&window, "dataGridViewDetails"); }
    QAction *undo() { return action(&window, "undoToolStripMenuItem"); }

    // A click on the row's Sample ID, as the user makes it, with `modifiers`.
    void click(int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        // Sample ID is clicked in a view of its own, not in the grid. visualRect gives viewport
        // coordinates, so the viewport has to receive the event.
        auto *frozen = child<QTableView>(&window, "frozenSampleID");
        QTest::mouseClick(frozen->viewport(), button, modifiers,
                          frozen->visualRect(frozen->model()->index(row, 0)).center());
    }

    // Selects `rows` with a click on the first and Ctrl+clicks on the others;
    // a row given as -r is clicked in Category instead of Sample ID.
    void select(const QList<int> &rows)
    {
        // The plain first click replaces the old selection and the Ctrl+clicks add to it.
        // Ctrl+click toggles, so a row listed twice would end up unselected.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Qt::KeyboardModifiers modifiers = i == 0 ? Qt::NoModifier : Qt::ControlModifier;
            // Row 0 has no negative form, so it can be clicked in Sample ID only. For example,
            // {-2, 3} clicks row 2 in column 1, then Ctrl+clicks row 3 in Sample ID.
            if (rows[i] >= 0) {
                click(rows[i], modifiers);
                continue;
            }
            const QRect cell = grid()->visualRect(grid()->model()->index(-rows[i], 1));
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
        }
    }

    // Qt's selectedRows() reports a row only when its cells are selected across all columns, so a
    // partly selected row is left out. Its order is not promised, hence the sort.
    QList<int> selectedRows()
    {
        QList<int> rows;
        for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Reads the model and not the grid, so a grid that shows stale rows cannot hide a wrong
    // result.
    QList<uint32_t> storedIds()
    {
        QList<uint32_t> ids;
        for (const sampleDetails &sample : window.model().entries()[0].details)
            ids << sample.sampleID;
        return ids;
    }

    // The grid shows what is stored, row for row.
    void verifyGridShowsStore()
    {
        // The count is compared first because a failed QCOMPARE returns from this method, which
        // keeps the loop from indexing past either list.
        const QList<uint32_t> ids = storedIds();
        QCOMPARE(grid()->rowCount(), int(ids.size()));
        for (int row = 0; row < grid()->rowCount(); ++row)
            QCOMPARE(grid()->item(row, 0)->text(), QString::number(ids[row]));
    }

    // Declared before the window, so it is constructed first and destroyed last, and exists for
    // the dialog's whole life.
    ErrorCollector errors;
    SampledexDialog window;
};

// Has to match the default IDs of SelectionFixture, since the tests compare against it after an
// undo.
const QList<uint32_t> idsAtStart{10, 11, 12, 13, 14, 15};

// The text Copy gives for the fixture's row of ID `id`: ID, category, SubID,
// Loop, Start Loop, EndLoop.
QString copiedLine(uint32_t id)
{
    // Works for the default IDs only, where the ID less 10 is the sample's index: 14 gives 4 and
    // the line "14\t4\t0\t0\t4\t0\n".
    const int i = int(id) - 10;
    return QString("%1\t%2\t0\t0\t%2\t0\n").arg(id).arg(i);
}

} // namespace

// The tests share no window, as a fixture is built anew for each data row. The clipboard does
// outlive a test, so tests that paste or compare its text first fill it, empty it or copy to it.
class RowSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Clicks and keys as the user gives them, and the rows they leave selected.
    void clicksAndKeysSelectRows_data()
    {
        // A step is an optional "shift-" or "ctrl-", then "click" with a row number, or a key name
        // from the map in the test.
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("a click") << QStringList{"click 3"} << QList<int>{3};
        QTest::newRow("a click after another") << QStringList{"click 1", "click 4"} << QList<int>{4};
        QTest::newRow("Down") << QStringList{"click 1", "Down"} << QList<int>{2};
        QTest::newRow("Shift+click") << QStringList{"click 1", "shift-click 3"} << QList<int>{1, 2, 3};
        QTest::newRow("Ctrl+click") << QStringList{"click 1", "ctrl-click 4"} << QList<int>{1, 4};
        QTest::newRow("Ctrl+click on a selected row")
            << QStringList{"click 1", "ctrl-click 4", "ctrl-click 1"} << QList<int>{4};
        QTest::newRow("Shift+Down twice")
            << QStringList{"click 2", "shift-Down", "shift-Down"} << QList<int>{2, 3, 4};
        QTest::newRow("Shift+Up") << QStringList{"click 2", "shift-Up"} << QList<int>{1, 2};
        // The six rows fit within one page, so Page Down from row 2 ends at the last row, 5.
        QTest::newRow("Shift+Page Down")
            << QStringList{"click 2", "shift-PageDown"} << QList<int>{2, 3, 4, 5};
        // Shift+Down moves the current row to 3, so a plain Down goes on from there to 4 and drops
        // the range.
        QTest::newRow("Down after Shift+Down")
            << QStringList{"click 2", "shift-Down", "Down"} << QList<int>{4};
        QTest::newRow("Ctrl+End after Ctrl+A") << QStringList{"ctrl-A", "ctrl-End"} << QList<int>{5};
        QTest::newRow("Ctrl+A") << QStringList{"click 2", "ctrl-A"} << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("a click after Ctrl+A") << QStringList{"ctrl-A", "click 5"} << QList<int>{5};
    }

    void clicksAndKeysSelectRows()
    {
        QFETCH(QStringList, input);
        QFETCH(QList<int>, selected);
        // A name missing here would come out of value() as key 0, so a new key used in the data
        // needs an entry.
        const QMap<QString, Qt::Key> keys{{"Down", Qt::Key_Down},
                                          {"Up", Qt::Key_Up},
                                          {"PageDown", Qt::Key_PageDown},
                                          {"End", Qt::Key_End},
                                          {"A", Qt::Key_A}};
        SelectionFixture f;
        for (const QString &step : input) {
            const QString what = step.section(' ', 0, 0);
            const Qt::KeyboardModifiers modifiers = what.startsWith("shift-")  ? Qt::ShiftModifier
                                                    : what.startsWith("ctrl-") ? Qt::ControlModifier
                                                                               : Qt::NoModifier;
            // The part after the last hyphen, or the whole word without one: "shift-click 3" gives
            // "click", and "Down" stays "Down".
            const QString name = what.section('-', -1);
            if (name == "click")
                f.click(step.section(' ', 1).toInt(), modifiers);
            else
                QTest::keyClick(f.grid(), keys.value(name), modifiers);
        }
        QCOMPARE(f.selectedRows(), selected);
    }

    // Each command over the selected rows, and its one undo step.
    void commandsActOnEverySelectedRow_data()
    {
        QTest::addColumn<QList<int>>("selection"); // clicked, then Ctrl+clicked; the last one is current
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("clipboard"); // before: pasted; after Copy and Cut: expected
        QTest::addColumn<QList<uint32_t>>("after");
        QTest::addColumn<QString>("step");
        const QString twoRows = "90\t1\t1\t0\t1\t1\n91\t2\t2\t1\t2\t2\n";
        const QString threeRows = twoRows + "92\t3\t3\t0\t3\t3\n";
        QTest::newRow("Delete, three rows") << QList<int>{1, 2, 3} << "Delete"
                                            << "" << QList<uint32_t>{10, 14, 15} << "Remove Sample";
        // Rows apart and clicked out of order: removing one shifts those below it, and still
        // exactly 15, 10 and 12 have to go.
        QTest::newRow("Remove, rows with gaps") << QList<int>{5, 0, 2} << "toolStripMenuItemRemove"
                                                << "" << QList<uint32_t>{11, 13, 14} << "Remove Sample";
        // The right-click lands on a row that is already selected and must keep the selection, so
        // 11 goes along with 13.
        QTest::newRow("Remove from the menu of a selected row")
            << QList<int>{1, 3} << "right-click 3, Remove"
            << "" << QList<uint32_t>{10, 12, 14, 15} << "Remove Sample";
        // Row 4 is clicked first, yet the text starts with row 1. The empty step says that copying
        // adds nothing to undo.
        QTest::newRow("Copy, in grid order")
            << QList<int>{4, 1} << "Copy" << copiedLine(11) + copiedLine(14) << idsAtStart << "";
        QTest::newRow("Cut") << QList<int>{4, 1} << "Cut" << copiedLine(11) + copiedLine(14)
                             << QList<uint32_t>{10, 12, 13, 15} << "Cut";
        // Two selected rows give two new ones, with ID 0, placed below the last selected row, 3.
        QTest::newRow("Add, below a selection with a gap")
            << QList<int>{1, 3} << "Insert"
            << "" << QList<uint32_t>{10, 11, 12, 13, 0, 0, 14, 15} << "Add Sample";
        // The largest ID is 15, so 16, 17 and 18 go to rows 0, 2 and 4 in grid order, not in the
        // order clicked.
        QTest::newRow("Set to next ID, three rows")
            << QList<int>{4, 0, 2} << "toolStripMenuItemSetID"
            << "" << QList<uint32_t>{16, 11, 17, 13, 18, 15} << "Set to next ID";
        // Row 4 is current, but the paste starts at the topmost selected row, 2. Rows 4 and 5 have
        // no line left for them and keep 14 and 15.
        QTest::newRow("Paste, fewer rows than selected: from the first")
            << QList<int>{5, 2, 3, 4} << "Paste" << twoRows << QList<uint32_t>{10, 11, 90, 91, 14, 15}
            << "Paste";
        QTest::newRow("Paste over a selection made in Category: from Sample ID")
            << QList<int>{-2, 3} << "Paste" << twoRows << QList<uint32_t>{10, 11, 90, 91, 14, 15} << "Paste";
        // The third line falls past the last row, so the entry grows to seven samples.
        QTest::newRow("Paste, more rows than selected: on past them")
            << QList<int>{4, 5} << "Paste" << threeRows << QList<uint32_t>{10, 11, 12, 13, 90, 91, 92}
            << "Paste";
        QTest::newRow("Paste, one row selected: from the current row")
            << QList<int>{1} << "Paste" << twoRows << QList<uint32_t>{10, 90, 91, 13, 14, 15} << "Paste";
        QTest::newRow("Paste as New Rows: above the current row")
            << QList<int>{2} << "Paste as New Rows" << twoRows
            << QList<uint32_t>{10, 11, 90, 91, 12, 13, 14, 15} << "Paste as New Rows";
    }

    void commandsActOnEverySelectedRow()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QString, command);
        QFETCH(QString, clipboard);
        QFETCH(QList<uint32_t>, after);
        QFETCH(QString, step);
        SelectionFixture f;
        const bool copies = command == "Copy" || command == "Cut";
        // For Copy and Cut the clipboard is emptied first, so text left by an earlier test cannot
        // pass for the command's result.
        QGuiApplication::clipboard()->setText(copies ? QString() : clipboard);
        f.select(selection);
        if (command == "Delete" || command == "Insert") {
            QTest::keyClick(f.grid(), command == "Delete" ? Qt::Key_Delete : Qt::Key_Insert);
        } else if (command.startsWith("right-click")) {
            // Takes the row out of the command's text: "right-click 3, Remove" gives "3,", then 3.
            f.click(command.section(' ', 1, 1).remove(',').toInt(), {}, Qt::RightButton);
            auto *menu = child<QMenu>(&f.window, "contextMenuStripDetails");
            // The menu may open only after the event loop has run, so its appearance is waited
            // for. Triggering the action directly does not close it, hence the close() below.
            QTRY_VERIFY(menu->isVisible());
            action(&f.window, "toolStripMenuItemRemove")->trigger();
            menu->close();
        } else if (command.startsWith("toolStrip")) {
            action(&f.window, qPrintable(command))->trigger();
        } else {
            // The standard sequences follow the platform's own bindings. Any other command name
            // falls through to Ctrl+Shift+V, which here is Paste as New Rows.
            const QKeySequence key = command == "Copy"    ? QKeySequence(QKeySequence::Copy)
                                     : command == "Cut"   ? QKeySequence(QKeySequence::Cut)
                                     : command == "Paste" ? QKeySequence(QKeySequence::Paste)
                                                          : QKeySequence("Ctrl+Shift+V");
            QTest::keySequence(f.grid(), key);
        }
        if (copies)
            QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(f.storedIds(), after);
        f.verifyGridShowsStore();
        if (step.isEmpty()) {
            QCOMPARE(shownText(f.undo()), "Undo Add PAC");
            return;
        }
        QCOMPARE(shownText(f.undo()), "Undo " + step);
        f.undo()->trigger();
        QCOMPARE(f.storedIds(), idsAtStart);
        f.verifyGridShowsStore();
        QCOMPARE(shownText(f.undo()), "Undo Add PAC"); // the whole command was one step
    }

    // Rows cut and pasted as new rows at the same place are where they were.
    void cutThenPasteAsNewRowsPutsTheRowsBack_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::newRow("one row") << QList<int>{3};
        QTest::newRow("two rows") << QList<int>{1, 2};
    }

    // This depends on where Cut leaves the current row, since the paste goes above it. With rows 1
    // and 2 cut, 10, 13, 14, 15 remain, and row 1 (13) has to be current for 11 and 12 to return
    // to their place.
    void cutThenPasteAsNewRowsPutsTheRowsBack()
    {
        QFETCH(QList<int>, selection);
        SelectionFixture f;
        const QList<uint32_t> ids = f.storedIds();
        f.select(selection);
        QTest::keySequence(f.grid(), QKeySequence::Cut);
        // Without this check, a cut and a paste that both did nothing would pass.
        QCOMPARE(f.storedIds().size(), 6 - selection.size());
        QTest::keySequence(f.grid(), QKeySequence("Ctrl+Shift+V"));
        QCOMPARE(f.storedIds(), ids);
        f.verifyGridShowsStore();
    }

    void setToNextIdIsRefusedPastTheLargestId()
    {
        // One ID is left above the largest, 4294967295, while two rows are selected. The second
        // would not fit in 32 bits, so the command changes neither row and adds no undo step.
        SelectionFixture f({4294967294u, 1, 2});
        f.select({1, 2});
        QString shown;
        {
            // Has to exist before the trigger, which does not return while the message box is
            // open; the answer comes from a timer inside that wait. The braces end the watching
            // before the checks.
            ModalAnswer answer(pressOk(&shown));
            action(&f.window, "toolStripMenuItemSetID")->trigger();
        }
        QCOMPARE(shown, "The Sample IDs from 4294967295 for 2 rows would pass 4294967295.");
        QCOMPARE(f.storedIds(), (QList<uint32_t>{4294967294u, 1, 2}));
        QCOMPARE(shownText(f.undo()), "Undo Add PAC");
    }

    // A refused row of a paste is named and becomes the current one; the rows
    // before it are stored.
    void aRefusedPasteRowIsNamed()
    {
        SelectionFixture f;
        f.select({2});
        // The second line has an empty category. Pasting from row 2 puts 90 there, fails at row 3,
        // which keeps 13, and does not reach the third line, so row 4 keeps 14.
        QGuiApplication::clipboard()->setText("90\t1\t1\t0\t1\t1\n91\t\t2\t1\t2\t2\n92\t3\t3\t0\t3\t3\n");
        QString shown;
        {
            ModalAnswer answer(pressOk(&shown));
            QTest::keySequence(f.grid(), QKeySequence::Paste);
        }
        QCOMPARE(shown, "Line 2 of the pasted text (grid row 3): Invalid value type. Integers expected.");
        QCOMPARE(f.storedIds(), (QList<uint32_t>{10, 11, 90, 13, 14, 15}));
        QCOMPARE(f.grid()->currentRow(), 3);
        QCOMPARE(f.selectedRows(), QList<int>{3});
    }

    // Sample ID order; samples of one ID keep theirs, and each keeps its offset.
    void sortBySampleIdIsStableAndOneStep()
    {
        SelectionFixture f({5, 3, 5, 1, 3});
        // A copy, because the sort changes the entry itself. The category equals the index in this
        // list, which lets the loop find where each sorted sample came from.
        const std::vector<sampleDetails> before = f.window.model().entries()[0].details;
        action(&f.window, "sortByIdToolStripMenuItem")->trigger();
        const std::vector<sampleDetails> &sorted = f.window.model().entries()[0].details;
        QList<uint8_t> order;
        for (const sampleDetails &sample : sorted) {
            order << sample.category;
            QCOMPARE(sample.offset, before[sample.category].offset);
        }
        // IDs 5, 3, 5, 1, 3 have categories 0 to 4. Sorted, 1 is category 3, the 3s are 1 and 4,
        // and the 5s are 0 and 2, with equal IDs in their old order.
        QCOMPARE(order, (QList<uint8_t>{3, 1, 4, 0, 2}));
        f.verifyGridShowsStore();
        QCOMPARE(shownText(f.undo()), "Undo Sort by Sample ID");
        f.undo()->trigger();
        QVERIFY(f.window.model().entries()[0].details == before);
    }

    // The whole entry to a spreadsheet and back, changed there, as the text
    // LibreOffice Calc gives: LF line ends, the last line ended too.
    void aWholeEntryGoesToASpreadsheetAndBack()
    {
        SelectionFixture f;
        QTest::keyClick(f.grid(), Qt::Key_A, Qt::ControlModifier);
        QTest::keySequence(f.grid(), QKeySequence::Copy);
        QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text.count('\n'), 6);
        // Edits the line of ID 12 as a spreadsheet user might: the ID, SubID, Loop and EndLoop
        // change, while the category and Start Loop stay 2.
        text.replace("12\t2\t0\t0\t2\t0", "112\t2\t7\t1\t2\t900");
        QGuiApplication::clipboard()->setText(text);
        // With the six rows selected, the six lines go over them from row 0. The final line end
        // must not count as a seventh line, or the ID list below would be longer.
        QTest::keyClick(f.grid(), Qt::Key_A, Qt::ControlModifier);
        QTest::keySequence(f.grid(), QKeySequence::Paste);
        QCOMPARE(f.storedIds(), (QList<uint32_t>{10, 11, 112, 13, 14, 15}));
        const sampleDetails &changed = f.window.model().entries()[0].details[2];
        QCOMPARE(changed.subID, 7);
        QCOMPARE(changed.loop, 1);
        QCOMPARE(changed.endLoop, 900u);
        QCOMPARE(shownText(f.undo()), "Undo Paste");
        f.undo()->trigger();
        QCOMPARE(f.storedIds(), idsAtStart);
        QCOMPARE(shownText(f.undo()), "Undo Add PAC");
    }
};

REGISTER_UI_TEST(RowSelectionTest);

#include "RowSelectionTest.moc"
