/*
 * Drives the commands that load, save, replace or close the descriptor through the window's own
 * actions and dialogs, and checks the list, the grid, the title, the description and the model
 * afterwards. Answers to modal dialogs are set up before the action that opens them, since the
 * action does not return until its dialog is done. Messages of failed loads are gathered by a
 * collector or, in one test, shown in real boxes. Each test makes its own window and, where it
 * needs files, its own temporary folder, so none relies on what an earlier one left.
 */
#include "UiTests.h"

#include "ErrorCollector.h"
#include "ErrorMessageBox.h"
#include "FileFixtures.h"
#include "ModelFixtures.h"
#include "UiTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstring>
#include <random>

namespace {

// Expects no file at the path yet: an existing one brings up the question that
// saveAsksBeforeReplacingAFile() answers, and nothing here would answer it.
void save(SampledexDialog &window, const QString &path, Filter filter)
{
    ModalAnswer answer(chooseFile(path, filter));
    action(&window, "saveToolStripMenuItem")->trigger();
    QVERIFY(answer.answered());
}

// Opens the File menu with a real mouse press on its title, so that whatever the opening updates
// has run before Save's state is read. The window must be shown, for the title's place in the bar
// to be laid out, and the menu is closed again so that the next call starts from a closed one.
bool saveEnabledAfterPressingFile(SampledexDialog &window)
{
    auto *bar = window.menuBar();
    auto *file = child<QMenu>(&window, "fileToolStripMenuItem");
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    const bool enabled = action(&window, "saveToolStripMenuItem")->isEnabled();
    file->close();
    return enabled;
}

// Bytes of a fixed pseudo-random sequence, as `head -c N /dev/urandom` gives.
QByteArray noise(int count)
{
    // The standard fixes the output of mt19937, so this seed gives the same bytes on every
    // platform and the test cannot change its result from run to run. The cast keeps the low eight
    // bits of each number.
    std::mt19937 next(25);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(next()));
    return bytes;
}

