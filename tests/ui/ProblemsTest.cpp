/*
 * Checks how findings about a descriptor's entries are shown and acted on: as marks on grid cells
 * and list lines, as lines in the Problems panel, and as targets of F8. `ProblemsFixture` saves a
 * small flawed descriptor, shows a window and opens the file in it; the tests then edit, paste,
 * press keys or trigger menu actions and read the marks back. Several go on to undo, since the
 * findings have to follow the model in both directions. Actions that open a modal dialog block
 * until it is closed, so its `ModalAnswer` is always set up before the trigger.
 */
#include "UiTests.h"

#include "FileFixtures.h"
#include "SampleGrid.h"

#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QHelpEvent>
#include <QListView>
#include <QToolTip>

namespace {

// A shown window with a descriptor open whose first entry has a loop ending
// where it starts (row 0) and Sample ID 12 twice (rows 0 and 1); the second
// entry is sound.
class ProblemsFixture {
public:
    // Other flaws can be passed in for the first entry. `wind.pac` stays the same, and its 21 is
    // the highest ID in the default setup.
    explicit ProblemsFixture(std::vector<sampleDetails> first = {
                                 {.sampleID = 12, .loop = 1, .startLoop = 400, .endLoop = 400},
                                 {.sampleID = 12},
                                 {.sampleID = 13}})
    {
        sampledex model;
        model.addSampledex(entryNamed("river.pac", std::move(first)), 0);
        model.addSampledex(entryNamed("wind.pac", {{.sampleID = 20}, {.sampleID = 21}}), 1);
        const QString path = dir.filePath("flawed.bin");
        // The model goes through a file so that the window gets it by its ordinary load, not by a
        // way of the tests' own.
        model.saveSampledex(path.toUtf8().constData(), false);
        // Shown before anything else, since keyboard focus, the panel's visibility and item
        // positions depend on a window that is really on screen.
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window shown");
        window.openFile(path);
    }

    QListWidget *list() { return child<QListWidget>(&window, "listBoxFiles"); }
    SampleGrid *grid() { return child<SampleGrid>(&window, "dataGridViewDetails"); }
    QDockWidget *panel() { return child<QDockWidget>(&window, "dockProblems"); }
    QListView *panelList() { return child<QListView>(&window, "dockProblemsList"); }
    QString undoText() { return shownText(action(&window, "undoToolStripMenuItem")); }

    QStringList panelTexts()
    {
        QStringList texts;
        for (int i = 0; i < panelList()->model()->rowCount(); ++i)
            texts << panelList()->model()->index(i, 0).data().toString();
        return texts;
    }

    // Puts the severity in front of the text, so one comparison covers both. Empty when the cell
    // has no mark.
    QString markAt(int row, int column)
    {
        const FindingMark *mark = grid()->markAt(row, column);
        return mark ? QString(mark->error ? "error: " : "warning: ") + mark->text : QString();
    }

    QString listMark(int row)
    {
        const FindingMark *mark = findingMarkOf(list(), row);
        return mark ? mark->text : QString();
    }

    // The tool tip a pause of the pointer over the list's line shows.
    QString listTip(int row)
    {
        // The position is taken in the viewport's coordinates and the event sent to the viewport,
        // because that is where an item view handles tool tips.
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list()->viewport(), &help);
        return QToolTip::text();
    }

    void press(QWidget *on, QKeyCombination key) { QTest::keyClick(on, key.key(), key.keyboardModifiers()); }

    // Declared before the window and so destroyed after it: the opened file exists for as long as
    // the window does.
    QTemporaryDir dir;
    SampledexDialog window;
};

const QString duplicateAt0 = "Sample ID 12 is also at row 1 [duplicate-id]";
const QString loopAt0 = "Loop is ticked but End Loop 400 is not past Start Loop 400 [loop-range]";

class ProblemsTest : public QObject {
    Q_OBJECT

private slots:
    // The window a user who never opens the panel sees stays as it was.
    void thePanelIsHiddenUntilShownFromTheViewMenu()
    {
        ProblemsFixture f;
        QVERIFY(f.panel()->isHidden());
        QAction *problems = action(&f.window, "problemsToolStripMenuItem");
        QVERIFY(!problems->isChecked());
        problems->trigger();
        QVERIFY(f.panel()->isVisible());
        // Findings come in order of entry and row. Each of the two rows sharing an ID has its own
        // line naming the other, so one duplicate pair gives two of the three lines.
        QCOMPARE(f.panelTexts(),
                 (QStringList{"river.pac (0), row 0: " + duplicateAt0, "river.pac (0), row 0: " + loopAt0,
                              "river.pac (0), row 1: Sample ID 12 is also at row 0 [duplicate-id]"}));
        // Closed by its own button rather than the menu, the panel still has to clear the menu's
        // tick.
        f.panel()->close();
        QVERIFY(!problems->isChecked());
    }

