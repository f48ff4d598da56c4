/*
 * Checks what assistive tools are told about the main window, and whether its marks stay readable
 * under a dark palette. Tests that need rows build a ReadWindow, whose two samples differ in their
 * Loop value, then query Qt's accessible interfaces or measure grabbed pixels. HeardEvents and
 * DarkPalette change state of the whole process while they live and put it back in their
 * destructors, so the place where a test declares them matters.
 */
#include "UiTests.h"

#include "ReadableMarks.h"
#include "UiTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QToolBar>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The fields run sampleID, category, subID, loop, offset, start loop, end loop, so this row has
// loop 1 and start loop 10.
constexpr sampleDetails ticked{41, 3, 4, 1, 0, 10, 20};
// Loop 0 gives the unticked box; the ID 7 is what the test of key moves expects to read in row 1.
constexpr sampleDetails cleared{7, 1, 1, 0, 0, 0, 0};

// The events assistive tools are sent while one lives, as a screen reader
// would hear them.
class HeardEvents {
public:
    HeardEvents()
    {
        // The list is static and outlives each instance, so what an earlier one heard must go
        // first.
        heard().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and writes to
        // the static list instead. The handler it replaces is kept for the destructor but not
        // called meanwhile.
        previous_ = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            if (event->type() == QAccessible::Focus)
                heard().append(event->accessibleInterface());
        });
    }
    // Instances that overlap must end in reverse order, or a handler already replaced would be put
    // back.
    ~HeardEvents() { QAccessible::installUpdateHandler(previous_); }
    HeardEvents(const HeardEvents &) = delete;
    HeardEvents &operator=(const HeardEvents &) = delete;

    // The pointers are borrowed from Qt, so use them only while the window they belong to still
    // lives.
    static QList<QAccessibleInterface *> &heard()
    {
        static QList<QAccessibleInterface *> focused;
        return focused;
    }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

// The shown window with entry cave.pac holding a ticked and a cleared row.
class ReadWindow {
public:
    ReadWindow()
    {
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window shown");
        addPac(window, "cave.pac");
        window.model().addSampleDetail(0, 0, ticked);
        window.model().addSampleDetail(0, 1, cleared);
        // The samples went straight into the model, so the entry is deselected and selected again
        // to make the grid show them. Selecting row 0 while it was still current and selected
        // would change nothing.
        list()->clearSelection();
        list()->setCurrentRow(0);
    }

    QListWidget *list() { return child<QListWidget>(&window, "listBoxFiles"); }
    QTableWidget *grid() { return child<QTableWidget>(&window, "dataGridViewDetails"); }
    // Qt owns and caches the interface, so callers must not delete it.
    QAccessibleInterface *table() { return QAccessible::queryAccessibleInterface(grid()); }
    QAccessibleTableInterface *cells() { return table()->tableInterface(); }

    SampledexDialog window;
};

QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// A dark palette of the kind desktops offer, set for as long as it lives.
class DarkPalette {
public:
    DarkPalette()
    {
        QPalette dark;
        for (const auto &[role, colour] : std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{
                 {QPalette::Window, QColor(0x35, 0x35, 0x35)},
                 {QPalette::WindowText, Qt::white},
                 {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                 {QPalette::AlternateBase, QColor(0x42, 0x42, 0x42)},
                 {QPalette::Text, Qt::white},
                 {QPalette::Button, QColor(0x35, 0x35, 0x35)},
                 {QPalette::ButtonText, Qt::white},
                 {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
                 {QPalette::HighlightedText, Qt::white},
                 {QPalette::Mid, QColor(0x40, 0x40, 0x40)},
             })
            dark.setColor(role, colour);
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(light_); }
    DarkPalette(const DarkPalette &) = delete;
    DarkPalette &operator=(const DarkPalette &) = delete;

private:
    // Initialised before the constructor body runs, so it still holds the palette from before the
    // change.
    QPalette light_ = QApplication::palette();
};

// The lowest contrast of the image's opaque pixels on `background`.
double faintestMark(const QImage &image, const QColor &background)
{
    // 21 is the ratio of black on white, the greatest there is, so pixels can only keep or lower
    // it. An image without an opaque pixel gives 21.
    double faintest = 21;
    // Partly transparent pixels are skipped, since their visible colour depends on what lies
    // beneath them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255)
                faintest = std::min(faintest, contrastRatio(pixel, background));
    return faintest;
}

// The highest contrast within `area` of `image` on `background`.
double strongestMark(const QImage &image, const QRect &area, const QColor &background)
{
    // 1 is the ratio of a colour to itself, the least there is, so an area painted wholly in the
    // background colour yields 1.
    double strongest = 1;
    // QRect's bottom and right name the last row and column inside it, hence the inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

// Climbs the parent links from the piece. A piece counts as part of its own tree, and a null one
// gives false.
bool inTreeOf(QAccessibleInterface *ancestor, QAccessibleInterface *piece)
{
    for (QAccessibleInterface *up = piece; up; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // As when a screen reader has asked: only then do views send their events.
    void initTestCase() { QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true); }

    void everyControlIsNamedAsItReads()
    {
        ReadWindow w;
        const QList<std::pair<QString, QString>> controls{
            {"toolStripTextBoxDescription", "Description:"},
            {"listBoxFiles", "PAC files"},
            {"dataGridViewDetails", "Samples"},
            {"toolStripTextBoxAddFileName", "Add PAC"},
            {"toolStrip1", "Tool bar"},
        };
        for (const auto &[object, name] : controls)
            QCOMPARE(nameOf(w.window.findChild<QObject *>(object)), name);

        w.grid()->setCurrentCell(0, 1);
        w.grid()->editItem(w.grid()->item(0, 1));
        // The editor exists only while the cell is being edited, so its name can be read only
        // after waiting for it.
        QTRY_VERIFY(cellEditor(w.grid()));
        QCOMPARE(nameOf(cellEditor(w.grid())), QString("Category"));
    }

    void theGridReadsAsItIsPainted()
    {
        ReadWindow w;
        QAccessibleTableInterface *cells = w.cells();
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->columnCount(), 6); // Offset is hidden
        QStringList columns;
        for (int column = 0; column < cells->columnCount(); ++column)
            columns << cells->columnDescription(column);
        QCOMPARE(columns, QStringList({"Sample ID", "Category", "SubID", "Loop", "Start Loop", "EndLoop"}));
        QCOMPARE(cells->rowDescription(0), QString("0"));
        const QList<QAccessibleInterface *> lastRowHeader =
            cells->cellAt(1, 0)->tableCellInterface()->rowHeaderCells();
        QCOMPARE(lastRowHeader.value(0)->text(QAccessible::Name), QString("1"));
        QCOMPARE(cells->cellAt(1, 4)->text(QAccessible::Name), QString("0")); // Start Loop, not Offset

        // Each child is found where it was handed out.
        const int children = w.table()->childCount();
        // Six column headers, then for each of the two rows one row header and six cells: 20
        // children.
        QCOMPARE(children, 6 + 2 * 7);
        for (int index = 0; index < children; ++index)
            QCOMPARE(w.table()->indexOfChild(w.table()->child(index)), index);
    }

    void aLoopCellIsACheckBoxWithItsState()
    {
        ReadWindow w;
        // Column 3 is Loop both here and in the grid, because the hidden Offset column comes after
        // it.
        QAccessibleInterface *on = w.cells()->cellAt(0, 3);
        QAccessibleInterface *off = w.cells()->cellAt(1, 3);
        for (QAccessibleInterface *box : {on, off}) {
            QCOMPARE(box->role(), QAccessible::CheckBox);
            QCOMPARE(box->text(QAccessible::Name), QString("Loop"));
            QVERIFY(box->state().checkable);
        }
        QVERIFY(on->state().checked);
        QVERIFY(!off->state().checked);

        // Toggles as an assistive tool would, without mouse or keyboard; the change must reach the
        // model as well as the box.
        off->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(off->state().checked);
        QCOMPARE(w.window.model().getSampleDetail(0, 1)->loop, uint16_t(1));
    }

    void eachMoveIsHeardOnceFromTheGrid()
    {
        ReadWindow w;
        w.grid()->setFocus();
        w.grid()->setCurrentCell(0, 0);
        // Created after focus and current cell are set, so that only the two key presses below are
        // heard.
        const HeardEvents events;
        QTest::keyClick(w.grid(), Qt::Key_Down);
        QTest::keyClick(w.grid(), Qt::Key_Right);
        const QList<QAccessibleInterface *> heard = HeardEvents::heard();
        // Two presses, two events: a move announced twice would make this 3 or more.
        QCOMPARE(heard.size(), 2);
        // Comparing pointers also checks that the event carries the very interface the table hands
        // out for that cell.
        QCOMPARE(heard[0], w.cells()->cellAt(1, 0));
        QCOMPARE(heard[0]->text(QAccessible::Name), QString("7"));
        QCOMPARE(heard[1], w.cells()->cellAt(1, 1));
    }

    void anEditorOfTheFrozenColumnSitsInTheGrid()
    {
        ReadWindow w;
        w.grid()->setFocus();
        w.grid()->setCurrentCell(0, 0);
        QTest::keyClick(w.grid(), Qt::Key_F2);
        QTRY_VERIFY(cellEditor(w.grid()));
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(cellEditor(w.grid()));
        QAccessibleInterface *cell = w.cells()->cellAt(0, 0);
        // The link must hold both ways: the cell lists the editor as its only child, and the
        // editor's parents lead up to the table.
        QCOMPARE(cell->childCount(), 1);
        QCOMPARE(cell->child(0), editor);
        QVERIFY(inTreeOf(w.table(), editor));
        QCOMPARE(editor->text(QAccessible::Name), QString("Sample ID"));
    }

    void theStatedImagesStandUnderALightPalette()
    {
        SampledexDialog window;
        const QImage stated = QImage(":/SampledexDialog/toolStripButtonRemove.Image");
        const QImage drawn = action(&window, "toolStripButtonRemove")->icon().pixmap(16, 16).toImage();
        // Both are brought to one format, so that the comparison is about pixels and not about how
        // each image happens to be stored.
        QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32), stated.convertToFormat(QImage::Format_ARGB32));
    }

