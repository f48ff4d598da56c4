/*
 * Checks the window's search for a sample ID by sending the standard Find and Find Next key
 * sequences and reading where the selection lands. Entries go straight into the window's model and
 * list, without files. ModalAnswer objects, set up before each key press, deal with the dialogs
 * that the keys bring up, so the test can go on to compare the position.
 */
#include "UiTests.h"

#include "ModelFixtures.h"
#include "UiTestSupport.h"

#include <QInputDialog>

namespace {

// Answers the Find dialog with `id`.
ModalAnswer::Answer findID(int id)
{
    // Captures the ID by value, because the lambda runs after findID() has returned. A modal that
    // isn't an input dialog is declined, which leaves it to the other answer.
    return [id](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setIntValue(id);
        dialog->accept();
        return true;
    };
}

} // namespace

class FindTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+F goes to the first sample with the ID, each F3 to the next one,
    // past the last back to the first; places are "entry:row".
    void findGoesFromSampleToSample_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("places"); // after Ctrl+F, then after each F3
        QTest::addColumn<QString>("message");
        // Entry 1 is current at the start and has a 5 of its own in row 1, yet Find must land on
        // 0:0: it searches from the first entry, not from the selection.
        QTest::newRow("in several entries") << 5 << QStringList{"0:0", "0:2", "1:1", "0:0"} << "";
        // With a single match, F3 wraps round to the same place.
        QTest::newRow("in a later entry only") << 9 << QStringList{"2:0", "2:0"} << "";
        // A failed search must leave the starting position, 1:0, as it was.
        QTest::newRow("nowhere") << 42 << QStringList{"1:0"} << "No sample has the ID 42.";
    }

    void findGoesFromSampleToSample()
    {
        QFETCH(int, id);
        QFETCH(QStringList, places);
        QFETCH(QString, message);
        SampledexDialog window;
        window.show();
        window.activateWindow();
        // Shortcuts reach only an active window, so the keys have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const std::vector<std::vector<uint32_t>> ids{{5, 6, 5}, {7, 5}, {9}};
        for (uint32_t entry = 0; entry < ids.size(); ++entry) {
            std::vector<sampleDetails> samples;
            for (uint32_t sampleID : ids[entry])
                samples.push_back(sampleWithID(sampleID));
            // The model and the list box are filled in the same order, so a list row equals the
            // entry's index, on which the expected places rely.
            window.model().addSampledex(entryNamed("area" + std::to_string(entry) + ".pac", samples), entry);
            child<QListWidget>(&window, "listBoxFiles")->addItem(QString("area%1.pac").arg(entry));
        }
        child<QListWidget>(&window, "listBoxFiles")->setCurrentRow(1);
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        auto place = [&] { return QString("%1:%2").arg(selectedRow(window)).arg(grid->currentRow()); };
        // Starts in column 1, so that the later check for column 0 shows that the search itself
        // moved there.
        grid->setCurrentCell(0, 1);

        QString shown;
        for (qsizetype i = 0; i < places.size(); ++i) {
            // Both answers are renewed for each key press, as either dialog may come up.
            ModalAnswer find(findID(id));
            ModalAnswer notFound(pressOk(&shown));
            QTest::keySequence(&window, i == 0 ? QKeySequence::Find : QKeySequence::FindNext);
            window.activateWindow(); // as the desktop does once a dialog has gone
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QCOMPARE(place(), places[i]);
            if (message.isEmpty())
                QCOMPARE(grid->currentColumn(), 0);
        }
        QCOMPARE(shown, message);
    }

    void findNextBeforeAnyFindAsks()
    {
        SampledexDialog window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool asked = false;
        ModalAnswer answer([&asked](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            // The dialog is rejected even if its name or label is wrong, so the key press returns
            // and the check below fails instead of the test hanging.
            asked =
                dialog && dialog->objectName() == "findSampleDialog" && dialog->labelText() == "Sample ID:";
            if (dialog)
                dialog->reject();
            return dialog != nullptr;
        });
        QTest::keySequence(&window, QKeySequence::FindNext);
        QVERIFY(asked);
    }
};

REGISTER_UI_TEST(FindTest);

#include "FindTest.moc"
