/*
 * Tests what the window does when the file it opened is changed by another program: the bar that
 * says so, and the question asked on saving, answered with Cancel, Overwrite or Reload.
 * ChangedFile prepares the conflict, with an unsaved entry in the window and a different one on
 * disk. The tests then compare the file's bytes and the list's texts to see whose work survived.
 */
#include "UiTests.h"

#include "FileFixtures.h"

#include <QPushButton>

namespace {

// Answers the message box whose text holds `text` with the button whose
// shown text is `button`; records that it was asked.
ModalAnswer::Answer pressIn(const QString &text, const QString &button, bool *asked)
{
    // Captures by value, because the returned function outlives the arguments. Only the flag
    // behind the pointer is shared, so it must outlive the answer.
    return [=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->text().contains(text))
            return false;
        // Button texts may carry a mnemonic mark, so "&Yes" is compared as "Yes".
        for (QAbstractButton *choice : box->buttons())
            if (choice->text().remove('&') == button) {
                *asked = true;
                // The flag is set before the click, which may close the box and end the dialog's
                // loop.
                choice->click();
                return true;
            }
        return false;
    };
}

const QString changedText = "The file has changed on disk since it was opened.";

// A window showing a descriptor file that another program then changes, as
// an import beside the editor does: it adds an entry.
class ChangedFile {
public:
    ChangedFile()
    {
        path = descriptorFile(dir, "shared.bin", 2, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openFile(path);
        addPac(window, "mine.pac"); // the window's own change
        // A second model loaded from disk never sees mine.pac, so the saved file holds area0.pac,
        // area1.pac and theirs.pac.
        sampledex other;
        QVERIFY(other.loadSampledex(path.toUtf8().constData(), false));
        other.addSampledex(entryNamed("theirs.pac", {{9, 1, 1, 0, 0, 0, 0}}), 2);
        other.saveSampledex(path.toUtf8().constData(), false);
        // Kept as raw bytes, so a test can prove that the file was not written again.
        theirs = readFile(path);
    }

    // Save onto the same file, answering the replace question and ours.
    bool saveAnswering(const QString &button)
    {
        bool replaceAsked = false;
        bool changedAsked = false;
        // All the answers must be in place before the trigger, because Save runs its dialogs one
        // after another before it returns.
        ModalAnswer choose(chooseFile(path, BIN));
        ModalAnswer replace(pressIn("already exists", "Yes", &replaceAsked));
        ModalAnswer changed(pressIn(changedText, button, &changedAsked));
        action(&window, "saveToolStripMenuItem")->trigger();
        // Tells whether the question about the changed file came up, whichever button was asked
        // for.
        return changedAsked;
    }

    QWidget *bar() { return child<QWidget>(&window, "changedOnDiskBar"); }

    QTemporaryDir dir;
    QString path;
    QByteArray theirs;
    SampledexDialog window;
};

} // namespace

class ChangedOnDiskTest : public QObject {
    Q_OBJECT

private slots:
    void theBarSaysSoWhileTheFileDiffers()
    {
        ChangedFile f;
        // The change is noticed some time after the write, so the test waits up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(f.bar()->isVisible(), 5000);
        QCOMPARE(f.window.windowTitle(), QString("Sampledex Manager - shared.bin : 2 files")); // as opened
        child<QPushButton>(f.bar(), "reloadButton")->click();
        QCOMPARE(listTexts(f.window), QStringList({"area0.pac", "area1.pac", "theirs.pac"}));
        QVERIFY(!f.bar()->isVisible());
        action(&f.window, "undoToolStripMenuItem")->trigger(); // Reload is a step
        // Undo brings back the window's unsaved state, with mine.pac second, where adding it had
        // put it.
        QCOMPARE(listTexts(f.window), QStringList({"area0.pac", "mine.pac", "area1.pac"}));
    }

    void saveAsksAndCancelKeepsTheirWork()
    {
        ChangedFile f;
        QVERIFY(f.saveAnswering("Cancel"));
        QCOMPARE(readFile(f.path), f.theirs);
    }

    void saveAsksAndOverwriteWritesOurs()
    {
        ChangedFile f;
        QVERIFY(f.saveAnswering("Overwrite"));
        // A fresh model reads the file back, so the comparison covers what was written and not
        // what the window holds.
        sampledex saved;
        QVERIFY(saved.loadSampledex(f.path.toUtf8().constData(), false));
        QCOMPARE(entryBytes(saved.entries()), entryBytes(f.window.model().entries()));
        QTRY_VERIFY(!f.bar()->isVisible());
        // After Overwrite the file on disk is the window's own, so it no longer counts as changed.
        QVERIFY2(!f.saveAnswering("Cancel"), "a second save onto what we saved asks nothing");
    }

    void saveAsksAndReloadShowsTheirs()
    {
        ChangedFile f;
        QVERIFY(f.saveAnswering("Reload"));
        // Reload given as the answer to Save drops the save: the file stays as it was and the
        // window takes its entries.
        QCOMPARE(readFile(f.path), f.theirs);
        QCOMPARE(listTexts(f.window), QStringList({"area0.pac", "area1.pac", "theirs.pac"}));
    }

    void anUnchangedOrOtherFileIsSavedWithoutAsking()
    {
        QTemporaryDir dir;
        const QString path = descriptorFile(dir, "mine.bin", 1, false);
        SampledexDialog window;
        window.openFile(path);
        addPac(window, "more.pac");
        bool asked = false;
        {
            ModalAnswer choose(chooseFile(path, BIN));
            bool replaced = false;
            ModalAnswer replace(pressIn("already exists", "Yes", &replaced));
            ModalAnswer changed(pressIn(changedText, "Cancel", &asked));
            action(&window, "saveToolStripMenuItem")->trigger();
            // Shows that the save got as far as the replace question; without this, a save that
            // never started would also leave the other flag false.
            QVERIFY(replaced);
        }
        QVERIFY(!asked);
        sampledex saved;
        QVERIFY(saved.loadSampledex(path.toUtf8().constData(), false));
        // One entry from the fixture plus more.pac.
        QCOMPARE(saved.getPacCount(), 2);
    }
};

REGISTER_UI_TEST(ChangedOnDiskTest);
#include "ChangedOnDiskTest.moc"
