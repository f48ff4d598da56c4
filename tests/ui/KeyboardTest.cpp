#include "UiTests.h"

#include "UiTestSupport.h"

#include <QScrollBar>

namespace {

// The window after Generate Default, shown at its smallest size and active,
// so the keyboard goes where the user would type. Entry 0 holds 80 samples.
class KeyboardFixture {
public:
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
        for (int i = 0; i < times; ++i)
            QTest::keyClick(focused(), key);
    }

    // The user sees what they type: the widget at the editor's centre is the
    // editor itself, not a view lying over it.
    void verifyEditorSeen()
    {
        QLineEdit *editor = cellEditor(grid());
        QVERIFY2(editor, "a cell editor is open");
        const QPoint centre = editor->mapTo(&window, editor->rect().center());
        QCOMPARE(window.childAt(centre), editor);
    }

    // The current cell lies inside the viewport, right of the frozen column
    // unless it is Sample ID itself.
    void verifyCurrentCellSeen()
    {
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
        verifyEditorSeen();
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(!cellEditor(grid()));
    }

    const sampleDetails &stored(int row) { return *window.model().getSampleDetail(0, uint32_t(row)); }

    SampledexDialog window;
};

} // namespace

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
        QCOMPARE(f.window.width(), 600);
        f.grid()->setFocus();
        f.grid()->setCurrentCell(1, 1);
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
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0); // laid out
        grid->scrollToItem(grid->item(45, 2), QAbstractItemView::PositionAtTop);
        const int down = grid->verticalScrollBar()->value();
        QVERIFY(down > 0);
        grid->setCurrentCell(50, 2);
        grid->editItem(grid->item(50, 2));
        QLineEdit *editor = cellEditor(grid);
        QVERIFY(editor);
        editor->selectAll();
        QString message;
        ModalAnswer answer(pressOk(&message));
        QTest::keyClicks(editor, "300");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(answer.answered());
        QCOMPARE(message, "Value out of range. SubID takes whole numbers from 0 to 255.");
        QCOMPARE(grid->item(50, 2)->text(), QString::number(f.stored(50).subID)); // the stored row again
        QCOMPARE(grid->verticalScrollBar()->value(), down);
        QCOMPARE(grid->currentRow(), 50);
        QCOMPARE(grid->currentColumn(), 2);
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 50);
        f.verifyCurrentCellSeen();
    }
};

REGISTER_UI_TEST(KeyboardTest);

#include "KeyboardTest.moc"
