/*
 * Drives the dialog's entry list through its widgets and actions and checks that list, model,
 * selection, grid and sample label agree afterwards. Tests that need entries fill a fresh window
 * with fillEntries, choose a row with select and then trigger an action by its object name. Since
 * entry i holds i samples, the number of grid rows tells which entry is on show. The remaining
 * tests cover the pop-up that takes a new name, how names are cut to fit the model, and the
 * description box.
 */
#include "UiTests.h"

#include "UiTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace {

// Decodes the stored bytes with the local 8-bit code page, so the result can be compared directly
// with the texts of the list widget.
QStringList modelNames(SampledexDialog &window)
{
    QStringList names;
    for (const sampleDescription &entry : window.model().entries())
        names << QString::fromLocal8Bit(entry.fileName);
    return names;
}

// numbered(3) gives e0.pac, e1.pac and e2.pac, and 0 gives an empty list. Tests build their
// expected order by inserting into or removing from this result.
QStringList numbered(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("e%1.pac").arg(i);
    return names;
}

// A window with `count` entries named e0.pac, e1.pac, ...; entry i holds i
// samples, so the grid shows which entry is current.
void fillEntries(SampledexDialog &window, int count)
{
    for (const QString &name : numbered(count))
        addPac(window, name);
    // The samples go straight into the model, not through the window: entry 0 gets none, entry 2
    // gets two.
    for (int i = 0; i < count; ++i)
        for (int s = 0; s < i; ++s)
            window.model().addSampleDetail(uint32_t(i), 0, sampleDetails{});
    // Adding an entry also selects it, so the selection is dropped here and a test starts with
    // none.
    child<QListWidget>(&window, "listBoxFiles")->clearSelection();
}

// A negative row stands for no selection. clearSelection drops the selection but leaves the
// widget's current item as it was, so the two must not be taken for the same thing.
void select(SampledexDialog &window, int row)
{
    auto *list = child<QListWidget>(&window, "listBoxFiles");
    if (row < 0)
        list->clearSelection();
    else
        list->setCurrentRow(row);
}

QString sampleLabel(SampledexDialog &window)
{
    return child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text();
}

