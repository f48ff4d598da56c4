/*
 * Works the sample grid with keys, clicks and menu commands, then compares what the cells show
 * with what the model stores. Each test builds its own GridFixture or ShownWindow, so no edits
 * carry over. Samples put straight into the model reach the grid when the list entry is deselected
 * and selected again, a step that has to follow such changes. Refused actions open a message box,
 * so the object that answers it must exist before the action starts. The stored offset serves as a
 * trace: writing a row sets it to 0, so an intact offset shows that nothing was written.
 */
#include "UiTests.h"

#include "ModelFixtures.h"
#include "UiTestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace {

// Its ID is the highest of the three, which settles the next free ID as 42. Loop 2 shows as a tick
// like 1 does, so it reveals whether an edit of another cell writes back the tick or keeps the
// stored value.
constexpr sampleDetails first{41, 3, 4, 2, 96, 10, 20}; // loop 2, stored offset 96
constexpr sampleDetails second{7, 1, 1, 0, 128, 0, 0};
constexpr sampleDetails third{8, 2, 0, 1, 160, 5, 6};

// Lists the fields in the order of the initializers above, so a failure message can be held
// against them: the first sample gives {41 3 4 2 96 10 20}.
QString describe(const sampleDetails &s)
{
    return QString("{%1 %2 %3 %4 %5 %6 %7}")
        .arg(s.sampleID)
        .arg(s.category)
        .arg(s.subID)
        .arg(s.loop)
        .arg(s.offset)
        .arg(s.startLoop)
        .arg(s.endLoop);
}

// A macro, so that a failure is reported at the line of the test and leaves the test function. The
// arguments appear twice, so they should have no side effects.
#define COMPARE_SAMPLE(actual, expected)                                                                     \
    QVERIFY2((actual) == (expected), qPrintable(describe(actual) + " != " + describe(expected)))

// The text of a message box and whether it is one of the window's own: owned
// by the window, with the error icon, no title and one OK button.
struct BoxSeen {
    QString text;
    // Stays false until a box has been seen and has met all the conditions.
    bool windowsOwn = false;
};

// The returned callback keeps both pointers, so the window and the record must outlive the
// ModalAnswer that holds it.
ModalAnswer::Answer pressOkOnOwnBox(const QWidget *window, BoxSeen *seen)
{
    return [window, seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        // Everything is read before the click, which closes the box.
        seen->text = box->text();
        seen->windowsOwn = box->parentWidget() == window && box->icon() == QMessageBox::Critical &&
                           box->windowTitle().isEmpty() && box->standardButtons() == QMessageBox::Ok;
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

// A shown window whose selected entry cave.pac holds the three samples above,
// put into the descriptor directly so their offsets are not 0.
class GridFixture {
public:
    GridFixture()
    {
        window.show();
        // Clicks, cell positions and painted headers need a window that is really on screen.
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window shown");
        addPac(window, "cave.pac");
        // The current count is the insertion index, so the samples are appended at 0, 1 and 2 in
        // the order given.
        for (const sampleDetails &sample : {first, second, third})
            window.model().addSampleDetail(0, uint32_t(window.model().getSampleDetailCount(0)), sample);
        // Selecting row 0 again would be no change while it is still selected. Clearing first
        // makes it one, and the grid is filled from the model.
        list()->clearSelection();
        list()->setCurrentRow(0);
    }

    QListWidget *list() { return child<QListWidget>(&window, "listBoxFiles"); }
    QTableWidget *grid() { return child<QTableWidget>(&window, "dataGridViewDetails"); }
    QString label() { return child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text(); }
    // Reads a copy from the model and not from the grid, so it shows what was really written. The
    // row must exist, as the result is dereferenced.
    sampleDetails stored(int row) { return *window.model().getSampleDetail(0, uint32_t(row)); }

    // Column 3 holds a tick box and no text to compare, so its state is put into words; the other
    // columns give their text.
    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (int column = 0; column < grid()->columnCount(); ++column) {
            const QTableWidgetItem *item = grid()->item(row, column);
            texts << (column == 3 ? (item->checkState() == Qt::Checked ? "ticked" : "cleared")
                                  : item->text());
        }
        return texts;
    }

    // Types into a cell through its editor and commits with Return.
    void type(int row, int column, const QString &text)
    {
        // The commit belongs to the grid alone, not to the frozen column's view.
        QTest::failOnWarning(QRegularExpression("does not belong to this view"));
        grid()->setCurrentCell(row, column);
        grid()->editItem(grid()->item(row, column));
        auto *editor = cellEditor(grid());
        QVERIFY2(editor, "the cell editor is open");
        // Deleting the old text explicitly matters for the empty case: keyClicks() with no text
        // presses nothing, and the old value would be committed again.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!cellEditor(grid())); // the commit is queued
    }

    // Clicks the widget that lies under `where` of `on`, as the pointer does:
    // views laid over others and the headers' viewports take the click.
    void rightClick(QWidget *on, QPoint where)
    {
        // The point goes to window coordinates, the innermost child there is looked up, and the
        // point is turned into that child's coordinates. Sending the click straight to `on` would
        // bypass a view lying over it.
        const QPoint inWindow = on->mapTo(&window, where);
        QWidget *under = window.childAt(inWindow);
        QTest::mouseClick(under, Qt::RightButton, {}, under->mapFrom(&window, inWindow));
        QTRY_VERIFY(menu()->isVisible());
    }

    void rightClickRow(int row)
    {
        // The click lands in column 1, so a current column of 0 afterwards must come from the
        // window's handling and not from the click position.
        rightClick(grid()->viewport(), grid()->visualItemRect(grid()->item(row, 1)).center());
    }

    // Chooses an item of the grid's menu, as after a right-click.
    void choose(const char *item)
    {
        // Closing does nothing if the menu was never opened, so tests without a current cell can
        // call this without a right-click.
        menu()->close();
        action(&window, item)->trigger();
    }

    QMenu *menu() { return child<QMenu>(&window, "contextMenuStripDetails"); }

    SampledexDialog window;
};

} // namespace

