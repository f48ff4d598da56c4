/*
 * Triggers the commands that show a file dialog and answers the dialog from a callback while it is
 * open. A ModalAnswer is set up before the trigger, because trigger() comes back when the dialog
 * has already ended; its callback returns false for a modal widget of another kind and copies what
 * the test wants to know into local variables. The checks on those variables follow once the
 * dialog has closed. Temporary folders supply the files to be listed. What a closed dialog still
 * costs is read from inotify watches on Linux and from processor clocks elsewhere.
 */
#include "UiTests.h"

#include "FileDialogs.h"
#include "FileFixtures.h"

#include <QCompleter>
#include <QDir>
#include <QHeaderView>
#include <QTreeView>

#ifdef Q_OS_LINUX
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#else
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#endif

namespace {

#ifdef Q_OS_LINUX
// The inodes this process's inotify instances watch: how the toolkit's file
// lists follow their folders on Linux.
std::set<ino_t> watchedInodes()
{
    std::set<ino_t> inodes;
    std::error_code error;
    // With an error_code a folder that cannot be opened gives an end iterator, so the set stays
    // empty instead of an exception ending the test. A link that cannot be read likewise gives an
    // empty path, which the comparison below skips.
    for (const auto &descriptor : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(descriptor.path(), linkError) != "anon_inode:inotify")
            continue;
        // The kernel writes one "inotify" line per watch, with the inode in hexadecimal and
        // without a prefix. " ino:" is 5 characters long, so the number starts at at + 5, and
        // stoull stops at the blank after it: " ino:1f sdev:..." gives 31.
        std::ifstream info("/proc/self/fdinfo/" + descriptor.path().filename().string());
        for (std::string line; std::getline(info, line);)
            if (const std::size_t at = line.find(" ino:");
                line.starts_with("inotify ") && at != std::string::npos)
                inodes.insert(ino_t(std::stoull(line.substr(at + 5), nullptr, 16)));
    }
    return inodes;
}

// Gives the number under which watchedInodes() would list this path, or 0 when stat fails.
ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}
#else
// Reads the clock of the whole process or of the calling thread, depending on the id, and joins
// both parts in nanoseconds: 1 s and 500 ns become 1000000500 ns.
std::chrono::nanoseconds processorTime(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
#endif

} // namespace