// The state after a failed load, which is not the one after New: the description is empty here in
// both model and box, while newStartsAgain() expects "New Sampledex".
void verifyResetState(SampledexDialog &window)
{
    QCOMPARE(window.model().getPacCount(), 0);
    QCOMPARE(window.model().getDescription(), "");
    QCOMPARE(listTexts(window), QStringList());
    QCOMPARE(gridRows(window), 0);
    QCOMPARE(window.windowTitle(), "Sampledex Manager");
    QCOMPARE(descriptionBox(window), QString());
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void openShowsTheFileAndNamesItInTheTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QString>("title");
        QTest::newRow("twelve, PRS") << "sounds.prs" << 12 << true
                                     << "Sampledex Manager - sounds.prs : 12 files";
        QTest::newRow("one, plain") << "sounds.prs" << 1 << false
                                    << "Sampledex Manager - sounds.prs : 1 files";
        QTest::newRow("none") << "sounds.prs" << 0 << false << "Sampledex Manager - sounds.prs : 0 files";
        // %1 and %3 are place markers to QString::arg(), so a title put together with it in the
        // wrong order would swallow them or fill in the count.
        QTest::newRow("percent signs in the name")
            << "cave %1 100%3.bin" << 2 << false << "Sampledex Manager - cave %1 100%3.bin : 2 files";
    }

    void openShowsTheFileAndNamesItInTheTitle()
    {
        QFETCH(QString, name);
        QFETCH(int, entries);
        QFETCH(bool, compressed);
        QFETCH(QString, title);
        QTemporaryDir dir;
        // The chosen filter decides the form, whatever the file is called.
        const QString path = descriptorFile(dir, name, entries, compressed);
        // The row's flag is used twice, for the form the file is written in and for the filter it
        // is opened with, so the two agree here. Where they disagree is the matter of the failed
        // loads below.
        SampledexDialog window;
        open(window, path, compressed ? PRS : AllFiles);

        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.model().getPacCount(), entries);
        QCOMPARE(listTexts(window).size(), entries);
        // With entries the first is selected and its single sample fills the grid; an empty
        // descriptor gives no selection, -1, and no rows.
        QCOMPARE(selectedRow(window), entries ? 0 : -1);
        QCOMPARE(gridRows(window), entries ? 1 : 0);
        QCOMPARE(descriptionBox(window), "Cave and boss sounds");
    }

    // Every failure says so, also those the model passes over in silence (a
    // file it cannot open, bytes that hold no PRS stream).
    void failedLoadsTellWhyAndLeaveTheResetState_data()
    {
        QTest::addColumn<QString>("name");
        // The filter travels through the table as an int and is cast back in the test, so the
        // column does not need the enum as a meta type.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << "missing.bin" << int(BIN) << "Error loading file: cannot open: No such file or directory";
        QTest::newRow("wrong magic") << "magic.bin" << int(BIN) << "Error loading file: Invalid file format";
        QTest::newRow("truncated") << "truncated.bin" << int(BIN)
                                   << "Error loading file: Unexpected end of file";
        QTest::newRow("PRS file opened as plain")
            << "packed.prs" << int(AllFiles) << "Error loading file: Invalid file format";
        QTest::newRow("plain file opened as PRS")
            << "plain.bin" << int(PRS) << "Error loading file: not PRS-compressed data";
        QTest::newRow("random bytes opened as PRS")
            << "random.prs" << int(PRS) << "Error loading file: not PRS-compressed data";
        QTest::newRow("a folder") << "folder.bin" << int(BIN)
                                  << "Error loading file: cannot open: Is a directory";
        QTest::newRow("unreadable") << "locked.bin" << int(BIN)
                                    << "Error loading file: cannot open: Permission denied";
    }

    void failedLoadsTellWhyAndLeaveTheResetState()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // A sound descriptor with three entries is the raw material for the broken ones: its first
        // four bytes replaced, its second half cut off, or the whole of it opened with the wrong
        // filter.
        const QByteArray plain = readFile(descriptorFile(dir, "good.bin", 3, false));
        // The row's name picks how the file is made. "missing.bin" matches no branch, so nothing
        // exists at its path.
        if (name == "magic.bin")
            writeFile(path, QByteArray("XDEX") + plain.mid(4));
        else if (name == "truncated.bin")
            writeFile(path, plain.left(plain.size() / 2));
        else if (name == "packed.prs")
            descriptorFile(dir, name, 3, true);
        else if (name == "plain.bin")
            writeFile(path, plain);
        else if (name == "random.prs")
            writeFile(path, noise(3000));
        else if (name == "folder.bin")
            QVERIFY(QDir(dir.path()).mkdir(name));
        else if (name == "locked.bin") {
            writeFile(path, plain);
            // Taking every permission away does not keep out every user, root for one, so a trial
            // open decides whether this row can show anything.
            QFile::setPermissions(path, QFileDevice::Permissions());
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission");
        }

        ErrorCollector errors;
        SampledexDialog window;
        // Fills the window first, so that the reset can be seen: the failed load has to clear 26
        // entries, where an empty window would have looked right without any reset.
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        QCOMPARE(window.model().getPacCount(), 26);
        open(window, path, Filter(filter));
        // The whole list is compared, so a failure reported twice fails as well as one not
        // reported.
        QCOMPARE(errors.messages, std::vector<std::string>{message.toStdString()});
        verifyResetState(window);
    }

    // The messages do not name the file; their boxes do, beneath them.
    void loadMessageBoxesNameTheFile_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("reported by the model") << "SDEX";
        QTest::newRow("passed over by the model") << "no PRS stream";
    }

    void loadMessageBoxesNameTheFile()
    {
        QFETCH(QString, content);
        QTemporaryDir dir;
#ifdef Q_OS_WIN
        // Read as rich text, the entity would be shown as a bare "&" and the box would name a file
        // that does not exist.
        const QString path = dir.filePath("sounds &amp; more.prs"); // no < or > in names there
#else
        // Read as rich text, the tag would vanish from the shown name and turn the rest bold.
        const QString path = dir.filePath("<b>sounds.prs");
#endif
        writeFile(path, content.toLatin1());
        installErrorMessageBox();
        QString named;
        // Stays AutoText if no label with the name is found, which then fails the last check.
        Qt::TextFormat format = Qt::AutoText;
        // Answers message boxes and returns false for other modal widgets. QMessageBox has no
        // getter for the format of its informative text, so the label that shows the same text is
        // looked up among the children and asked. The box is read before Ok is pressed, as that
        // ends it.
        ModalAnswer answer([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            named = box->informativeText();
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (label->text() == named)
                    format = label->textFormat();
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        SampledexDialog window;
        window.openFile(path);
        // The reporter is set for the whole program and not for this window. It is taken out
        // before the checks, because a failing check returns at once and would leave it in place
        // for the tests that follow.
        setErrorReporter(nullptr);
        QVERIFY(answer.answered());
        QCOMPARE(named, QDir::toNativeSeparators(path)); // C:\... on Windows
        QCOMPARE(format, Qt::PlainText);
    }

    // Typed without an extension: the chosen filter's one is added. A name
    // beyond ASCII and any 8-bit code page is saved and opened by that name.
    void savingAndOpeningAgainGivesTheSameDescriptor_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("PRS") << int(PRS) << "sounds"
                             << "sounds.prs";
        QTest::newRow("BIN") << int(BIN) << "sounds"
                             << "sounds.bin";
        QTest::newRow("PRS, named in three scripts") << int(PRS) << "Café über 日本"
                                                     << "Café über 日本.prs";
    }

    void savingAndOpeningAgainGivesTheSameDescriptor()
    {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        SampledexDialog window;
        addPac(window, "cave.pac");
        addPac(window, "boss01.pac");
        // The first row has seven different values, so a field dropped or mixed up on one of the
        // two ways through the file shows in the byte comparison at the end.
        window.model().addSampleDetail(0, 0, {41, 3, 4, 2, 0, 10, 20});
        window.model().addSampleDetail(1, 0, {7, 1, 1, 1, 0, 0, 0});
        auto *description = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        description->selectAll();
        QTest::keyClicks(description, "Typed description");

        save(window, dir.filePath(typed), Filter(filter));
        // On failure the folder's contents are printed, which shows the name the file was really
        // saved under.
        QVERIFY2(QFile::exists(dir.filePath(fileName)), qPrintable(QDir(dir.path()).entryList().join(",")));
        QCOMPARE(window.windowTitle(), "Sampledex Manager"); // saving leaves the title

        // A second window does the reading, so nothing the first one still holds in memory can
        // make up for something missing from the file.
        SampledexDialog reopened;
        open(reopened, dir.filePath(fileName), Filter(filter));
        QCOMPARE(listTexts(reopened), (QStringList{"cave.pac", "boss01.pac"}));
        QCOMPARE(reopened.model().getDescription(), "Typed description");
        QCOMPARE(entryBytes(reopened.model().entries()), entryBytes(window.model().entries()));
    }

    void saveAsksBeforeReplacingAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.bin");
        writeFile(path, "old");
        SampledexDialog window;
        addPac(window, "cave.pac");
        // Two answers wait at the same time: this one fills in the file dialog, and accepting that
        // brings up the question for the second while the dialog is still open.
        ModalAnswer choose(chooseFile(path, BIN));
        QString question;
        // The cast keeps this answer off the file dialog, which is modal too but no QMessageBox.
        // The question's text is copied out, since the box is gone by the time it is checked.
        ModalAnswer refuse([&question](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            question = box->text();
            box->button(QMessageBox::No)->click();
            // Refused, the save dialog stays open for another name; leave it.
            QTimer::singleShot(0, [] {
                // Runs from the event loop once the question has closed, when the save dialog is
                // the active modal widget again. Called directly in the answer, this would still
                // find the message box.
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            return true;
        });
        action(&window, "saveToolStripMenuItem")->trigger();
        QVERIFY(choose.answered());
        QVERIFY(refuse.answered());
        QVERIFY2(question.contains("kept.bin"), qPrintable(question));
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    void saveIsEnabledOnlyWithEntries()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        // Asked three times, as the state has to follow the entries both ways: off with none, on
        // after one is added, off again after New.
        QVERIFY(!saveEnabledAfterPressingFile(window));
        addPac(window, "cave.pac");
        QVERIFY(saveEnabledAfterPressingFile(window));
        action(&window, "newToolStripMenuItem")->trigger();
        QVERIFY(!saveEnabledAfterPressingFile(window));
    }

    void generateDefaultLoadsTheBuiltInDescriptor()
    {
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        QCOMPARE(window.windowTitle(), "Sampledex Manager - Default : 26 files");
        QCOMPARE(listTexts(window).size(), 26);
        QCOMPARE(selectedRow(window), 0);
        // Grid, status label and model must agree on the sample count of entry 0, the selected
        // one.
        QCOMPARE(gridRows(window), window.model().getSampleDetailCount(0));
        QCOMPARE(child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text(),
                 QString("Samples: %1").arg(gridRows(window)));

        addPac(window, "extra.pac"); // the title keeps the count of the moment
        QCOMPARE(window.windowTitle(), "Sampledex Manager - Default : 26 files");
    }

    void newStartsAgain()
    {
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        child<QLineEdit>(&window, "toolStripTextBoxDescription")->setText("New Sampledex");
        action(&window, "newToolStripMenuItem")->trigger();
        QCOMPARE(window.windowTitle(), "Sampledex Manager");
        QCOMPARE(window.model().getPacCount(), 0);
        QCOMPARE(window.model().getDescription(), "New Sampledex");
        QCOMPARE(descriptionBox(window), "New Sampledex");
        QCOMPARE(listTexts(window), QStringList());
        QCOMPARE(gridRows(window), 0);
        QCOMPARE(child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text(), "Samples: 0");
    }

    void longerDescriptionsFromAFileAreShownWholeAndKept()
    {
        QTemporaryDir dir;
        sampledex model;
        const QByteArray longText = "A description of thirty-nine bytes ...";
        const QByteArray latin1 = "Caf\xe9 sounds"; // not UTF-8: kept byte for byte
        for (const QByteArray &description : {longText, latin1}) {
            model.setDescription(description.constData());
            const QString path = dir.filePath("described.bin");
            model.saveSampledex(path.toLocal8Bit().constData(), false);
            SampledexDialog window;
            open(window, path, BIN);
            // Bytes and shown text are checked apart. Where \xe9 is no valid character, as in
            // UTF-8, the box shows a replacement character, and merely showing the file must not
            // carry that back into the model.
            QCOMPARE(QByteArray(window.model().getDescription()), description);
            QCOMPARE(descriptionBox(window), QString::fromLocal8Bit(description));
        }
        SampledexDialog window;
        model.setDescription(longText.constData());
        model.saveSampledex(dir.filePath("long.bin").toLocal8Bit().constData(), false);
        open(window, dir.filePath("long.bin"), BIN);
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        // Moves the cursor to the end without selecting, so that Backspace takes away just the
        // last character and not a whole selection.
        box->end(false);
        QTest::keyClick(box, Qt::Key_X);
        QCOMPARE(box->text(), QString(longText)); // no typing beyond the limit
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString(longText.chopped(1))); // but shortening works
    }

    void cancellingTheDialogsChangesNothing()
    {
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        const QByteArray before = entryBytes(window.model().entries());
        for (const char *command :
             {"openToolStripMenuItem", "saveToolStripMenuItem", "toolStripButtonCreateFromPac"}) {
            // Made anew in each round, as each of the three commands opens a dialog of its own and
            // has to be seen to do so.
            ModalAnswer answer(cancelFileDialog());
            action(&window, command)->trigger();
            QVERIFY(answer.answered());
        }
        QCOMPARE(entryBytes(window.model().entries()), before);
        QCOMPARE(window.windowTitle(), "Sampledex Manager - Default : 26 files");
    }

    void exitClosesTheWindow()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        // The window has no changes, so closing brings up no question that would need an answer
        // here.
        action(&window, "exitToolStripMenuItem")->trigger();
        QVERIFY(!window.isVisible());
    }

    // Only a descriptor that differs from what was last opened, generated or
    // saved makes closing ask.
    void closingWithChangesAsksFirst_data()
    {
        // "before" is a small script read by its beginning and end: "change, undo" removes an
        // entry and takes that back. "answer" names the button to press, with ", cancel" for the
        // file dialog that follows Save; left empty, it means that no question may come up.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("opened, unchanged") << "open"
                                           << "" << true << false;
        QTest::newRow("changed, Cancel") << "change"
                                         << "Cancel" << false << false;
        QTest::newRow("changed, Discard") << "change"
                                          << "Discard" << true << false;
        QTest::newRow("changed, Save") << "change"
                                       << "Save" << true << true;
        QTest::newRow("changed, Save, dialog cancelled") << "change"
                                                         << "Save, cancel" << false << false;
        QTest::newRow("changed and saved") << "change, save"
                                           << "" << true << true;
        QTest::newRow("changed and undone") << "change, undo"
                                            << "" << true << false;
        QTest::newRow("generated") << "generate"
                                   << "" << true << false;
        QTest::newRow("a failed open") << "failed open"
                                       << "" << true << false;
    }

    void closingWithChangesAsksFirst()
    {
        QFETCH(QString, before);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QTemporaryDir dir;
        const QString savedPath = dir.filePath("saved.bin");
        SampledexDialog window;
        window.show();
        if (before == "generate")
            action(&window, "generateDefaultToolStripMenuItem")->trigger();
        else
            open(window, descriptorFile(dir, "sounds.bin", 2, false), BIN);
        // The opened file has two entries, so removing one makes a change and still leaves an
        // entry, without which Save would be disabled.
        if (before.startsWith("change"))
            action(&window, "toolStripButtonRemove")->trigger();
        if (before == "failed open") {
            writeFile(dir.filePath("junk.bin"), "not a descriptor");
            // Takes the message of the failed load, and lives just as long as this block. The load
            // also clears the window, yet that cleared state must not count as a change.
            ErrorCollector errors;
            open(window, dir.filePath("junk.bin"), BIN);
        }
        if (before.endsWith("save"))
            save(window, savedPath, BIN);
        if (before.endsWith("undo"))
            action(&window, "undoToolStripMenuItem")->trigger();
        // Removes what "change, save" has written, so that a file found here at the end can come
        // only from a save made while closing.
        QFile::remove(savedPath);

        QString question;
        QList<bool> keys; // each answer has its key
        // Handles the question alone and returns false for the save dialog, which is left to the
        // second answer below.
        ModalAnswer box([&](QWidget *modal) {
            auto *asked = qobject_cast<QMessageBox *>(modal);
            if (asked) {
                question = asked->text();
                // QKeySequence::mnemonic() turns a text such as "&Save" into Alt+S, so each of the
                // three values tells whether a button has its expected letter. If no question
                // comes, the list stays empty.
                for (const auto &[button, key] : {std::pair{QMessageBox::Save, "Alt+S"},
                                                  {QMessageBox::Discard, "Alt+D"},
                                                  {QMessageBox::Cancel, "Alt+C"}})
                    keys << (QKeySequence::mnemonic(asked->button(button)->text()) == QKeySequence(key));
                // "Save" and "Save, cancel" press the same button and part ways only in the file
                // dialog. An empty answer ends at Cancel, so an unexpected question is closed and
                // then fails the checks instead of holding up the run.
                asked
                    ->button(answer.startsWith("Save")      ? QMessageBox::Save
                             : answer.startsWith("Discard") ? QMessageBox::Discard
                                                            : QMessageBox::Cancel)
                    ->click();
            }
            return asked != nullptr;
        });
        // Waits in every row, although a file dialog opens only after Save, so whether it was used
        // is not checked.
        ModalAnswer dialog(answer.endsWith("cancel") ? cancelFileDialog() : chooseFile(savedPath, BIN));
        QCOMPARE(window.close(), closed);
        QCOMPARE(question, answer.isEmpty() ? QString() : "Save changes to the descriptor before closing?");
        QCOMPARE(keys, answer.isEmpty() ? QList<bool>() : QList<bool>(3, true));
        QCOMPARE(window.isVisible(), !closed);
        // The comparison is exact, so "Save, cancel" counts as not saved: its dialog was left
        // without a file, and the window stays open.
        QCOMPARE(QFileInfo::exists(savedPath), answer == "Save"); // saved by the answer
    }

    void createFromPacAddsANewArchiveBelowTheSelection()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("boss01.pac"), pacArchive({100, 4000, 10}));
        SampledexDialog window;
        addPac(window, "cave.pac");
        addPac(window, "town.pac");
        // Adding an entry leaves it selected, so the first one is selected by hand. The archive
        // must then land at 1, between the two, where adding at the end would give 2.
        child<QListWidget>(&window, "listBoxFiles")->setCurrentRow(0);

        import(window, dir.filePath("boss01.pac"));

        QCOMPARE(listTexts(window), (QStringList{"cave.pac", "boss01.pac", "town.pac"}));
        QCOMPARE(selectedRow(window), 1);
        QCOMPARE(gridRows(window), 3);
        QCOMPARE(child<QLabel>(&window, "toolStripStatusLabelSampleCount")->text(), "Samples: 3");
        QCOMPARE(window.model().getSampleDetail(1, 2)->offset, 4192u);
    }

    // Every fill of the grid starts at its top-left corner, whatever the
    // previous rows were scrolled to.
    void aNewlyShownEntryStartsAtTheTopLeft_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("firstRow"); // -1 for an emptied grid
        QTest::newRow("another entry selected") << "select" << 0;
        QTest::newRow("an entry made from a PAC") << "import" << 0;
        QTest::newRow("the grid emptied by a failed open") << "failed open" << -1;
    }

    void aNewlyShownEntryStartsAtTheTopLeft()
    {
        QFETCH(QString, then);
        QFETCH(int, firstRow);
        QTemporaryDir dir;
        // Sixty samples make a long grid, in which a scroll position left over from the entry
        // before could survive; a short one would be back at the top by itself.
        writeFile(dir.filePath("boss01.pac"), pacArchive(std::vector<uint32_t>(60, 10)));
        writeFile(dir.filePath("junk.bin"), "not a descriptor");
        ErrorCollector errors;
        DefaultWindow opened;
        SampledexDialog &window = opened.window;
        auto *list = child<QListWidget>(&window, "listBoxFiles");
        list->setCurrentRow(int(listTexts(window).indexOf("common.pac")));
        auto *grid = child<QTableWidget>(&window, "dataGridViewDetails");
        // The scroll bars get their range only once the grid is laid out. Without this wait both
        // maximums could still be 0, nothing would be scrolled, and the checks below would pass
        // without testing anything.
        QTRY_VERIFY(grid->verticalScrollBar()->maximum() > 0 && grid->horizontalScrollBar()->maximum() > 0);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());

        if (then == "import")
            import(window, dir.filePath("boss01.pac"));
        else if (then == "failed open")
            open(window, dir.filePath("junk.bin"), BIN);
        else
            list->setCurrentRow(int(listTexts(window).indexOf("ancient.pac")));
        QCOMPARE(grid->verticalScrollBar()->value(), 0);
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        // rowAt(0) gives the row at the top pixel of the view, or -1 if there is none. It is
        // polled, as the layout may settle after the scroll bars are set.
        QTRY_COMPARE(grid->rowAt(0), firstRow);
    }

    void createFromPacIntoAnEmptyList()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("boss01.pac"), pacArchive({10, 10}));
        SampledexDialog window;
        import(window, dir.filePath("boss01.pac"));
        // With no entry selected there is nothing to insert below, so the archive becomes entry 0
        // and is selected.
        QCOMPARE(listTexts(window), QStringList{"boss01.pac"});
        QCOMPARE(selectedRow(window), 0);
        QCOMPARE(gridRows(window), 2);
    }

    void createFromPacForAListedNamePadsItAndKeepsTheSelection()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("cave.pac"), pacArchive({10, 10, 10, 10}));
        SampledexDialog window;
        addPac(window, "cave.pac");
        // One sample against the archive's four, so the import has three to add to reach the
        // expected count of 4.
        window.model().addSampleDetail(0, 0, {5, 3, 0, 1, 64, 10, 20});
        addPac(window, "town.pac");

        import(window, dir.filePath("cave.pac"));
        QCOMPARE(listTexts(window), (QStringList{"cave.pac", "town.pac"}));
        QCOMPARE(selectedRow(window), 1);
        QCOMPARE(window.model().getSampleDetailCount(0), 4);
        QCOMPARE(gridRows(window), 0); // town.pac is still shown

        // Imports the same archive with its entry selected. The four samples are there already, so
        // the grid must show four again and not eight.
        child<QListWidget>(&window, "listBoxFiles")->setCurrentRow(0);
        import(window, dir.filePath("cave.pac"));
        QCOMPARE(gridRows(window), 4);
    }

    void failedCreateFromPacRefillsTheGrid()
    {
        QTemporaryDir dir;
        ErrorCollector errors;
        SampledexDialog window;
        addPac(window, "cave.pac");
        // The sample goes straight into the model and not through the window, so the single row
        // expected after the failed import shows that the grid was filled anew.
        window.model().addSampleDetail(0, 0, sampleDetails{});
        import(window, dir.filePath("gone.pac"));
        QCOMPARE(errors.messages, std::vector<std::string>{"Error loading file: Unable to load PAC file"});
        QCOMPARE(listTexts(window), QStringList{"cave.pac"});
        QCOMPARE(gridRows(window), 1); // refilled from the descriptor
    }