    void marksFollowAnEditAndItsUndoAtOnce()
    {
        ProblemsFixture f;
        action(&f.window, "problemsToolStripMenuItem")->trigger(); // a shown panel follows too
        QCOMPARE(f.markAt(0, SampleGrid::EndLoop), "error: " + loopAt0);
        QCOMPARE(f.markAt(0, SampleGrid::SampleID), "error: " + duplicateAt0);
        QCOMPARE(f.markAt(2, SampleGrid::SampleID), QString());
        // The line of an entry gathers the findings of all its rows, one per line, in the panel's
        // order.
        QCOMPARE(f.listMark(0),
                 duplicateAt0 + "\n" + loopAt0 + "\nSample ID 12 is also at row 0 [duplicate-id]");
        QCOMPARE(f.listTip(0), f.listMark(0));
        QCOMPARE(f.listMark(1), QString());

        // 900 is past Start Loop 400, so the loop finding goes and the two lines of the duplicate
        // pair remain.
        f.grid()->item(0, SampleGrid::EndLoop)->setText("900");
        QCOMPARE(f.markAt(0, SampleGrid::EndLoop), QString());
        QCOMPARE(f.panelList()->model()->rowCount(), 2);
        // The edit is in row 1, but the mark of row 0 has to go as well: with 14 there, neither
        // row has a duplicate left.
        f.grid()->item(1, SampleGrid::SampleID)->setText("14");
        QCOMPARE(f.markAt(0, SampleGrid::SampleID), QString());
        QCOMPARE(f.listMark(0), QString());

        // Two edits made two steps. The first undo brings back the shared ID, the second the loop
        // end of 400.
        action(&f.window, "undoToolStripMenuItem")->trigger();
        action(&f.window, "undoToolStripMenuItem")->trigger();
        QCOMPARE(f.markAt(0, SampleGrid::EndLoop), "error: " + loopAt0);
        QCOMPARE(f.markAt(1, SampleGrid::SampleID), "error: Sample ID 12 is also at row 0 [duplicate-id]");
        // The other entry's grid has no marks of the first.
        f.list()->setCurrentRow(1);
        QCOMPARE(f.markAt(0, SampleGrid::EndLoop), QString());
    }

    void aPasteIsCheckedAsItLands()
    {
        ProblemsFixture f;
        f.grid()->setFocus();
        f.grid()->setCurrentCell(2, 0);
        // One row of six cells. The 12 is already the ID of rows 0 and 1, and the 5 lands in Start
        // Loop while Loop stays unticked, so a single paste causes two kinds of finding.
        QGuiApplication::clipboard()->setText("12\t0\t0\t0\t5\t0\n");
        f.press(f.grid(), QKeySequence(QKeySequence::Paste)[0]);
        // Compares the first 34 characters, up to the word "row". The ID is now in two other rows,
        // and the test leaves open how they are named.
        QCOMPARE(f.markAt(2, SampleGrid::SampleID).left(34), "error: Sample ID 12 is also at row");
        // The mark is on the Loop cell, where the tick is missing, not on the Start Loop cell that
        // holds the 5.
        QCOMPARE(f.markAt(2, SampleGrid::Loop),
                 "warning: Start Loop 5 is set but Loop is not ticked [loop-points-unused]");
    }

    // F8 and Shift+F8 go from anywhere, the panel shown or not; Return in the
    // panel goes to the item's cell.
    void f8GoesToTheNextFindingAndShiftF8Back()
    {
        ProblemsFixture f;
        // Starts on the entry without findings, so the first F8 has to change the entry, the cell
        // and the focus together.
        f.list()->setCurrentRow(1);
        f.list()->setFocus();
        f.press(f.list(), Qt::Key_F8);
        QCOMPARE(selectedRow(f.window), 0);
        QCOMPARE(f.grid()->currentRow(), 0);
        QCOMPARE(f.grid()->currentColumn(), int(SampleGrid::SampleID));
        QVERIFY(f.grid()->hasFocus());
        f.press(f.grid(), Qt::Key_F8);
        QCOMPARE(f.grid()->currentColumn(), int(SampleGrid::EndLoop));
        f.press(f.grid(), Qt::Key_F8);
        QCOMPARE(f.grid()->currentRow(), 1);
        f.press(f.grid(), Qt::Key_F8); // round to the first
        QCOMPARE(f.grid()->currentRow(), 0);
        // From the first finding backwards is round to the last one, the duplicate in row 1.
        f.press(f.grid(), Qt::SHIFT | Qt::Key_F8);
        QCOMPARE(f.grid()->currentRow(), 1);

        action(&f.window, "problemsToolStripMenuItem")->trigger();
        f.list()->setCurrentRow(1);
        f.panelList()->setFocus();
        f.panelList()->setCurrentIndex(f.panelList()->model()->index(1, 0));
        f.press(f.panelList(), Qt::Key_Return);
        QCOMPARE(selectedRow(f.window), 0);
        QCOMPARE(f.grid()->currentRow(), 0);
        QCOMPARE(f.grid()->currentColumn(), int(SampleGrid::EndLoop));
    }

