/*
 * Tests copying, cutting and pasting grid rows as tab-separated text through the system clipboard.
 * ClipboardFixture gives each test three stored samples and the keyboard focus in the grid. The
 * tests press the platform's own shortcuts, then compare the stored samples, the grid and the text
 * of the Undo action, which shows whether a step was recorded. The paste cases come from a table
 * that one test method runs through.
 */
#include "UiTests.h"

#include "ErrorCollector.h"
#include "FileFixtures.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The offsets are not zero, so an Offset column that slipped into the copied text would show.
constexpr sampleDetails first{41, 3, 4, 2, 96, 10, 20}; // loop 2: ticked
constexpr sampleDetails second{7, 1, 1, 0, 128, 0, 0};
constexpr sampleDetails third{8, 2, 0, 1, 160, 5, 6};

// An active window whose selected entry holds the three samples above, with
// the keyboard in the grid.
class ClipboardFixture {
public:
    ClipboardFixture()
    {
        window.show();
        // Key shortcuts reach only an active window, so being exposed is not enough here.
        window.activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(&window), "window active");
        addPac(window, "cave.pac");
        // Each sample goes in at the current count, that is at the end, which keeps the order
        // first, second, third.
        for (const sampleDetails &sample : {first, second, third})
            window.model().addSampleDetail(0, uint32_t(window.model().getSampleDetailCount(0)), sample);
        // Deselecting and selecting the entry again makes the grid show samples that were added
        // behind its back.
        child<QListWidget>(&window, "listBoxFiles")->clearSelection();
        child<QListWidget>(&window, "listBoxFiles")->setCurrentRow(0);
        grid()->setFocus();
    }

    QTableWidget *grid() { return child<QTableWidget>(&window, "dataGridViewDetails"); }
    QAction *undo() { return action(&window, "undoToolStripMenuItem"); }
    void press(QKeySequence::StandardKey key) { QTest::keySequence(grid(), QKeySequence(key)); }

    // The stored samples, offsets aside, as "ID Category SubID Loop Start End".
    QStringList stored()
    {
        // Reads the model and not the grid, so a test can tell a stored value from one that is
        // merely shown. There must be an entry 0.
        QStringList rows;
        for (const sampleDetails &s : window.model().entries()[0].details)
            rows << QString("%1 %2 %3 %4 %5 %6")
                        .arg(s.sampleID)
                        .arg(s.category)
                        .arg(s.subID)
                        .arg(s.loop)
                        .arg(s.startLoop)
                        .arg(s.endLoop);
        return rows;
    }

    // Declared before the window, so it is destroyed after it and still collects what the window
    // reports while closing.
    ErrorCollector errors;
    SampledexDialog window;
};