class GridEditingTest : public QObject {
    Q_OBJECT

private slots:
    void rowsShowTheStoredSamples()
    {
        GridFixture f;
        QCOMPARE(f.grid()->rowCount(), 3);
        // The stored loop of 2 appears as a plain tick, and the offset column shows 0 although 96
        // is stored.
        QCOMPARE(f.rowTexts(0), (QStringList{"41", "3", "4", "ticked", "0", "10", "20"}));
        QCOMPARE(f.rowTexts(1), (QStringList{"7", "1", "1", "cleared", "0", "0", "0"}));
        QCOMPARE(f.label(), "Samples: 3");
        // Filling is no edit: nothing was written back, the offsets are intact.
        COMPARE_SAMPLE(f.stored(0), first);
        COMPARE_SAMPLE(f.stored(2), third);
    }

    void acceptedEditsWriteTheWholeRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // what the cell editor let through
        QTest::newRow("category") << 1 << "12"
                                  << "12";
        QTest::newRow("sub ID at its largest") << 2 << "255"
                                               << "255";
        // The ID cell takes 4 characters, so the last two keys have no effect and 1234 is stored.
        QTest::newRow("sample ID cut at 4 characters") << 0 << "123456"
                                                       << "1234";
        // Five characters pass here, so the limit of the ID cell does not hold for this column.
        // Sign and blanks disappear when the value is stored as 77.
        QTest::newRow("sign and blanks") << 5 << " +77 "
                                         << " +77 ";
        QTest::newRow("largest signed 32-bit") << 6 << "2147483647"
                                               << "2147483647";
    }

    void acceptedEditsWriteTheWholeRow()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        GridFixture f;
        f.type(0, column, typed);

        sampleDetails expected = first;
        expected.offset = 0; // an edited row is written with offset 0
        // Worked out from the text that got through, not from the keys pressed: "123456" counts as
        // 1234 and " +77 " as 77.
        const uint32_t value = shown.trimmed().toUInt();
        QCOMPARE(f.grid()->item(0, column)->text(), QString::number(value)); // the stored value
        // Maps the grid column to the field it edits. Columns 3 and 4 have no data row: one is the
        // tick box, the other the offset, which is expected to be 0 in any case.
        switch (column) {
        case 0:
            expected.sampleID = value;
            break;
        case 1:
            expected.category = uint8_t(value);
            break;
        case 2:
            expected.subID = uint8_t(value);
            break;
        case 5:
            expected.startLoop = value;
            break;
        case 6:
            expected.endLoop = value;
            break;
        }
        COMPARE_SAMPLE(f.stored(0), expected); // loop 2 kept although untouched
        COMPARE_SAMPLE(f.stored(1), second);
    }

    void rejectedEditsTellTheUserAndRestoreTheRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Two kinds of refusal are told apart: text that is no signed 32-bit integer gets this
        // message, while a readable number outside the column's range gets one that names the
        // column.
        const QString notInteger = "Invalid value type. Integers expected.";
        QTest::newRow("letters") << 1 << "abc" << notInteger;
        QTest::newRow("empty cell") << 5 << "" << notInteger;
        // One more than 2147483647, so it already fails as an integer and never reaches the range
        // check.
        QTest::newRow("beyond signed 32-bit") << 6 << "2147483648" << notInteger;
        QTest::newRow("inner blank") << 2 << "1 2" << notInteger;
        QTest::newRow("category above 255")
            << 1 << "256"
            << "Value out of range. Category takes whole numbers from 0 to 255.";
        QTest::newRow("negative sub ID") << 2 << "-1"
                                         << "Value out of range. SubID takes whole numbers from 0 to 255.";
        // -5 is a valid signed integer, so it passes the first check and is refused by the range.
        QTest::newRow("negative start loop")
            << 5 << "-5"
            << "Value out of range. Start Loop takes whole numbers from 0 to 2147483647.";
    }

    void rejectedEditsTellTheUserAndRestoreTheRow()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        GridFixture f;
        const QStringList before = f.rowTexts(0);
        BoxSeen shown;
        // In place before the typing starts, because the commit brings up a modal box that would
        // otherwise wait for an answer.
        ModalAnswer answer(pressOkOnOwnBox(&f.window, &shown));

        f.type(0, column, typed);

        QTRY_VERIFY(answer.answered());
        QCOMPARE(shown.text, message);
        QVERIFY(shown.windowsOwn);
        QTRY_COMPARE(f.rowTexts(0), before);
        // The offset of 96 is still there, so the row was not written back at all, not even with
        // its old values.
        COMPARE_SAMPLE(f.stored(0), first);
    }

    // The refused row's entry comes back as the user left it, not at the top.
    void aRefusedEditKeepsTheScrollPosition()
    {
        GridFixture f;
        // Inserting at 0 pushes the fixture's samples to the end; with them the entry has 100
        // rows, enough to scroll.
        for (int i = 0; i < 97; ++i)
            f.window.model().addSampleDetail(0, 0, sampleDetails{});
        f.list()->clearSelection();
        f.list()->setCurrentRow(0);
        QScrollBar *down = f.grid()->verticalScrollBar();
        // setValue() cuts a value down to the maximum, so the scroll range must have grown past 50
        // before it is set.
        QTRY_VERIFY(down->maximum() > 50);
        down->setValue(50);
        // A row near the top of the visible part, so opening its editor gives the grid no reason
        // to scroll by itself.
        const int row = f.grid()->rowAt(10);
        ModalAnswer answer(pressOk());
        f.type(row, 1, "abc");
        QTRY_VERIFY(answer.answered());
        // Waits until the refused "abc" has given way to the stored category. The scroll position
        // means something only after the row has been restored.
        QTRY_COMPARE(f.grid()->item(row, 1)->text(), QString::number(f.stored(row).category));
        QCOMPARE(down->value(), 50);
    }

    void storedValuesLongerThanTheTypingLimitStayWhole()
    {
        GridFixture f;
        // 3000000000 fits an unsigned 32-bit field but exceeds both the 4 typed characters and the
        // signed limit of 2147483647.
        f.window.model().setSampleDetail(0, 1, {3000000000u, 1, 1, 0, 0, 0, 0});
        f.list()->clearSelection();
        f.list()->setCurrentRow(0);
        f.grid()->setCurrentCell(1, 0);
        f.grid()->editItem(f.grid()->item(1, 0));
        auto *editor = cellEditor(f.grid());
        QVERIFY(editor);
        QCOMPARE(editor->text(), "3000000000"); // not cut to the 4 typed characters
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!cellEditor(f.grid()));

        // Beyond signed 32-bit the row is refused, whichever cell was edited.
        QString shown;
        ModalAnswer answer(pressOk(&shown));
        // A category of 5 is fine in itself. The edit fails because the whole row is read and
        // checked together, and its ID is too large.
        f.type(1, 1, "5");
        QTRY_VERIFY(answer.answered());
        QCOMPARE(shown, "Invalid value type. Integers expected.");
        QCOMPARE(f.stored(1).sampleID, 3000000000u);
        QCOMPARE(f.stored(1).category, 1);
    }

    void tickingAndClearingTheBoxWritesOneAndZero()
    {
        GridFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(1, 3);
        // Space toggles the tick of the current cell. The write also resets the offset from 128 to
        // 0, as a typed edit does.
        QTest::keyClick(f.grid(), Qt::Key_Space);
        QCOMPARE(f.stored(1).loop, 1);
        QCOMPARE(f.stored(1).offset, 0u);
        f.grid()->setCurrentCell(0, 3);
        QTest::keyClick(f.grid(), Qt::Key_Space);
        QCOMPARE(f.stored(0).loop, 0);
        // The second press gives 1 and not the former 2: a cleared loop value is not remembered.
        QTest::keyClick(f.grid(), Qt::Key_Space);
        QCOMPARE(f.stored(0).loop, 1);
    }

    void tickingALoopBoxMakesItsRowCurrent()
    {
        GridFixture f;
        f.grid()->setFocus();
        // Starts on another row, so that row 1 can become current through the click alone.
        f.grid()->setCurrentCell(0, 1);
        QStyleOptionViewItem option;
        option.initFrom(f.grid()->viewport());
        option.rect = f.grid()->visualItemRect(f.grid()->item(1, 3));
        // Without this feature the style would reserve no room for a tick box and give no usable
        // rectangle. The click has to hit the box itself, as the rest of the cell does not toggle
        // it.
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = f.grid()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option);
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(f.grid()->item(1, 3)->checkState(), Qt::Checked);
        QCOMPARE(f.stored(1).loop, 1);
        QCOMPARE(f.grid()->currentRow(), 1);
        QTest::keyClick(f.grid(), Qt::Key_Down); // the arrow keys go on from the ticked row
        QCOMPARE(f.grid()->currentRow(), 2);
    }

    void rightButtonReleaseSelectsTheRow()
    {
        GridFixture f;
        // Row and column both differ from what is expected after the click, so neither can be
        // right by chance.
        f.grid()->setCurrentCell(0, 5);
        f.rightClickRow(2);
        QCOMPARE(f.grid()->currentRow(), 2);
        QCOMPARE(f.grid()->currentColumn(), 0);
        QCOMPARE(f.grid()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f.grid()->selectionModel()->selectedRows().first().row(), 2);
        // An open menu catches the next mouse click, so it is closed before each further one.
        f.menu()->close();

        // The row header selects its row too.
        QHeaderView *rows = f.grid()->verticalHeader();
        // Five pixels below the upper edge of section 1, and so inside that row's header.
        f.rightClick(rows, QPoint(5, rows->sectionViewportPosition(1) + 5));
        QCOMPARE(f.grid()->currentRow(), 1);
        QCOMPARE(f.grid()->currentColumn(), 0);
        f.menu()->close();

        // On the column headers (Sample ID's and another) and below the rows
        // the menu opens and the current cell stays.
        QHeaderView *columns = f.grid()->horizontalHeader();
        for (int column : {0, 5}) {
            f.rightClick(columns, QPoint(columns->sectionViewportPosition(column) + 5, 5));
            f.menu()->close();
        }
        // Near the lower edge of the viewport, which three rows do not reach.
        f.rightClick(f.grid()->viewport(), QPoint(10, f.grid()->viewport()->height() - 5));
        f.menu()->close();
        QCOMPARE(f.grid()->currentRow(), 1);
    }

    void contextMenuFollowsTheListAndTheRows()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        auto *menu = child<QMenu>(&window, "contextMenuStripDetails");

        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(menu->isVisible());
        // Nothing is selected in the list yet, so there is no entry to add to and no row to work
        // on.
        for (const char *item : {"toolStripMenuItemAdd", "toolStripMenuItemRemove", "toolStripMenuItemSetID"})
            QVERIFY(!action(&window, item)->isEnabled());
        menu->close();

        // An entry without samples is enough for adding, whereas removing and setting an ID need a
        // row.
        addPac(window, "empty.pac");
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->isEnabled());
        QVERIFY(action(&window, "toolStripMenuItemAdd")->isEnabled());
        QVERIFY(!action(&window, "toolStripMenuItemRemove")->isEnabled());
        QVERIFY(!action(&window, "toolStripMenuItemSetID")->isEnabled());
        menu->close();
    }

    void escapeClosesTheMenuOfAnEmptyList()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        action(&window, "newToolStripMenuItem")->trigger();
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        auto *menu = child<QMenu>(&window, "contextMenuStripDetails");
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }

    void addInsertsAZeroSampleBelowTheRightClickedRow()
    {
        GridFixture f;
        // The new sample goes in at index 2, below row 1, and moves the third sample to index 3.
        // The current cell stays where the user clicked.
        f.rightClickRow(1);
        f.choose("toolStripMenuItemAdd");
        QCOMPARE(f.grid()->rowCount(), 4);
        QCOMPARE(f.rowTexts(2), (QStringList{"0", "0", "0", "cleared", "0", "0", "0"}));
        COMPARE_SAMPLE(f.stored(2), sampleDetails{});
        COMPARE_SAMPLE(f.stored(3), third);
        QCOMPARE(f.grid()->currentRow(), 1);
        QCOMPARE(f.label(), "Samples: 4");
    }

    void addWithoutCurrentCellAppends()
    {
        GridFixture f;
        // An invalid index leaves the grid without a current cell; the new sample then goes to the
        // end, at index 3.
        f.grid()->setCurrentIndex(QModelIndex());
        f.choose("toolStripMenuItemAdd");
        QCOMPARE(f.window.model().getSampleDetailCount(0), 4);
        COMPARE_SAMPLE(f.stored(3), sampleDetails{});
        QCOMPARE(f.grid()->rowCount(), 4);
    }

    void addWithoutSelectedEntryIsRefused()
    {
        GridFixture f;
        f.list()->clearSelection();
        BoxSeen shown;
        ModalAnswer answer(pressOkOnOwnBox(&f.window, &shown));
        // The box opens and is answered within this call, so the result can be checked straight
        // after it without waiting.
        f.choose("toolStripMenuItemAdd");
        QVERIFY(answer.answered());
        QCOMPARE(shown.text, "Error adding sample detail. No PAC file selected.");
        QVERIFY(shown.windowsOwn);
        QCOMPARE(f.window.model().getSampleDetailCount(0), 3);
        QCOMPARE(f.grid()->rowCount(), 3);
    }

    void removeTakesTheRightClickedRow()
    {
        GridFixture f;
        f.rightClickRow(0);
        f.choose("toolStripMenuItemRemove");
        QCOMPARE(f.window.model().getSampleDetailCount(0), 2);
        COMPARE_SAMPLE(f.stored(0), second);
        QCOMPARE(f.rowTexts(0).first(), "7");
        QCOMPARE(f.label(), "Samples: 2");
        // The row numbers close up after the removal. They are read from what the header paints,
        // hence the wait for a repaint.
        QTRY_COMPARE(paintedTexts(f.grid()->verticalHeader()), (QStringList{"0", "1"}));
    }

    void removeWithoutCurrentCellTakesTheLastRow()
    {
        GridFixture f;
        f.grid()->setCurrentIndex(QModelIndex());
        f.choose("toolStripMenuItemRemove");
        QCOMPARE(f.window.model().getSampleDetailCount(0), 2);
        // The second sample still at index 1, with two left, shows that the third one was taken.
        COMPARE_SAMPLE(f.stored(1), second);
    }

    void removeWithoutSelectedEntryDoesNothing()
    {
        GridFixture f;
        f.list()->clearSelection();
        // No answer is prepared, because removing without an entry is expected to pass silently,
        // unlike adding.
        f.choose("toolStripMenuItemRemove");
        QCOMPARE(f.window.model().getSampleDetailCount(0), 3);
        QCOMPARE(f.grid()->rowCount(), 3);
    }

    void setToNextIdCountsOnFromTheHighest()
    {
        GridFixture f;
        f.rightClickRow(1);
        f.choose("toolStripMenuItemSetID");
        // One more than the highest ID, 41. Repeating it on the same row gives 43, since the 42
        // just set now counts as the highest.
        QCOMPARE(f.grid()->item(1, 0)->text(), "42");
        QCOMPARE(f.stored(1).sampleID, 42u);
        f.rightClickRow(1);
        f.choose("toolStripMenuItemSetID");
        QCOMPARE(f.stored(1).sampleID, 43u);

        // Without a current cell the last row, index 2, receives the ID.
        f.grid()->setCurrentIndex(QModelIndex());
        f.choose("toolStripMenuItemSetID");
        QCOMPARE(f.stored(2).sampleID, 44u);
    }

    void manyRowsAreNumberedAndCounted()
    {
        GridFixture f;
        // With the fixture's three samples this makes 300 rows, numbered from 0 to 299.
        for (int i = 0; i < 297; ++i)
            f.window.model().addSampleDetail(0, 0, sampleDetails{});
        f.list()->clearSelection();
        f.list()->setCurrentRow(0);
        QCOMPARE(f.grid()->rowCount(), 300);
        QCOMPARE(f.label(), "Samples: 300");
        // The header paints the rows in view, so the last and the first number are each checked
        // after scrolling there.
        f.grid()->scrollToBottom();
        QTRY_VERIFY(paintedTexts(f.grid()->verticalHeader()).endsWith("299"));
        f.grid()->scrollToTop();
        QTRY_VERIFY(paintedTexts(f.grid()->verticalHeader()).startsWith("0"));
    }
};

REGISTER_UI_TEST(GridEditingTest);

#include "GridEditingTest.moc"