    void newIdsForDuplicatesAreOneStep()
    {
        ProblemsFixture f;
        // The first holder of an ID keeps it and the later one changes. Here row 1 gets 21 + 1 =
        // 22, free in the whole descriptor and not just in its own entry.
        action(&f.window, "giveNewIdsToDuplicatesToolStripMenuItem")->trigger();
        QCOMPARE(f.window.model().entries()[0].details[1].sampleID, 22u); // past wind.pac's 21
        QCOMPARE(f.undoText(), "Undo Give New IDs to Duplicates");
        QCOMPARE(f.markAt(0, SampleGrid::SampleID), QString());
        QCOMPARE(f.grid()->item(1, SampleGrid::SampleID)->text(), "22");
        action(&f.window, "undoToolStripMenuItem")->trigger();
        QCOMPARE(f.window.model().entries()[0].details[1].sampleID, 12u);
        QCOMPARE(f.grid()->item(1, SampleGrid::SampleID)->text(), "12");
    }

    void newIdsPastTheHighestAreRefused()
    {
        // Both samples hold the highest 32-bit value, so one more would wrap round to 0.
        ProblemsFixture f({{.sampleID = UINT32_MAX}, {.sampleID = UINT32_MAX}});
        const QString undoBefore = f.undoText();
        QString text;
        ModalAnswer answer(pressOk(&text));
        action(&f.window, "giveNewIdsToDuplicatesToolStripMenuItem")->trigger();
        QVERIFY(answer.answered());
        QCOMPARE(text, "The duplicates cannot be given new IDs: a new ID would pass 4294967295.");
        // A refusal leaves no empty step behind: the undo text is the same as before the action.
        QCOMPARE(f.undoText(), undoBefore);
        QCOMPARE(f.window.model().entries()[0].details[1].sampleID, UINT32_MAX);
    }

    // A real folder: river.pac with four items, no wind.pac; the folder is
    // asked for when none is set.
    void updateAllFromThePacFolderIsOneStepAndOneMessage()
    {
        ProblemsFixture f;
        action(&f.window, "problemsToolStripMenuItem")->trigger();
        QDir(f.dir.path()).mkdir("pacs");
        const QString pacs = f.dir.filePath("pacs");
        // Four items against the entry's three samples, so the update has something to change.
        writeFile(pacs + "/river.pac", pacArchive({10, 20, 30, 40}));
        QString text;
        // Two dialogs come up in turn. Returning false for anything but a file dialog keeps this
        // answer from being spent on the report.
        ModalAnswer chooseFolder([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(pacs);
            // `accept` is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog *>(dialog)->accept();
            return true;
        });
        ModalAnswer report(pressOk(&text));
        action(&f.window, "updateAllFromPacFolderToolStripMenuItem")->trigger();
        QVERIFY(chooseFolder.answered());
        QVERIFY(report.answered());
        // The entry without an archive does not stop the other: one is updated, and the report
        // names the one left out with its reason.
        QCOMPARE(text, "Updated 1 of 2 entries from the PAC folder " + pacs +
                           ".\n\nNot updated:\nwind.pac (1): no such archive in the PAC folder");
        QCOMPARE(f.window.model().entries()[0].details.size(), 4u);
        QCOMPARE(gridRows(f.window), 4);
        QCOMPARE(f.undoText(), "Undo Update All from PAC Folder");
        QVERIFY(f.panelTexts().contains("wind.pac (1): no such archive in the PAC folder [pac-missing]"));
        QCOMPARE(f.listMark(1), "no such archive in the PAC folder [pac-missing]");
        action(&f.window, "undoToolStripMenuItem")->trigger();
        // The undo restores the three samples but does not forget the folder, so the entry is now
        // found to differ from its archive of four items.
        QCOMPARE(f.window.model().entries()[0].details.size(), 3u);
        QVERIFY(f.panelTexts().contains(
            "river.pac (0): the archive holds 4 items, the entry 3 samples [pac-count]"));
    }
};

} // namespace

REGISTER_UI_TEST(ProblemsTest);
#include "ProblemsTest.moc"