    void aDarkPaletteKeepsTheMarksReadable()
    {
        // Declared before the window, so the palette is in force when the window is built and is
        // put back only after it is gone.
        const DarkPalette dark;
        ReadWindow w;
        const QColor bar = QApplication::palette().color(QPalette::Window);
        const QImage remove = action(&w.window, "toolStripButtonRemove")->icon().pixmap(16, 16).toImage();
        QVERIFY2(faintestMark(remove, bar) >= markContrast,
                 "the Remove PAC image stands out of the tool bar");

        // Row 1's box is cleared and its row neither current nor selected.
        const QImage grid = w.grid()->grab().toImage();
        // visualItemRect counts from the viewport, but the grab covers the whole widget with its
        // headers and frame, so the corner is mapped over.
        QRect cell = w.grid()->visualItemRect(w.grid()->item(1, 3));
        cell.moveTopLeft(w.grid()->viewport()->mapTo(w.grid(), cell.topLeft()));
        const QColor base = QApplication::palette().color(QPalette::Base);
        // Two pixels are trimmed from each side to keep grid lines out of the measure, which would
        // otherwise pass for the box.
        QVERIFY2(strongestMark(grid, cell.adjusted(2, 2, -2, -2), base) >= markContrast,
                 "the cleared Loop box stands out of its cell");
    }

    void theVersionReadsWithoutItsLineBreak()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        QString name;
        // Set up before the trigger, which does not return while a modal dialog is open. A window
        // without the version label is left alone.
        ModalAnswer answer([&name](QWidget *modal) {
            auto *version = modal->findChild<QLabel *>("labelVersion");
            if (!version)
                return false;
            // The name is copied before the dialog closes, since the label may not outlive it.
            name = nameOf(version);
            modal->close();
            return true;
        });
        action(&window, "aboutToolStripMenuItem")->trigger();
        QVERIFY(answer.answered());
        QCOMPARE(name, QString("Sampledex v1.0"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
REGISTER_UI_TEST(AccessibilityTest);
#include "AccessibilityTest.moc"
