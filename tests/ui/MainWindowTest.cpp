/*
 * Checks how the main window is built, laid out and painted, and how its message boxes look. Tests
 * of fixed properties look up menus, actions and widgets by object name in a freshly built window.
 * Those that measure the window's layout or grab its pixels work on a shown one, and use the QTRY
 * macros where layout or painting follows later. Painting is judged from grabbed pictures or from
 * the texts a widget paints. Message boxes and file dialogs hold up the call that opens them, so a
 * ModalAnswer is set up before that call and asked afterwards whether it was used.
 */
#include "UiTests.h"

#include "ErrorMessageBox.h"
#include "ProgramName.h"
#include "UiTestSupport.h"
#include "errorreport.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// An action without an object name gives an empty string. That is how the expected lists below
// write a separator that has no name.
QStringList names(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << action->objectName();
    return result;
}

// The smallest rectangle of `area` that holds every dark pixel of `picture`;
// empty when none is dark.
QRect inkBounds(const QImage &picture, const QRect &area)
{
    // A default QRect is null, and uniting it with another rectangle gives that other one, so the
    // first dark pixel starts the bounds. Lightness runs from 0 to 255; at 96 and above a pixel,
    // such as the pale edge of a smoothed letter, is not ink. The area is in the picture's own
    // pixels and must lie inside it.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixelColor(x, y).lightness() < 96)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Images of different formats compare as unequal in Qt. One common format without alpha makes a
// comparison depend on the pixels alone.
QImage grabbed(QWidget *widget, const QRect &area)
{
    return widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Object names and exact texts are part of what is tested, so renaming an action, a menu or a
// widget in the window needs the same change here.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Within a row, items, texts and shortcuts run in parallel by position. A separator takes a
    // place in each of them, with an empty text and an empty key sequence.
    void menusInOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QKeySequence>>("shortcuts"); // beyond the list: none
        // New, Open and Save use Qt's standard keys, which follow the platform, while Exit is
        // fixed at Ctrl+Q.
        QTest::newRow("File") << "fileToolStripMenuItem"
                              << "&File"
                              << QStringList{"newToolStripMenuItem",
                                             "openToolStripMenuItem",
                                             "saveToolStripMenuItem",
                                             "toolStripSeparator2",
                                             "generateDefaultToolStripMenuItem",
                                             "toolStripSeparator1",
                                             "exitToolStripMenuItem"}
                              << QStringList{"&New", "&Open", "&Save", "", "&Generate Default", "", "E&xit"}
                              << QList<QKeySequence>{QKeySequence::New,     QKeySequence::Open,
                                                     QKeySequence::Save,    QKeySequence(),
                                                     QKeySequence(),        QKeySequence(),
                                                     QKeySequence("Ctrl+Q")};
        // There are ten shortcuts for fourteen items, so the last four are expected to have none.
        // Ins and Del appear twice, once for entries and once for samples.
        QTest::newRow("Entry") << "entryToolStripMenuItem"
                               << "E&ntry"
                               << QStringList{"addPacToolStripMenuItem",
                                              "removePacToolStripMenuItem",
                                              "createFromPacToolStripMenuItem",
                                              "entryMoveUpToolStripMenuItem",
                                              "entryMoveDownToolStripMenuItem",
                                              "",
                                              "addSampleToolStripMenuItem",
                                              "removeSampleToolStripMenuItem",
                                              "setNextIdToolStripMenuItem",
                                              "sortByIdToolStripMenuItem",
                                              "",
                                              "setPacFolderToolStripMenuItem",
                                              "updateAllFromPacFolderToolStripMenuItem",
                                              "giveNewIdsToDuplicatesToolStripMenuItem"}
                               << QStringList{"&Add PAC",
                                              "&Remove PAC",
                                              "&Create from PAC...",
                                              "Move &Up",
                                              "Move &Down",
                                              "",
                                              "Add &Sample",
                                              "Re&move Sample",
                                              "Set to &Next ID",
                                              "S&ort by Sample ID",
                                              "",
                                              "Set PAC &Folder...",
                                              "Update All from &PAC Folder",
                                              "Give New &IDs to Duplicates"}
                               << QList<QKeySequence>{
                                      QKeySequence("Ins"),     QKeySequence("Del"),       QKeySequence(),
                                      QKeySequence("Ctrl+Up"), QKeySequence("Ctrl+Down"), QKeySequence(),
                                      QKeySequence("Ins"),     QKeySequence("Del"),       QKeySequence(),
                                      QKeySequence()};
        QTest::newRow("View") << "viewToolStripMenuItem"
                              << "&View"
                              << QStringList{"problemsToolStripMenuItem", "nextProblemToolStripMenuItem",
                                             "previousProblemToolStripMenuItem", "",
                                             "compareWithToolStripMenuItem"}
                              << QStringList{"&Problems", "&Next Problem", "P&revious Problem", "",
                                             "Compare &With..."}
                              << QList<QKeySequence>{QKeySequence(), QKeySequence("F8"),
                                                     QKeySequence("Shift+F8"), QKeySequence(),
                                                     QKeySequence()};
        QTest::newRow("Help") << "helpToolStripMenuItem"
                              << "&Help" << QStringList{"aboutToolStripMenuItem"} << QStringList{"&About"}
                              << QList<QKeySequence>{};
        // The two context menus have no title. Their items are actions of their own, with other
        // object names than the matching items of the Entry menu, so a change to one does not
        // reach the other.
        QTest::newRow("grid") << "contextMenuStripDetails"
                              << ""
                              << QStringList{"toolStripMenuItemAdd", "toolStripMenuItemRemove",
                                             "toolStripMenuItemSetID"}
                              << QStringList{"&Add", "&Remove", "&Set to next ID"} << QList<QKeySequence>{};
        QTest::newRow("list") << "contextMenuStripMoveFile"
                              << "" << QStringList{"moveUpToolStripMenuItem", "moveDownToolStripMenuItem"}
                              << QStringList{"Move &up", "Move &down"} << QList<QKeySequence>{};
    }

    void menusInOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        QFETCH(QStringList, texts);
        QFETCH(QList<QKeySequence>, shortcuts);
        SampledexDialog window;
        auto *found = child<QMenu>(&window, menu.toUtf8().constData());
        QCOMPARE(found->title(), title);
        QCOMPARE(names(found->actions()), items);
        // The comparison of names above leaves the slot when it fails, so the loop runs only if
        // the menu has the expected items, and at(i) stays within them.
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QAction *item = found->actions().at(i);
            QCOMPARE(item->text(), texts.at(i));
            // In a new window even the move items are enabled, although there is no entry yet.
            // They are switched according to the selection when the right button is pressed in the
            // list.
            QVERIFY(item->isEnabled());
            // value(i) returns an empty key sequence past the end of the list, so a row may leave
            // out its trailing items without a shortcut.
            QCOMPARE(item->shortcut(), shortcuts.value(i));
        }
    }

    void menuBarHoldsFileEditEntryViewHelp()
    {
        SampledexDialog window;
        const QList<QAction *> titles = child<QMenuBar>(&window, "menuStrip1")->actions();
        // A failed comparison ends the slot, so the indexed reads below run only when there are
        // five menus.
        QCOMPARE(titles.size(), 5);
        QCOMPARE(titles[0]->menu()->objectName(), "fileToolStripMenuItem");
        QCOMPARE(titles[1]->menu()->objectName(), "editToolStripMenuItem");
        QCOMPARE(titles[2]->menu()->objectName(), "entryToolStripMenuItem");
        QCOMPARE(titles[3]->menu()->objectName(), "viewToolStripMenuItem");
        QCOMPARE(titles[4]->menu()->objectName(), "helpToolStripMenuItem");
    }

    void imagesAndIcon()
    {
        SampledexDialog window;
        // Asks for a picture of exactly 16 by 16 among those the icon offers. An action without an
        // icon offers no sizes and fails as well, and the message then names it.
        for (const char *name : {"newToolStripMenuItem", "openToolStripMenuItem", "saveToolStripMenuItem",
                                 "exitToolStripMenuItem", "aboutToolStripMenuItem", "toolStripButtonAdd",
                                 "toolStripButtonRemove", "toolStripButtonCreateFromPac"})
            QVERIFY2(action(&window, name)->icon().availableSizes().contains(QSize(16, 16)), name);
        QVERIFY(action(&window, "generateDefaultToolStripMenuItem")->icon().isNull());
        const QList<QSize> iconSizes = window.windowIcon().availableSizes();
        for (int size : {16, 32, 48, 64})
            QVERIFY2(iconSizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    void toolBarButtonsShowImagesOnlyWithTheirTextAsTip()
    {
        SampledexDialog window;
        auto *bar = child<QToolBar>(&window, "toolStrip1");
        // Only the first three actions are buttons. The label and the description box follow as
        // actions 3 and 4, for which widgetForAction returns the widget that was put on the bar.
        QCOMPARE(names(bar->actions()).mid(0, 3), (QStringList{"toolStripButtonAdd", "toolStripButtonRemove",
                                                               "toolStripButtonCreateFromPac"}));
        const QStringList tips{"Add PAC", "Remove PAC", "Create from PAC"};
        for (int i = 0; i < 3; ++i) {
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(bar->actions().at(i)));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QCOMPARE(button->toolTip(), tips.at(i));
            QCOMPARE(button->size(), QSize(23, 22));
        }
        QCOMPARE(bar->widgetForAction(bar->actions().at(3)),
                 child<QLabel>(&window, "toolStripLabelDescription"));
        QCOMPARE(child<QLabel>(&window, "toolStripLabelDescription")->text(), "Description:");
        auto *description = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        QCOMPARE(bar->widgetForAction(bar->actions().at(4)), description);
        QCOMPARE(description->width(), 300);
    }

    // The limit here counts characters, while the model's limit for a file name counts bytes. A
    // name of 31 characters can therefore still be cut when stored: of 31 times é, UTF-8 keeps 15.
    void typingLimits()
    {
        SampledexDialog window;
        for (const char *name : {"toolStripTextBoxDescription", "toolStripTextBoxAddFileName"}) {
            auto *box = child<QLineEdit>(&window, name);
            // The description box starts with text in it, which would take up part of the 31
            // characters.
            box->clear();
            QTest::keyClicks(box, QString(40, 'x'));
            QCOMPARE(box->text(), QString(31, 'x'));
        }
        QCOMPARE(child<QLineEdit>(&window, "toolStripTextBoxAddFileName")->width(), 150);
    }

    void gridColumns()
    {
        SampledexDialog window;
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        const QStringList headers{"Sample ID", "Category",   "SubID",  "Loop",
                                  "Offset",    "Start Loop", "EndLoop"};
        QCOMPARE(grid->columnCount(), 7);
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(grid->horizontalHeaderItem(column)->text(), headers.at(column));
            QCOMPARE(grid->horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
            // Offset is hidden, not left out, so the columns after it keep their numbers: Start
            // Loop is column 5 although it is the fifth one seen.
            QCOMPARE(grid->isColumnHidden(column), column == 4);
        }
        for (int column : {0, 1, 2})
            QCOMPARE(grid->columnWidth(column), 64);
        QCOMPARE(grid->columnWidth(3), 48);
        QCOMPARE(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection); // a plain click: one row
        // isVisible is false for a child as long as its window is not shown, so the row header can
        // be checked only after this.
        window.show();
        QVERIFY(grid->verticalHeader()->isVisible());
        QCOMPARE(child<QListWidget>(&window, "listBoxFiles")->selectionMode(),
                 QAbstractItemView::SingleSelection);
    }

    // The suffix is what the dialog appends to a typed name that has none. A name typed without
    // one therefore ends in .prs when opening or saving and in .pac when importing.
    void fileDialogs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("saving");
        QTest::newRow("open") << "openFileDialogSampledex"
                              << "Load Sampledex File"
                              << QStringList{"PRS (*.prs)", "BIN (*.bin)", "All files (*)"} << "prs" << false;
        QTest::newRow("save") << "saveFileDialogSampledex"
                              << "Save Sampledex File" << QStringList{"PRS (*.prs)", "BIN (*.bin)"} << "prs"
                              << true;
        QTest::newRow("import") << "openFileDialogImport"
                                << "Import PAC File Details" << QStringList{"PAC (*.pac)"} << "pac" << false;
    }

    void fileDialogs()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QStringList, filters);
        QFETCH(QString, suffix);
        QFETCH(bool, saving);
        SampledexDialog window;
        auto *dialog = child<QFileDialog>(&window, name.toUtf8().constData());
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->nameFilters(), filters);
        QCOMPARE(dialog->defaultSuffix(), suffix);