// The three file dialogs as the user meets them, whichever command opens them.
class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The file name box lists matching names as the user types, from a
    // folder listing that arrives later; the list closes with its dialog,
    // however the dialog ends, and stays closed when the listing arrives.
    void nameCompletionClosesWithItsDialog_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ending");
        // Return and Escape go through the name box as key presses, while accept and reject end
        // the dialog without any key. With three commands this makes 12 rows.
        for (const char *ending : {"Return", "Escape", "accept", "reject"}) {
            QTest::addRow("Open, %s", ending) << "openToolStripMenuItem"
                                              << "sound.bin" << ending;
            QTest::addRow("Save, %s", ending) << "saveToolStripMenuItem"
                                              << "sound.bin" << ending;
            QTest::addRow("Create from PAC, %s", ending) << "toolStripButtonCreateFromPac"
                                                         << "boss01.pac" << ending;
        }
    }

    void nameCompletionClosesWithItsDialog()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, ending);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        writeFile(dir.filePath("sub/boss01.pac"), pacArchive({10}));
        descriptorFile(dir, "sub/sound.bin", 1, false);
        DefaultWindow opened;
        SampledexDialog &window = opened.window;
        // Kept outside the callback because its state after the dialog has ended is what counts.
        // The last check therefore needs the popup to outlive the closing of its dialog.
        QWidget *popup = nullptr;
        // Whether this question comes up depends on the row: it takes a Save that is accepted
        // while sound.bin already exists. That is why nothing checks that it was answered.
        ModalAnswer replace([](QWidget *modal) { // Save asks before it replaces the file
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box)
                box->button(QMessageBox::Yes)->click();
            return box != nullptr;
        });
        ModalAnswer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            auto *box = dialog->findChild<QLineEdit *>("fileNameEdit");
            QTest::keyClicks(box, dir.filePath("sub/" + name));
            // The popup is fetched before the ending, while the box and its completer are certain
            // to exist. For "accept" the cast is needed because accept() is protected in
            // QFileDialog and public in QDialog; being virtual, it still runs the file dialog's
            // own version.
            popup = box->completer()->popup();
            if (ending == "Return")
                QTest::keyClick(box, Qt::Key_Return);
            else if (ending == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (ending == "accept")
                static_cast<QDialog *>(dialog)->accept();
            else
                dialog->reject();
            return true;
        });
        action(&window, qPrintable(command))->trigger();
        QVERIFY(answer.answered());
        QVERIFY2(popup, "the dialog was shown");
        // qWait keeps the event loop running, so a late listing is really delivered and could open
        // the list again. Checking at once would miss that.
        QTest::qWait(300); // the folder listing has arrived by now
        QVERIFY(!popup->isVisible());
    }

    // Each dialog opens again in the folder and with the type it was left
    // in, the system's own dialog on Windows as the toolkit's elsewhere.
    void eachDialogOpensWhereItWasLeft_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        // The position of a type in the dialog's filter list. It is used twice: as the type to
        // choose in the first run and as the type expected in the second.
        QTest::addColumn<int>("filter");
        QTest::newRow("Open") << "openToolStripMenuItem"
                              << "sound.bin" << 1;
        // saved.bin does not exist yet, so Save has nothing to replace and asks no question, which
        // this test would leave unanswered.
        QTest::newRow("Save") << "saveToolStripMenuItem"
                              << "saved.bin" << 1;
        QTest::newRow("Create from PAC") << "toolStripButtonCreateFromPac"
                                         << "boss01.pac" << 0;
    }

    void eachDialogOpensWhereItWasLeft()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(int, filter);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        writeFile(dir.filePath("sub/boss01.pac"), pacArchive({10}));
        descriptorFile(dir, "sub/sound.bin", 1, false);
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        {
            // The inner scope ends this answer before the command runs again, so the second dialog
            // is met by the other callback alone.
            const ModalAnswer choose([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                if (dialog)
                    dialog->setDirectory(dir.filePath("sub")); // the user goes there
                // chooseFile() returns a callback, which is run at once on the same dialog. The
                // null check comes first, so other modal widgets are turned down.
                return dialog && chooseFile(dir.filePath("sub/" + file), filter)(modal);
            });
            action(&window, qPrintable(command))->trigger();
        }
        QString folder;
        // No filter has index -1, so the comparison at the end fails if the callback never stored
        // a type.
        qsizetype type = -1;
        ModalAnswer look([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            folder = dialog->directory().absolutePath();
            type = filterIndex(dialog->nameFilters(), dialog->selectedNameFilter());
            dialog->reject();
            return true;
        });
        action(&window, qPrintable(command))->trigger();
        QVERIFY(look.answered());
        QCOMPARE(folder, QDir(dir.filePath("sub")).absolutePath());
        QCOMPARE(type, filter);
    }

    void fileDialogsShowTheSizeAndDateColumnsWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Open") << "openToolStripMenuItem";
        QTest::newRow("Save") << "saveToolStripMenuItem";
        QTest::newRow("Create from PAC") << "toolStripButtonCreateFromPac";
    }

    void fileDialogsShowTheSizeAndDateColumnsWhole()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        writeFile(dir.filePath("boss01.pac"), pacArchive({1000}));
        descriptorFile(dir, "sound.bin", 1, false);
        descriptorFile(dir, "sound.prs", 1, true);
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        // Problems are collected as text and compared after the dialog has closed. A failing check
        // inside the callback would leave it before reject() and keep the dialog open.
        QStringList cut;
        ModalAnswer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            dialog->setDirectory(dir.path());
            auto *files = dialog->findChild<QTreeView *>("treeView");
            // The folder holds one .pac, one .bin and one .prs file. A count of 1 thus shows both
            // that the folder has been listed and that the type filter hides the other two.
            if (!QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) == 1; }))
                cut << "nothing listed";
            // The sizes and dates come in after the names, seconds later under Wine on a busy machine.
            const QHeaderView *header = files->header();
            // Columns 1 and 3 of the file model are size and date. A column counts as cut if it is
            // narrower than its contents need or if it runs out of view: starting at 400 and 120
            // wide it ends at 520, too far for a viewport of 500.
            const auto cutColumns = [&] {
                QStringList columns;
                for (int column : {1, 3}) {
                    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
                    // The cast reaches sizeHintForColumn(), which is protected in QTreeView but
                    // public in the base class.
                    if (header->sectionSize(column) <
                            static_cast<QAbstractItemView *>(files)->sizeHintForColumn(column) ||
                        right > files->viewport()->width())
                        columns << header->model()->headerData(column, Qt::Horizontal).toString();
                }
                return columns;
            };
            // The widths are measured again and again for up to 20 seconds; only if that fails are
            // the columns still cut put into the failure text.
            if (!QTest::qWaitFor([&] { return cutColumns().isEmpty(); }, 20000))
                cut << cutColumns();
            dialog->reject();
            return true;
        });
        action(&window, qPrintable(command))->trigger();
        QVERIFY(answer.answered());
        QCOMPARE(cut, QStringList());
    }

    // A dialog that has closed watches no folder: while a folder typed into
    // it changes all the time, the idle editor uses next to no processor time.
    // On Linux the process's watches are read, which no load on the machine
    // changes; elsewhere the processor time is measured.
    void anIdleEditorUsesNoProcessorAfterADialog()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("busy"));
        // Many files make each new listing of the folder costly enough to show up in the processor
        // time.
        for (int i = 0; i < 500; ++i)
            writeFile(dir.filePath(QString("busy/sound%1.bin").arg(i)), "x");
        SampledexDialog window;
