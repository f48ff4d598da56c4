/*
 * Checks the comparison of the open descriptor with another file by driving the main window.
 * Descriptors are built from short sketches and written to a temporary folder, one is opened, the
 * other is chosen in the file dialog, and the differences are read back as text from a docked
 * list. The tests cover a mixed set of differences with the jumps from the list to entry and row,
 * two equal descriptors followed through an edit and its undo, and a file that is refused.
 */
#include "UiTests.h"

#include "DescriptorSketch.h"
#include "ErrorCollector.h"
#include "FileFixtures.h"

#include <QDockWidget>
#include <QListView>

namespace {

// Takes the model by value, so the caller's descriptor is untouched. The name's ending alone picks
// the form: ".prs" sets the compression flag, any other ending leaves it off.
QString written(const QTemporaryDir &dir, const QString &name, sampledex model)
{
    const QString path = dir.filePath(name);
    model.saveSampledex(path.toUtf8().constData(), name.endsWith(".prs"));
    return path;
}

// Goes through the list's model and not the painted rows, so entries scrolled out of view are
// included.
QStringList shownItems(SampledexDialog &window)
{
    auto *list = child<QListView>(&window, "dockDifferencesList");
    QStringList texts;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        texts << list->model()->index(i, 0).data().toString();
    return texts;
}

void compareWith(SampledexDialog &window, const QString &path)
{
    // Has to exist before the trigger, because the file dialog is answered while trigger() is
    // still running.
    ModalAnswer answer(chooseFile(path, AllFiles));
    action(&window, "compareWithToolStripMenuItem")->trigger();
    QVERIFY(answer.answered());
}

} // namespace

class CompareTest : public QObject {
    Q_OBJECT

private slots:
    // The other file is the old side: what the open descriptor has that it
    // has not is added. Return goes to the entry and row, and the open
    // descriptor stays as it was, with no undo step.
    void listsTheDifferencesAndGoesToThem()
    {
        QTemporaryDir dir;
        sampledex other = sketched("river.pac=1,2,3,4 rain.pac= cave.pac=7", "Forest");
        sampledex open = sketched("cave.pac=7 river.pac=1,2,9,3", "Forest at night");
        // Entry 1 is river.pac and row 1 its second sample, which has ID 2 in both files, so this
        // row differs in its loop alone.
        open.getSampleDetail(1, 1)->loop = 1;
        SampledexDialog window;
        window.show();
        window.openFile(written(dir, "open.bin", open));
        const std::vector<sampleDescription> before = window.model().entries();
        compareWith(window, written(dir, "other.prs", other));

        auto *panel = child<QDockWidget>(&window, "dockDifferences");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), "Differences from other.prs");
        // The order follows the open descriptor, with entries it lacks at the end. For river.pac
        // the samples 1,2,3,4 became 1,2,9,3: the 9 is added at row 2, the 4 is removed from row 3
        // of the other file, and the 3, merely pushed down by the 9, is not listed.
        QCOMPARE(shownItems(window),
                 (QStringList{
                     "Description: \"Forest\" -> \"Forest at night\"", "cave.pac (0): moved from 2",
                     "river.pac (1), row 1: Loop 0 -> 1",
                     "river.pac (1), row 2: added: Sample ID 9, Category 0, SubID 0, Loop 0, Start Loop 0, "
                     "EndLoop 0",
                     "river.pac (1): row 3 of other.prs removed: Sample ID 4, Category 0, SubID 0, Loop 0, "
                     "Start Loop 0, EndLoop 0",
                     "rain.pac: removed, 0 samples (entry 1 in other.prs)"}));

        auto *list = child<QListView>(&window, "dockDifferencesList");
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        list->setFocus();
        // Item 2 is the loop difference, so Return must lead to entry 1, grid row 1. Item 1, the
        // moved cave.pac, later leads back to entry 0.
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(selectedRow(window), 1);
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), 3); // Loop, the field that changed
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(selectedRow(window), 0);

        QVERIFY(window.model().entries() == before);
        QVERIFY(!action(&window, "undoToolStripMenuItem")->isEnabled());
    }

    // A plain file and its PRS form are the same.
    void sameDescriptorsSaySo()
    {
        QTemporaryDir dir;
        SampledexDialog window;
        window.show();
        window.openFile(written(dir, "sound.bin", sketched("a.pac=1,2")));
        compareWith(window, written(dir, "sound.prs", sketched("a.pac=1,2")));
        QCOMPARE(shownItems(window), QStringList{"No differences from sound.prs"});
        // Each step of the undo history compares again.
        auto *description = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        // The sketches give no description, so both files hold "New Sampledex" and the typed mark
        // is the single difference. No second compare command is given: the list has to follow the
        // edit and the undo by itself.
        description->setFocus();
        QTest::keyClicks(description, "!");
        QCOMPARE(shownItems(window), QStringList{"Description: \"New Sampledex\" -> \"New Sampledex!\""});
        action(&window, "undoToolStripMenuItem")->trigger();
        QCOMPARE(shownItems(window), QStringList{"No differences from sound.prs"});
    }

    // A file that holds no descriptor is said so, and nothing is listed.
    void aFileThatIsNoDescriptorIsSaidSo()
    {
        QTemporaryDir dir;
        QFile notes(dir.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a descriptor at all\n");
        notes.close();
        ErrorCollector errors;
        SampledexDialog window;
        // A child of a hidden window is never visible, so without this the last check would hold
        // whatever the panel did.
        window.show();
        compareWith(window, notes.fileName());
        QCOMPARE(errors.messages, std::vector<std::string>{"Error loading file: not PRS-compressed data"});
        QVERIFY(!child<QDockWidget>(&window, "dockDifferences")->isVisible());
    }
};

REGISTER_UI_TEST(CompareTest);
#include "CompareTest.moc"