#ifndef Q_OS_WIN
    // A sparse archive of 4 GiB and 64 zero bytes, whose positions no 32-bit
    // offset holds, is refused before its walk, the window as it was.
    void createFromPacRefusesAnArchiveOf4GiB()
    {
        QTemporaryDir dir;
        ErrorCollector errors;
        QFile huge(dir.filePath("huge.pac"));
        // resize() sets the length without writing the bytes, so a file system with sparse files
        // needs hardly any space. The length is 4294967296 + 64 = 4294967360, past the largest
        // 32-bit value, 4294967295. The cast comes before the shift, as an int cannot be shifted
        // by 32.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(1) << 32) + 64));
        huge.close();
        SampledexDialog window;
        addPac(window, "cave.pac");
        import(window, huge.fileName());
        QCOMPARE(errors.messages,
                 std::vector<std::string>{"Error loading file: PAC file of 4 GiB or more, which a "
                                          "descriptor's 32-bit offsets cannot reach"});
        QCOMPARE(listTexts(window), QStringList{"cave.pac"});
    }
#endif

    void createFromPacListsTheStoredName()
    {
        QTemporaryDir dir;
        // 44 characters, of which the name field holds 31. All of those are L's, so the list shows
        // the name without its extension, as stored, and not as the file is called.
        const QString name = QString(40, 'L') + ".pac";
        writeFile(dir.filePath(name), pacArchive({10}));
        SampledexDialog window;
        import(window, dir.filePath(name));
        QCOMPARE(listTexts(window), QStringList{name.left(31)});
    }
};

REGISTER_UI_TEST(FileCommandsTest);

#include "FileCommandsTest.moc"