#ifdef Q_OS_WIN
        QVERIFY(!dialog->testOption(
            QFileDialog::DontUseNativeDialog)); // the system's own, as programs there have
#else
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
#endif
        // The option changes only the text on show. nameFilters above still returns the filters
        // with their patterns.
        QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
        QCOMPARE(dialog->acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // With this option set, an existing file would be replaced without a question. It matters
        // for the save dialog; the other two only open files.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    // The window and the model each hold the description, so both are checked: a new window must
    // show what its model already contains.
    void startState()
    {
        SampledexDialog window;
        QCOMPARE(window.windowTitle(), "Sampledex Manager");
        QCOMPARE(child<QListWidget>(&window, "listBoxFiles")->count(), 0);
        QCOMPARE(child<QTableWidget>(&window, "dataGridViewDetails")->rowCount(), 0);
        QCOMPARE(child<QLineEdit>(&window, "toolStripTextBoxDescription")->text(), "New Sampledex");
        QCOMPARE(window.model().getDescription(), "New Sampledex");
        QCOMPARE(window.model().getPacCount(), 0);
        QCOMPARE(child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text(), "Samples: 0");
    }

    void cannotShrinkBelowTheMinimum()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        QCOMPARE(window.minimumSize(), QSize(600, 400));
        // The window opens at its minimum size, so the smaller size asked for below must leave it
        // as it is.
        QCOMPARE(window.size(), QSize(600, 400));
        window.resize(300, 200);
        QCOMPARE(window.size(), QSize(600, 400));
    }

    void resizingWidensOnlyTheGrid()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        auto *list = child<QListWidget>(&window, "listBoxFiles");
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        const QRect listBefore = list->geometry();
        const QRect gridBefore = grid->geometry();
        QCOMPARE(listBefore.left(), 3);
        // The list sits in a strip 160 pixels wide with a margin of 3 on each side, which makes it
        // 154 wide. The grid follows after the strip and a margin of its own, at 163.
        QCOMPARE(listBefore.width() + 2 * 3, 160);
        QCOMPARE(gridBefore.left(), 160 + 3);

        // The window opens at 600 by 400, so this adds 300 to the width and 250 to the height. The
        // grid must take the whole extra width, while both take the extra height.
        window.resize(900, 650);
        QTRY_COMPARE(grid->width(), gridBefore.width() + 300);
        QCOMPARE(list->geometry().left(), listBefore.left());
        QCOMPARE(list->width(), listBefore.width());
        QCOMPARE(grid->height(), gridBefore.height() + 250);
        QCOMPARE(list->height(), listBefore.height() + 250);
    }

    void areaBelowTheRowsShowsTheMenuBarColour()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        addPac(window, "cave.pac");
        action(&window, "toolStripMenuItemAdd")->trigger();
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        const QImage picture = grid->viewport()->grab().toImage();
        // The grid has a single row, so a point 20 pixels below this cell lies past the last row.
        // The cell is in column 1 because a frozen copy covers column 0.
        const QRect firstCell = grid->visualItemRect(grid->item(0, 1));
        const QColor menuBar = QApplication::palette(window.menuBar()).color(QPalette::Window);
        QCOMPARE(picture.pixelColor(5, firstCell.bottom() + 20), menuBar);
        // The cells must keep the normal base colour, so the menu bar's colour may not simply be
        // set as the background of everything in the grid.
        QCOMPARE(picture.pixelColor(firstCell.center()), grid->palette().color(QPalette::Base));
    }

    void rowNumbersCountFromZero()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        addPac(window, "cave.pac");
        for (int i = 0; i < 3; ++i)
            action(&window, "toolStripMenuItemAdd")->trigger();
        QHeaderView *header = child<QTableWidget>(&window, "dataGridViewDetails")->verticalHeader();
        // Qt's own row numbers start at 1, so "0" in the first place shows that the header paints
        // its own. The wait is for the repaint after the rows were added.
        QTRY_COMPARE(paintedTexts(header), (QStringList{"0", "1", "2"}));
        // The number is really drawn, not only asked for: the section shows ink.
        const QImage picture = header->viewport()->grab().toImage();
        // The area of row 1 across the full width of the header, in the coordinates of its
        // viewport, which are also those of the picture.
        const QRect section(0, header->sectionViewportPosition(1), header->width(), header->sectionSize(1));
        QVERIFY(!inkBounds(picture, section).isEmpty());
    }

    // From a few rows to hundreds the numbers keep a margin on both sides and
    // the row header its width, so the columns do not move between entries.
    void rowNumbersHaveRoomInAHeaderOfOneWidth()
    {
        DefaultWindow opened;
        SampledexDialog &window = opened.window;
        // This is a reference to the model's own vector, and the two iterators below point into
        // it. Nothing in this test may add or remove entries while they are in use.
        const std::vector<sampleDescription> &entries = window.model().entries();
        const auto [fewest, most] =
            std::minmax_element(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
                return a.details.size() < b.details.size();
            });
        // The comparison means something only if the default data has an entry with one-digit row
        // numbers and another with three-digit ones, so that is checked first.
        QVERIFY(fewest->details.size() < 10 && most->details.size() >= 100);
        auto *list = child<QListWidget>(&window, "listBoxFiles");
        QHeaderView *header = child<QTableWidget>(&window, "dataGridViewDetails")->verticalHeader();
        QList<int> widths;
        for (auto entry : {fewest, most}) {
            list->setCurrentRow(int(entry - entries.begin()));
            QTRY_COMPARE(paintedTexts(header).value(0), "0");
            const QImage picture = header->viewport()->grab().toImage();
            const QRect ink = inkBounds(picture, QRect(0, 0, header->width(), header->sectionSize(0)));
            // At least three pixels must stay free on each side. In a header 40 wide, ink may
            // reach from 3 to 36, leaving 0 to 2 and 37 to 39. A section without ink gives a left
            // edge of 0 and fails too.
            QVERIFY2(ink.left() >= 3 && ink.right() <= header->width() - 4,
                     qPrintable(QString("ink from %1 to %2 of %3")
                                    .arg(ink.left())
                                    .arg(ink.right())
                                    .arg(header->width())));
            widths << header->width();
        }
        QCOMPARE(widths.first(), widths.last());
    }

    void sampleIdStaysWhileTheOtherColumnsScrollSideways()
    {
        DefaultWindow opened;
        SampledexDialog &window = opened.window;
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        auto *frozen = child<QTableView>(&window, "frozenSampleID");
        QScrollBar *sideways = grid->horizontalScrollBar();
        QTRY_VERIFY(sideways->maximum() > 0); // at the minimum size the columns do not all fit
        // A scroll bar cuts a value down to its maximum, so the range must reach past the 5 that
        // is set below.
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 5);
        sideways->setValue(sideways->maximum());
        grid->verticalScrollBar()->setValue(5);

        QVERIFY(grid->verticalHeader()->width() > 0);
        // The frozen column starts where the grid's cells start: after the row header and the
        // frame. Its width of 64 is that of the grid's Sample ID column, which it covers.
        QCOMPARE(frozen->geometry().left(), grid->verticalHeader()->width() + grid->frameWidth());
        QCOMPARE(frozen->width(), 64);
        QTRY_COMPARE(frozen->verticalScrollBar()->value(), 5);
        // rowAt(0) finds the row at the top edge after scrolling. Its ID is read from the grid's
        // item, and the frozen table has to paint that same ID first.
        const QString firstShownId = grid->item(grid->rowAt(0), 0)->text();
        QTRY_COMPARE(paintedTexts(frozen->viewport()).value(0), firstShownId);
    }

    // With 100,000 rows the row numbers are wider; they keep that width for
    // every entry, and sideways the grid moves by whole columns, so no
    // column is cut by the frozen one's right edge at any position.
    void noColumnIsCutByTheFrozenSampleId()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        for (const char *name : {"small.pac", "big.pac"})
            addPac(window, name);
        sampleDescription big;
        window.model().getSampledex(big, 1);
        // The entry is read, given its samples and written back, so it keeps its name while
        // 100,000 rows arrive in one step. The highest row number is then 99999.
        big.details.assign(100000, sampleDetails{123456, 200, 255, 1, 0, 1000000000, 2000000000});
        window.model().setSampledex(1, big);
        // The first entry gets 100 samples, so its highest row number is 99, against 99999 in the
        // other.
        for (int i = 0; i < 100; ++i)
            window.model().addSampleDetail(0, 0, sampleDetails{});
        auto *list = child<QListWidget>(&window, "listBoxFiles");
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        QList<int> widths;
        // Each entry is shown twice, so a header that grows on the large entry and keeps or loses
        // that width on the small one is noticed.
        for (int entry : {0, 1, 0, 1}) {
            list->setCurrentRow(entry);
            QTRY_VERIFY(grid->horizontalScrollBar()->maximum() > 0);
            widths << grid->verticalHeader()->width();
        }
        QCOMPARE(widths, QList<int>(4, widths.first()));

        grid->setFocus();
        // Ctrl+End moves to the last row, which is 99999 because rows count from zero. The
        // positions below are thus measured where the row numbers are widest.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), 99999);
        // The frozen table begins at the left edge of the viewport, so the width of column 0 is
        // also the position of its right edge there.
        const int edge = grid->columnWidth(0);
        QScrollBar *sideways = grid->horizontalScrollBar();
        // Steps through each position of the scroll bar from the far right back to 0, so no stop
        // is left out.
        for (int across = sideways->maximum(); across >= 0; --across) {
            sideways->setValue(across);
            for (int column = 1; column < grid->columnCount(); ++column) {
                const int left = grid->columnViewportPosition(column);
                // A column must lie wholly right of the edge or wholly under the frozen table.
                // With the edge at 64, a column 64 wide passes at 64 and at 0, where it ends
                // exactly at the edge, but at 30 it would reach from 30 to 94 and be cut.
                QVERIFY2(grid->isColumnHidden(column) || left >= edge ||
                             left + grid->columnWidth(column) <= edge,
                         qPrintable(QString("column %1 at %2 for %3").arg(column).arg(left).arg(across)));
            }
        }
        sideways->setValue(sideways->maximum()); // the last column can be seen whole
        const int last = grid->columnCount() - 1;
        QVERIFY(grid->columnViewportPosition(last) >= edge);
        QVERIFY(grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width());
    }

    // The frozen Sample ID header paints as the grid's own section does, with
    // its divider, however the grid beneath it is scrolled.
    void frozenSampleIdHeaderIsWholeInEveryScrollState_data()
    {
        // The column names the step taken before the header is compared. The first row takes none
        // and compares the window as it opens.
        QTest::addColumn<QString>("after");
        QTest::newRow("Generate Default") << "";
        QTest::newRow("sideways scroll, another entry") << "scroll";
        QTest::newRow("a failed open") << "failed open";
    }

    void frozenSampleIdHeaderIsWholeInEveryScrollState()
    {
        QFETCH(QString, after);
        QTemporaryDir dir;
        const QString junk = dir.filePath("junk.bin");
        // Opening for writing creates an empty file, and the temporary QFile closes it at once.
        // The open dialog accepts existing files only, and one without content cannot be loaded.
        QFile(junk).open(QIODevice::WriteOnly);
        DefaultWindow opened;
        SampledexDialog &window = opened.window;
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        auto *frozen = child<QTableView>(&window, "frozenSampleID");
        QHeaderView *header = grid->horizontalHeader();
        QTRY_VERIFY(header->height() > 0 && grid->horizontalScrollBar()->maximum() > 0);
        // The reference is taken before any scrolling, while section 0 is still in place. grab
        // paints the header by itself, so the frozen table lying over it does not get into the
        // picture.
        const QImage section = grabbed(
            header, QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height()));

        if (after == "scroll") {
            // Scrolls fully sideways first and then fills the grid with another entry, so the
            // frozen header has to hold through both changes in a row.
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
            child<QListWidget>(&window, "listBoxFiles")->setCurrentRow(5);
        } else if (after == "failed open") {
            ModalAnswer answer(chooseFile(junk, 1));
            action(&window, "openToolStripMenuItem")->trigger();
            QVERIFY(answer.answered());
            // The failed open leaves the grid without rows, so the header is compared with no
            // cells below it.
            QCOMPARE(grid->rowCount(), 0);
        }
        // The grid lays itself out again after the change.
        QTRY_COMPARE(frozen->geometry().topLeft(), QPoint(grid->viewport()->x(), header->y()));
        QTRY_COMPARE(frozen->horizontalHeader()->height(), header->height());
        // This time the grid is grabbed, which includes the frozen table on top of it. The same
        // area must match the grid's own section pixel for pixel.
        QTRY_COMPARE(grabbed(grid, QRect(frozen->pos(), section.size())), section);
    }

    // A box without a title of its own is shown titled with the application's
    // name; every other title stays as set.
    void messageBoxesReadTheProgramsName()
    {
        // The names belong to the application object and not to a window, so they outlast this
        // test.
        nameApplication();
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        // The starting text differs from the empty title expected below, so the comparison cannot
        // pass unless the box was really read.
        QString boxTitle = "unset";
        ModalAnswer answer([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box) {
                boxTitle = box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            }
            return box != nullptr;
        });
        action(&window, "toolStripMenuItemAdd")->trigger(); // no entry selected
        QVERIFY(answer.answered());
        // The box itself has an empty title. What the user reads there comes from the
        // application's display name, which is why that name is checked as well.
        QCOMPARE(boxTitle, QString());
        QCOMPARE(QCoreApplication::applicationName(), "Sampledex Manager");
        QCOMPARE(QGuiApplication::applicationDisplayName(), "Sampledex Manager");
        QCOMPARE(window.windowTitle(), "Sampledex Manager");
    }

    // A long line stays whole, the box's title too, and the box carries the
    // program's icon, also without an owner.
    void messageBoxesFitTheirTextAndShowTheIcon_data()
    {
        // An owned box is opened by showErrorBox with the window as parent, the other by the
        // installed error reporter, which has no window to pass. The long text shows whether a
        // line is wrapped; with the short one the title may need more room than the text.
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QString>("text");
        QTest::newRow("the window's own")
            << true << "Value out of range. Sample ID takes whole numbers from 0 to 2147483647.";
        QTest::newRow("the model's") << false << "Unknown option --fast";
    }

    void messageBoxesFitTheirTextAndShowTheIcon()
    {
        QFETCH(bool, owned);
        QFETCH(QString, text);
        SampledexDialog window;
        int lines = 0;
        bool titleFits = false;
        bool withIcon = false;
        ModalAnswer answer([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (label->text() == box->text())
                    lines = label->height() / label->fontMetrics().lineSpacing();
            // The 100 pixels beyond the title's own width leave room for the icon and the buttons
            // of the title bar.
            titleFits = box->width() > box->fontMetrics().horizontalAdvance("Sampledex Manager") + 100;
            withIcon = !box->windowIcon().isNull();
            // The click closes the box, so the measurements have to be taken before it.
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        if (owned) {
            showErrorBox(&window, text);
        } else {
            installErrorMessageBox();
            reportError(text.toStdString());
            // The reporter applies to the whole program. It is removed before the checks because a
            // failed check leaves the slot at once, and a later test that reports an error would
            // then open a box that nobody answers.
            setErrorReporter(nullptr);
        }
        QVERIFY(answer.answered());
        QCOMPARE(lines, 1);
        QVERIFY(titleFits);
        QVERIFY(withIcon);
    }

    void errorsShowACriticalBoxWithoutOwnerOrTitle()
    {
        installErrorMessageBox();
        // Icon, title and format start with values other than those expected, so matching results
        // must have come from the box. They are copied out while it is open, since it is no longer
        // there once reportError returns.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title = "unset";
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QWidget *owner = nullptr;
        QMessageBox::StandardButtons buttons;
        ModalAnswer answer([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            owner = box->parentWidget();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        reportError("Error loading file: Invalid file format");
        // Removed ahead of the checks, so that a failing one cannot leave the reporter installed
        // for the tests that follow.
        setErrorReporter(nullptr);
        QVERIFY(answer.answered());
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(title, QString());
        QCOMPARE(text, "Error loading file: Invalid file format");
        // A file name holding tags is shown as typed, never as markup.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(owner, nullptr);
        QCOMPARE(buttons, QMessageBox::Ok);
    }
};

REGISTER_UI_TEST(MainWindowTest);

#include "MainWindowTest.moc"