#ifdef Q_OS_LINUX
        // Without this the check after closing would prove nothing: a folder that was never
        // watched is not watched afterwards either.
        bool watchedWhileOpen = false;
#endif
        ModalAnswer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            dialog->setDirectory(dir.path()); // not the last one visited, which may be a large one
            // Typing a path brings in a second folder beside the one the dialog shows, so both are
            // checked after closing.
            QTest::keyClicks(dialog->findChild<QLineEdit *>("fileNameEdit"), dir.filePath("busy/sound1"));
            QTest::qWait(300); // the folder is listed
#ifdef Q_OS_LINUX
            watchedWhileOpen =
                QTest::qWaitFor([&] { return watchedInodes().contains(inodeOf(dir.filePath("busy"))); });
#endif
            dialog->reject();
            return true;
        });
        action(&window, "openToolStripMenuItem")->trigger();
        QVERIFY(answer.answered());
#ifdef Q_OS_LINUX
        QVERIFY(watchedWhileOpen);
        // Retried, since the watches may be given up some time after the dialog has closed.
        for (const QString &folder : {dir.path(), dir.filePath("busy")})
            QTRY_VERIFY2(!watchedInodes().contains(inodeOf(folder)), qPrintable(folder));
#else
        // What the dialog began to list (its last folder too) has been listed.
        QVERIFY(QTest::qWaitFor(
            [] {
                // One probe is quiet if 200 ms of waiting cost under 20 ms of processor time, less
                // than a tenth of one processor. Measuring begins after the first quiet probe, so
                // leftover listing work is not counted.
                const std::chrono::nanoseconds start = processorTime(CLOCK_PROCESS_CPUTIME_ID);
                QTest::qWait(200);
                return processorTime(CLOCK_PROCESS_CPUTIME_ID) - start < std::chrono::milliseconds(20);
            },
            20000));

        const std::chrono::nanoseconds before = processorTime(CLOCK_PROCESS_CPUTIME_ID);
        std::atomic<bool> busy = true;
        std::chrono::nanoseconds changing{};
        // Ten names are used in turn (i = 23 gives new3.bin) and each file is removed again, so
        // the folder keeps changing without growing.
        std::thread changer([&] {
            for (int i = 0; busy; ++i) {
                const QString name = dir.filePath(QString("busy/new%1.bin").arg(i % 10));
                writeFile(name, "x");
                QFile::remove(name);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // The thread clock belongs to the thread that reads it, so this must run here, as the
            // last step. join() makes the value available to the test.
            changing = processorTime(CLOCK_THREAD_CPUTIME_ID);
        });
        QTest::qWait(1000);
        busy = false;
        changer.join();
        // The process clock includes the changing thread, whose share is taken off: 300 ms in all
        // with 120 ms of changing leaves 180 ms, which passes.
        const auto idle = processorTime(CLOCK_PROCESS_CPUTIME_ID) - before - changing;
        QVERIFY2(idle < std::chrono::milliseconds(250),
                 qPrintable(QString("%1 ms of processor time").arg(idle.count() / 1000000)));
#endif
    }

    // Opened again, a dialog shows its folder as it is now, and follows it
    // while it is open.
    void aDialogOpenedAgainListsItsFolderAnew()
    {
        QTemporaryDir dir;
        descriptorFile(dir, "first.prs", 1, true);
        SampledexDialog window;
        // Looks through the name column until the wait times out. Root index and row count are
        // read afresh on each try, because both can change while the folder loads.
        auto listed = [](QFileDialog *dialog, const QString &name) {
            auto *files = dialog->findChild<QTreeView *>("treeView");
            return QTest::qWaitFor([&] {
                for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row)
                    if (files->model()->index(row, 0, files->rootIndex()).data().toString() == name)
                        return true;
                return false;
            });
        };
        QStringList seen;
        QList<QStringList> histories; // the folders visited stay as they were
        QList<bool> backs;
        // Each round opens the dialog once. The second file appears between rounds one and two,
        // the third during round two, so round three must find it from the start.
        for (const char *name : {"first.prs", "second.prs", "third.prs"}) {
            ModalAnswer answer([&](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                if (!dialog)
                    return false;
                dialog->setDirectory(dir.path());
                if (listed(dialog, name))
                    seen << name;
                histories << dialog->history();
                backs << dialog->findChild<QAbstractButton *>("backButton")->isEnabled();
                // The QString makes this a comparison of text; two char pointers would be compared
                // by address.
                if (QString(name) == "second.prs") { // made while the dialog is open
                    descriptorFile(dir, "third.prs", 1, true);
                    if (listed(dialog, "third.prs"))
                        seen << "third.prs while open";
                }
                dialog->reject();
                return true;
            });
            action(&window, "openToolStripMenuItem")->trigger();
            QVERIFY(answer.answered());
            if (QString(name) == "first.prs")
                descriptorFile(dir, "second.prs", 1, true); // made while the dialog is closed
        }
        QCOMPARE(seen, (QStringList{"first.prs", "second.prs", "third.prs while open", "third.prs"}));
        // The first round is the yardstick: opening the dialog again must neither lengthen the
        // history nor switch the back button. value() gives a default for a missing round instead
        // of reading past the end.
        QCOMPARE(histories.value(1), histories.value(0));
        QCOMPARE(histories.value(2), histories.value(0));
        QCOMPARE(backs.value(1), backs.value(0));
        QCOMPARE(backs.value(2), backs.value(0));
    }
};

REGISTER_UI_TEST(FileDialogsTest);

#include "FileDialogsTest.moc"