// Clicks the centre of the row's item. A negative row clicks 5 pixels above the bottom of the
// viewport instead, which is empty space while the list is short. The click goes to the viewport
// because that is the widget in which an item view receives its mouse events.
void rightPress(SampledexDialog &window, int row)
{
    auto *list = child<QListWidget>(&window, "listBoxFiles");
    const QPoint where =
        row < 0 ? QPoint(5, list->viewport()->height() - 5) : list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, where);
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. The class is defined in a source file, so moc's output has to be
// included after it, at the end.
class ListEditingTest : public QObject {
    Q_OBJECT

private slots:
    // The new entry belongs at selected + 1, or at the end when nothing is selected. With entry 3
    // of 5 selected it lands in row 4 and pushes e4.pac down to row 5.
    void addPutsTheEntryAfterTheSelection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("position");
        QTest::newRow("empty list") << 0 << -1 << 0;
        QTest::newRow("after entry 0") << 1 << 0 << 1;
        QTest::newRow("entry 3 of 5") << 5 << 3 << 4;
        QTest::newRow("after the last") << 3 << 2 << 3;
        QTest::newRow("nothing selected") << 3 << -1 << 3;
    }

    void addPutsTheEntryAfterTheSelection()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(int, position);
        SampledexDialog window;
        fillEntries(window, count);
        select(window, selected);

        addPac(window, "new.pac");

        QStringList expected = numbered(count);
        expected.insert(position, "new.pac");
        QCOMPARE(listTexts(window), expected);
        QCOMPARE(modelNames(window), expected);
        QCOMPARE(selectedRow(window), position);
        // The new entry is selected and has no samples, so the rows of the former selection must
        // go: three of them in the case "entry 3 of 5".
        QCOMPARE(gridRows(window), 0);
        QCOMPARE(sampleLabel(window), "Samples: 0");
        QCOMPARE(child<QLineEdit>(&window, "toolStripTextBoxAddFileName")->text(), QString());
        QVERIFY(!child<QMenu>(&window, "contextMenuStripAdd")->isVisible());
    }

    void returnOnAnEmptyBoxKeepsThePopUpOpen()
    {
        SampledexDialog window;
        window.show();
        action(&window, "toolStripButtonAdd")->trigger();
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxAddFileName");
        QTRY_VERIFY(child<QMenu>(&window, "contextMenuStripAdd")->isVisible());
        // The key below is sent straight to the box and would reach it even without the focus, so
        // the focus needs a check of its own.
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(child<QMenu>(&window, "contextMenuStripAdd")->isVisible());
        QCOMPARE(window.model().getPacCount(), 0);
    }

    // Escape discards the typed text, unlike a click elsewhere, which keeps it for the next
    // opening.
    void escapeEmptiesTheBoxAndAddsNothing()
    {
        SampledexDialog window;
        window.show();
        action(&window, "toolStripButtonAdd")->trigger();
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxAddFileName");
        QTest::keyClicks(box, "cave.pac");
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!child<QMenu>(&window, "contextMenuStripAdd")->isVisible());
        QCOMPARE(box->text(), QString());
        QCOMPARE(window.model().getPacCount(), 0);
    }

    void clickingElsewhereKeepsTheTypedText()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        auto *popup = child<QMenu>(&window, "contextMenuStripAdd");
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxAddFileName");
        action(&window, "toolStripButtonAdd")->trigger();
        QTest::keyClicks(box, "cave");
        // The point is relative to the pop-up and lies above and to the left of it. An open pop-up
        // receives clicks outside itself too, and closes on them.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(window.model().getPacCount(), 0);

        action(&window, "toolStripButtonAdd")->trigger();
        QCOMPARE(box->text(), "cave");
        // Typing has to continue after the kept "cave". If reopening selected the text, these keys
        // would replace it and the stored name would be ".pac".
        QTest::keyClicks(box, ".pac");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(modelNames(window), QStringList{"cave.pac"});
    }

    // The name is stored in the system's 8-bit code page: UTF-8 on Linux, the
    // ANSI code page on Windows (Windows-1252 under Wine's English locale).
    void typedNamesAreStoredInAtMost31Bytes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("storedInUtf8");
        QTest::addColumn<QByteArray>("storedInWindows1252");
        // In UTF-8 the 29 letters and one euro sign would take 32 bytes, so both signs are dropped
        // and 29 bytes remain. In Windows-1252 each sign is one byte, and all 31 characters fit.
        const QString euros = QString(29, 'a') + QString(2, QChar(0x20AC));
        QTest::newRow("31 characters") << QString(31, 'a') << QByteArray(31, 'a') << QByteArray(31, 'a');
        // 16 two-byte characters in UTF-8: the 16th would need bytes 31 and 32.
        QTest::newRow("é, two bytes or one")
            << QString(16, QChar(0xE9)) << QString(15, QChar(0xE9)).toUtf8() << QByteArray(16, '\xe9');
        QTest::newRow("€ at the cut, three bytes or one")
            << euros << QByteArray(29, 'a') << QByteArray(29, 'a') + "\x80\x80";
    }

    void typedNamesAreStoredInAtMost31Bytes()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, storedInUtf8);
        QFETCH(QByteArray, storedInWindows1252);
        // The encoding of é tells the code pages apart: two bytes, C3 A9, in UTF-8 and the single
        // byte E9 in Windows-1252. With other results the expected bytes are not known, so the
        // test is skipped.
        const QByteArray codePageOfE = QString(QChar(0xE9)).toLocal8Bit();
        if (codePageOfE != "\xc3\xa9" && codePageOfE != "\xe9")
            QSKIP("the system's 8-bit code page is neither UTF-8 nor Windows-1252");
        const QByteArray stored = codePageOfE == "\xe9" ? storedInWindows1252 : storedInUtf8;
        SampledexDialog window;
        addPac(window, typed);
        // Raw bytes are compared, so a piece of a cut character left at the end would show up.
        QCOMPARE(QByteArray(window.model().entries().at(0).fileName), stored);
        QCOMPARE(listTexts(window),
                 QStringList{QString::fromLocal8Bit(stored)}); // the list shows what is stored
    }

    // Without a selection the last entry is removed. Afterwards the selection keeps its row
    // number, where the following entry has moved up, or falls back to the new last row: removing
    // row 1 of 4 selects e2.pac in row 1.
    void removeChoosesTheNextSelection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("selected last of several") << 3 << 2 << 2 << 1;
        QTest::newRow("selected in the middle") << 4 << 1 << 1 << 1;
        QTest::newRow("nothing selected") << 3 << -1 << 2 << 1;
        QTest::newRow("the only entry") << 1 << 0 << 0 << -1;
    }

    void removeChoosesTheNextSelection()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(int, removed);
        QFETCH(int, selectedAfter);
        SampledexDialog window;
        fillEntries(window, count);
        select(window, count - 1); // shows the entry with the most samples
        select(window, selected);

        action(&window, "toolStripButtonRemove")->trigger();

        QStringList expected = numbered(count);
        expected.removeAt(removed);
        QCOMPARE(listTexts(window), expected);
        QCOMPARE(modelNames(window), expected);
        QCOMPARE(selectedRow(window), selectedAfter);
        // The name gives the number of samples: "e2.pac" without its first character and last four
        // is "2", and fillEntries gave that entry two samples.
        const int shownSamples = selectedAfter < 0 ? 0 : expected.at(selectedAfter).mid(1).chopped(4).toInt();
        QCOMPARE(gridRows(window), shownSamples);
        QCOMPARE(sampleLabel(window), QString("Samples: %1").arg(shownSamples));
    }

    void removeOnAnEmptyListDoesNothing()
    {
        SampledexDialog window;
        action(&window, "toolStripButtonRemove")->trigger();
        QCOMPARE(window.model().getPacCount(), 0);
    }

    void clicksMoveTheSelectionButNeverClearIt()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        fillEntries(window, 3);
        auto *list = child<QListWidget>(&window, "listBoxFiles");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(selectedRow(window), 2);

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
        QCOMPARE(selectedRow(window), 2);
        // In Qt's single selection mode, Ctrl and a click on the selected item would deselect it.
        // Here row 2 must stay selected and its two samples stay in the grid.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(selectedRow(window), 2);
        QCOMPARE(gridRows(window), 2);
    }

    // Moving up needs an entry above the selected one, moving down an entry below it. Without a
    // selection both are off.
    void rightButtonEnablesTheMoveItems_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("one entry") << 1 << 0 << false << false;
        QTest::newRow("none selected") << 3 << -1 << false << false;
        QTest::newRow("first") << 3 << 0 << false << true;
        QTest::newRow("middle") << 3 << 1 << true << true;
        QTest::newRow("last") << 3 << 2 << true << false;
    }

    void rightButtonEnablesTheMoveItems()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(bool, up);
        QFETCH(bool, down);
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        fillEntries(window, count);
        select(window, selected);

        // With three entries this presses row 2, or row 0 when row 2 is the selected one. A single
        // entry has no other row, so its own is pressed.
        rightPress(window, count - 1 == selected ? 0 : count - 1); // another item than the selected one

        // The right button must leave the selection alone: the move items act on the selected
        // entry, not on the one under the mouse.
        QCOMPARE(selectedRow(window), selected);
        QCOMPARE(action(&window, "moveUpToolStripMenuItem")->isEnabled(), up);
        QCOMPARE(action(&window, "moveDownToolStripMenuItem")->isEnabled(), down);
        QTRY_VERIFY(child<QMenu>(&window, "contextMenuStripMoveFile")->isVisible());
        child<QMenu>(&window, "contextMenuStripMoveFile")->close();
    }

    // Moving e2 up and moving e1 down give the same order, but the selection follows the moved
    // entry to row 1 or row 2. At either end nothing may change.
    void moveKeepsListAndModelInStep_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("up from 2") << "moveUpToolStripMenuItem" << 2
                                   << QStringList{"e0.pac", "e2.pac", "e1.pac", "e3.pac"} << 1;
        QTest::newRow("down from 1") << "moveDownToolStripMenuItem" << 1
                                     << QStringList{"e0.pac", "e2.pac", "e1.pac", "e3.pac"} << 2;
        QTest::newRow("up from 0") << "moveUpToolStripMenuItem" << 0 << numbered(4) << 0;
        QTest::newRow("down from the last") << "moveDownToolStripMenuItem" << 3 << numbered(4) << 3;
    }

    void moveKeepsListAndModelInStep()
    {
        QFETCH(QString, item);
        QFETCH(int, selected);
        QFETCH(QStringList, order);
        QFETCH(int, selectedAfter);
        SampledexDialog window;
        fillEntries(window, 4);
        select(window, selected);

        action(&window, item.toUtf8().constData())->trigger();

        QCOMPARE(listTexts(window), order);
        QCOMPARE(modelNames(window), order);
        QCOMPARE(selectedRow(window), selectedAfter);
        // After "up from 2" the entry e2.pac sits in row 1, yet the grid must still show its two
        // samples.
        QCOMPARE(gridRows(window), selected); // the moved entry's samples
    }

    void typingIntoTheDescriptionStoresEveryChange()
    {
        SampledexDialog window;
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        // The box starts with a default description. Selecting it lets the first typed key replace
        // it.
        box->selectAll();
        QTest::keyClicks(box, "Cave sounds");
        QCOMPARE(window.model().getDescription(), "Cave sounds");
        // One more key without Return or a change of focus shows that the model follows each edit.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(window.model().getDescription(), "Cave sound");
    }
};

REGISTER_UI_TEST(ListEditingTest);

#include "ListEditingTest.moc"