const QStringList storedAtStart{"41 3 4 2 10 20", "7 1 1 0 0 0", "8 2 0 1 5 6"};

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void copyGivesTheSelectedRowAsSpreadsheetText()
    {
        ClipboardFixture f;
        // The current cell is in column 2, yet the whole row is expected on the clipboard.
        f.grid()->setCurrentCell(0, 2);
        f.press(QKeySequence::Copy);
        // Loop is written as its tick, so the stored 2 becomes 1. Offset is left out and the line
        // ends with a newline.
        QCOMPARE(QGuiApplication::clipboard()->text(), "41\t3\t4\t1\t10\t20\n");
        QCOMPARE(shownText(f.undo()), "Undo Add PAC"); // copying is no step
    }

    void cutCopiesAndRemovesTheRowInOneStep()
    {
        ClipboardFixture f;
        f.grid()->setCurrentCell(1, 0);
        f.press(QKeySequence::Cut);
        QCOMPARE(QGuiApplication::clipboard()->text(), "7\t1\t1\t0\t0\t0\n");
        QCOMPARE(f.stored(), (QStringList{"41 3 4 2 10 20", "8 2 0 1 5 6"}));
        QCOMPARE(f.grid()->rowCount(), 2);
        QCOMPARE(shownText(f.undo()), "Undo Cut");
        // One undo must bring the row back, as the cut is a single step.
        f.undo()->trigger();
        QCOMPARE(f.grid()->rowCount(), 3);
    }

    void pasteWithoutASelectedEntryChangesNothing()
    {
        ClipboardFixture f;
        child<QListWidget>(&f.window, "listBoxFiles")->clearSelection(); // the grid keeps its rows
        QGuiApplication::clipboard()->setText("4\t4\t4\t1\t4\t4\n");
        QString shown;
        // The message box is modal, so its answer has to be ready before the paste.
        ModalAnswer answer(pressOk(&shown));
        f.press(QKeySequence::Paste);
        QCOMPARE(shown, "Error adding sample detail. No PAC file selected.");
        QCOMPARE(f.grid()->rowCount(), 3);
        QCOMPARE(f.stored(), storedAtStart);
    }

    void pasteStoresEachRowAsACommitWould_data()
    {
        // The names and types here must match the QFETCH lines of the test, and each row gives its
        // values in this order.
        QTest::addColumn<int>("row"); // -1: no current cell
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("message");
        // Lines ending in CR LF must not leave a CR in the last number. Pasting at row 1 replaces
        // rows 1 and 2.
        QTest::newRow("rows as LibreOffice copies them")
            << 1 << 0 << "5\t6\t7\t1\t8\t9\r\n10\t11\t12\t0\t13\t14\r\n"
            << QStringList{"41 3 4 2 10 20", "5 6 7 1 8 9", "10 11 12 0 13 14"} << "";
        // The first line replaces row 2 and the other two become rows 3 and 4. The last line
        // counts though no newline ends it.
        QTest::newRow("rows past the end are appended")
            << 2 << 0 << "1\t1\t1\t0\t1\t1\n2\t2\t2\t1\t2\t2\n3\t3\t3\t0\t3\t3"
            << QStringList{"41 3 4 2 10 20", "7 1 1 0 0 0", "1 1 1 0 1 1", "2 2 2 1 2 2", "3 3 3 0 3 3"}
            << "";
        // Two values from column 1 on set Category and SubID to 9; the ID 41 and the loop value 2
        // stay as stored.
        QTest::newRow("from the current column on")
            << 0 << 1 << "9\t9\n"
            << QStringList{"41 9 9 2 10 20", "7 1 1 0 0 0", "8 2 0 1 5 6"} << "";
        QTest::newRow("no current cell: at the end") << -1 << -1 << "4\t4\t4\t1\t4\t4\n"
                                                     << (storedAtStart + QStringList{"4 4 4 1 4 4"}) << "";
        QTest::newRow("a refused row ends the paste")
            << 0 << 0 << "1\t1\t1\t0\t1\t1\n2\t300\t2\t0\t2\t2\n3\t3\t3\t0\t3\t3\n"
            << QStringList{"1 1 1 0 1 1", "7 1 1 0 0 0", "8 2 0 1 5 6"}
            << "Line 2 of the pasted text (grid row 1): Value out of range. Category takes whole numbers "
               "from 0 "
               "to 255.";
        // The first line is already refused, so nothing is stored and no undo step may appear.
        QTest::newRow("text that is no number")
            << 1 << 0 << "seven\t1\t1\t0\t0\t0\n"
            << storedAtStart
            << "Line 1 of the pasted text (grid row 1): Invalid value type. "
               "Integers expected.";
    }

    void pasteStoresEachRowAsACommitWould()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        ClipboardFixture f;
        QCOMPARE(f.stored(), storedAtStart);
        f.grid()->setCurrentCell(row, column);
        QGuiApplication::clipboard()->setText(text);
        QString shown;
        {
            ModalAnswer answer(pressOk(&shown));
            f.press(QKeySequence::Paste);
        }
        // Where the case expects an empty message, this checks that no box was shown.
        QCOMPARE(shown, message);
        QCOMPARE(f.stored(), after);
        QCOMPARE(f.grid()->rowCount(), int(after.size()));
        // The first word of an expected row is its ID, so "5 6 7 1 8 9" is compared as "5".
        for (int r = 0; r < int(after.size()); ++r) // the grid shows what is stored
            QCOMPARE(f.grid()->item(r, 0)->text(), after[r].section(' ', 0, 0));
        if (after == storedAtStart) {
            QCOMPARE(shownText(f.undo()), "Undo Add PAC"); // no step
        } else {
            // A paste that was refused halfway is a step too, and one undo takes back the rows it
            // had stored.
            QCOMPARE(shownText(f.undo()), "Undo Paste"); // the whole paste
            f.undo()->trigger();
            QCOMPARE(f.stored(), storedAtStart);
        }
    }
};

REGISTER_UI_TEST(ClipboardTest);

#include "ClipboardTest.moc"
