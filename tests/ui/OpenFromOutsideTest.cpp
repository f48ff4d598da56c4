/*
 * Drives the ways a file reaches the window from outside: arguments handed to `openAtStart`, the
 * built program run as a child process, and files dropped as drag events. The tests that open
 * files write them into a `QTemporaryDir` of their own, so nothing outlives a test. Where messages
 * are compared, an `ErrorCollector` is in place before the open or drop and gathers them, and the
 * window is then compared by title, list, grid and undo text. A slot ending in `_data` supplies
 * the rows for the slot of the same name, matched by column name and type. Drops are followed by
 * polling checks, because their result may come only after the drop event has returned.
 */
#include "UiTests.h"

#include "ErrorCollector.h"
#include "FileFixtures.h"
#include "OpenFromOutside.h"

#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifndef Q_OS_WIN // named pipes in the file system
#include <fcntl.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The window as it starts, with "New Sampledex" and nothing else.
void verifyStartState(SampledexDialog &window)
{
    // A failed QCOMPARE returns from this helper only, though the test is still marked as failed.
    // That is why the tests call it as their last step.
    QCOMPARE(window.windowTitle(), "Sampledex Manager");
    QCOMPARE(descriptionBox(window), "New Sampledex");
    QCOMPARE(listTexts(window), QStringList());
}

// Opens a file given at start in `window`, as the program does.
std::function<void(const QString &)> openingIn(SampledexDialog &window)
{
    // Holds the window by reference, so the function must not be called once the window is gone.
    return [&window](const QString &path) { window.openFile(path); };
}

// Sends a drag of `urls` (with their text, as file managers give it) over
// `target`, then drops it; true when the drag was taken.
bool dropOn(QWidget *target, const QList<QUrl> &urls)
{
    // Both events point to this object, which dies on return. Whatever the target does later has
    // to work from what it took out while the event was handled.
    QMimeData data;
    data.setUrls(urls);
    // `value(0)` gives an empty URL for an empty list, where `at(0)` would be out of range; the
    // "nothing" row relies on this.
    data.setText(urls.value(0).toLocalFile());
    const QPoint where = target->rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drop follows only an accepted enter, as in a real drag. A refused enter ends here, and the
    // target sees no drop at all.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

#ifdef Q_OS_LINUX
// How many times the file at `path` is opened while `work` runs.
int opensOf(const QString &path, const std::function<void()> &work)
{
    // Non-blocking, so that the read loop below ends with -1 once the queue is empty instead of
    // waiting for an event that never comes.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes are watched too: the system merges an event into the one before
    // it when they are the same.
    inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    // The watch is set before this call, and the events queue up in the kernel until it returns.
    // `work` must therefore finish all its opening itself: an open after it is not counted.
    work();
    int opens = 0;
    // The bytes are read in place as `inotify_event`, so the buffer needs that type's alignment.
    alignas(inotify_event) char events[4096];
    // One read can return several whole events, which the inner loop walks by the fixed event
    // size. A file opened, closed, opened and closed again gives four events, of which the two
    // with IN_OPEN count, so the result is 2.
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got; at += ssize_t(sizeof(inotify_event))) // no names: a file's own watch
            opens += (reinterpret_cast<const inotify_event *>(events + at)->mask & IN_OPEN) != 0;
    close(watch);
    return opens;
}
#endif

#ifndef Q_OS_WIN
// Watches a named pipe for a reader waiting on it: while one is, the pipe
// can be opened for writing without waiting, which also lets the reader go.
class WaitingReaders {
public:
    // Expects the path to exist already, since its kind decides whether a thread is started at
    // all.
    explicit WaitingReaders(const QString &path) : path_(QFile::encodeName(path))
    {
        // A regular file can be opened for writing at any time, which would set `seen_` without a
        // reader. No thread runs for one, and `seen()` stays false.
        if (QFileInfo(path).isFile())
            return;
        // Started in the body rather than the initialiser list, so that the path and both flags
        // are ready before the thread uses them.
        watcher_ = std::thread([this] {
            while (!stop_) {
                // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it
                // open for reading, so success alone proves a reader. Without the flag this call
                // would itself wait for one.
                if (const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK); writer >= 0) {
                    seen_ = true;
                    ::close(writer);
                }
                // A reader blocked in its open stays there until a writer comes, so a look every 5
                // ms cannot miss it.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~WaitingReaders()
    {
        // Set before the join, which would otherwise never return. The thread notices it after at
        // most one more sleep, and only then may the members it uses be destroyed.
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
    }
    // The thread holds `this`, so the object has to stay where it was made.
    WaitingReaders(const WaitingReaders &) = delete;
    WaitingReaders &operator=(const WaitingReaders &) = delete;

    bool seen() const { return seen_; }

private:
    QByteArray path_;
    // Atomic, as is `seen_`, because one thread writes it while the other reads it.
    std::atomic<bool> stop_ = false;
    std::atomic<bool> seen_ = false;
    std::thread watcher_;
};
#endif

} // namespace

// Q_OBJECT in a .cpp file needs the generated .moc included at the end of that file, or the class
// does not link.
class OpenFromOutsideTest : public QObject {
    Q_OBJECT

private slots:
    // The form comes from the content, whatever the name says.
    // A name beyond ASCII and any 8-bit code page too.
    void fileNamedAtStartOpensAsFileOpen_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QString>("fileName");
        // The same neutral name for both forms, so the extension cannot give the form away.
        QTest::newRow("plain") << false << "sounds.dat";
        QTest::newRow("PRS") << true << "sounds.dat";
        QTest::newRow("PRS, named in three scripts") << true << "Café über 日本.dat";
    }

    void fileNamedAtStartOpensAsFileOpen()
    {
        QFETCH(bool, compressed);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = descriptorFile(dir, fileName, 3, compressed);
        ErrorCollector errors;
        SampledexDialog window;
        // Runs the same path as a real start: the arguments are examined first, and the window is
        // reached only through the function given.
        openAtStart(openingIn(window), {path});
        QCOMPARE(errors.messages, std::vector<std::string>());
        QCOMPARE(window.windowTitle(), QString("Sampledex Manager - %1 : 3 files").arg(fileName));
        QCOMPARE(listTexts(window), (QStringList{"area0.pac", "area1.pac", "area2.pac"}));
        QCOMPARE(selectedRow(window), 0);
        // Filled without a click: the first entry is selected by the load, and its one sample is
        // in the grid.
        QCOMPARE(gridRows(window), 1);
        QCOMPARE(descriptionBox(window), "Cave and boss sounds");
        QVERIFY(!action(&window, "undoToolStripMenuItem")->isEnabled()); // the start is no step
    }

    void readableFileThatIsNoDescriptorIsReportedAsFileOpenDoes()
    {
        QTemporaryDir dir;
        // The leading SDEX makes the content count as a plain descriptor, so the error is about
        // its early end. Text without it is reported as "not PRS-compressed data", as in the drop
        // test below.
        writeFile(dir.filePath("notes.txt"), "SDEX but not much more");
        ErrorCollector errors;
        SampledexDialog window;
        openAtStart(openingIn(window), {dir.filePath("notes.txt")});
        QCOMPARE(errors.messages, std::vector<std::string>{"Error loading file: Unexpected end of file"});
        QCOMPARE(window.windowTitle(), "Sampledex Manager");
        // The box is empty rather than "New Sampledex": a load that fails while reading leaves the
        // window different from its start state, unlike an argument refused beforehand.
        QCOMPARE(descriptionBox(window), QString());
    }

    void argumentsThatNameNoReadableFileAreReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // DIR stands for the temporary folder, which does not exist yet when the rows are made.
        // The test puts the real path into both arguments and message.
        QTest::newRow("missing") << QStringList{"DIR/missing.prs"}
                                 << "Error loading file: DIR/missing.prs does not exist";
        QTest::newRow("folder") << QStringList{"DIR"} << "Error loading file: DIR is not a file";
        QTest::newRow("unknown option") << QStringList{"--fast"} << "Unknown option --fast";
        // Neither file exists, yet the one message expected is about their number, so the count is
        // checked before the files are.
        QTest::newRow("two files") << QStringList{"DIR/a.bin", "DIR/b.bin"}
                                   << "Only one file can be opened at a time.";
        // After `--` nothing is an option any more, so the text that was an unknown option two
        // rows above is now looked up as a file.
        QTest::newRow("a missing file named like an option")
            << QStringList{"--", "--fast"} << "Error loading file: --fast does not exist";
    }

    void argumentsThatNameNoReadableFileAreReported()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        arguments.replaceInStrings("DIR", dir.path());
        // Converts the whole message, which works because the only slashes in it belong to the
        // path.
        message = QDir::toNativeSeparators(message.replace("DIR", dir.path())); // the system's own form
        ErrorCollector errors;
        SampledexDialog window;
        openAtStart(openingIn(window), arguments);
        // Compares the whole list, so a second message for the same mistake would fail too.
        QCOMPARE(errors.messages, std::vector<std::string>{message.toStdString()});
        verifyStartState(window);
    }

    void noArgumentsStartAsEver()
    {
        ErrorCollector errors;
        SampledexDialog window;
        openAtStart(openingIn(window), {});
        QVERIFY(errors.messages.empty());
        verifyStartState(window);
    }

    void helpAndVersionAreAnsweredBeforeAnythingElse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: sampledex-manager [FILE]";
        // The option counts wherever it stands, even after a file name.
        QTest::newRow("-h with a file") << QStringList{"a.prs", "-h"} << "Usage: sampledex-manager [FILE]";
        QTest::newRow("--version") << QStringList{"--version"} << "Sampledex Manager " SAMPLEDEX_VERSION;
        QTest::newRow("-v") << QStringList{"-v"} << "Sampledex Manager " SAMPLEDEX_VERSION;
        QTest::newRow("-V") << QStringList{"-V"} << "Sampledex Manager " SAMPLEDEX_VERSION;
        // An empty first line means that no information is expected and the program should go on
        // to start normally.
        QTest::newRow("a file named --help") << QStringList{"--", "--help"} << QString();
        QTest::newRow("a file") << QStringList{"a.prs"} << QString();
    }

    void helpAndVersionAreAnsweredBeforeAnythingElse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const std::optional<QString> text = informationRequested(arguments);
        // Checked in both directions: no text where some is due fails, and so does text for an
        // ordinary file name.
        QCOMPARE(text.has_value(), !firstLine.isEmpty());
        if (text)
            QCOMPARE(text->section('\n', 0, 0), firstLine);
    }

    // The program itself prints and ends without a display to show a window on.
    void programPrintsItsVersionWithoutADisplay()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM has to go too. If the tests run with a platform that needs no display,
        // the child would inherit it and could start a window system after all, and the test would
        // prove nothing.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        program.setProcessEnvironment(environment);
        program.start(SAMPLEDEX_MANAGER, {"--version"});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), "Sampledex Manager " SAMPLEDEX_VERSION "\n");
    }

    // The name in the message on stderr is shown with its escape sequences
    // escaped, so it can neither set the terminal's title nor clear it.
    void messageOnStderrShowsTheNameEscaped()
    {
        QTemporaryDir dir;
        // ESC ]0; up to BEL sets a terminal's title, and ESC [2J clears its screen. U+009B is the
        // one-character form of ESC [, and is easily missed by a check for ESC alone.
        const QString name = dir.filePath(QString::fromUtf8("\x1b]0;pwned\a\x1b[2Jbad\u009b.bin"));
        QProcess program;
        // `canReadLine` and `readLine` look at the current channel only, which is standard output
        // unless changed.
        program.setReadChannel(QProcess::StandardError);
        program.start(SAMPLEDEX_MANAGER, {name});
        QVERIFY(program.waitForStarted(10000));
        // Output can arrive in pieces, so this waits until a whole line is there. A wait that
        // times out or a program that ends leaves the loop as well, and the comparison below then
        // fails on what was read.
        while (!program.canReadLine() && program.waitForReadyRead(10000)) {
        }
        const QByteArray line = program.readLine();
        program.kill(); // the message box waits for an answer
        program.waitForFinished(10000);
        // Escaping goes byte by byte: BEL becomes \x07, and U+009B, two bytes in UTF-8, becomes
        // \xc2\x9b. Printable characters such as ]0; stay as they are, harmless without the ESC
        // before them.
        QCOMPARE(line, "sampledex-manager: Error loading file: " +
                           QDir::toNativeSeparators(dir.path() + "/").toLocal8Bit() +
                           "\\x1b]0;pwned\\x07\\x1b[2Jbad\\xc2\\x9b.bin does not exist\n");
    }

    // On the description box too: the file is opened, its name not typed.
    void droppedFileOpensAsFileOpenAndCanBeUndone_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("window") << "SampledexDialog"
                                << "dropped.prs";
        QTest::newRow("description box") << "toolStripTextBoxDescription"
                                         << "dropped.prs";
        QTest::newRow("window, named in three scripts") << "SampledexDialog"
                                                        << "Café über 日本.prs";
    }

    void droppedFileOpensAsFileOpenAndCanBeUndone()
    {
        QFETCH(QString, target);
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = descriptorFile(dir, fileName, 2, true);
        ErrorCollector errors;
        SampledexDialog window;
        // Gives the window 26 entries to lose, so that the undo at the end has something
        // recognisable to bring back.
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        // A search among children does not find the window itself, so its own name is handled
        // apart.
        auto *on = target == window.objectName() ? &window : child<QWidget>(&window, qPrintable(target));
        QVERIFY(dropOn(on, {QUrl::fromLocalFile(path)}));
        // Polls while events are processed, so a load that finishes after the drop was answered is
        // still seen.
        QTRY_COMPARE(window.windowTitle(), QString("Sampledex Manager - %1 : 2 files").arg(fileName));
        QCOMPARE(listTexts(window), (QStringList{"area0.pac", "area1.pac"}));
        QCOMPARE(selectedRow(window), 0);
        QCOMPARE(descriptionBox(window), "Cave and boss sounds");
        QCOMPARE(shownText(action(&window, "undoToolStripMenuItem")), "Undo Open");
        action(&window, "undoToolStripMenuItem")->trigger();
        QCOMPARE(window.windowTitle(), "Sampledex Manager - Default : 26 files");
    }

#ifdef Q_OS_LINUX
    // The trial load that tells a dropped descriptor from anything else is
    // the window's load: the file is opened as often as when it is named at
    // start, whose load tells its form from the same read.
    void droppedDescriptorIsReadOnce()
    {
        QTemporaryDir dir;
        const QString path = descriptorFile(dir, "dropped.bin", 2, false);
        SampledexDialog named;
        // The number of opens in a plain load is measured rather than written down, so the test
        // holds if loading changes for both ways alike.
        const int namedOpens = opensOf(path, [&] { named.openFile(path); });
        SampledexDialog dropped;
        const int droppedOpens = opensOf(path, [&] {
            // Inside the lambda a failed check leaves only the lambda. The watch is still closed,
            // and the failure is still recorded.
            QVERIFY(dropOn(&dropped, {QUrl::fromLocalFile(path)}));
            // The wait belongs inside the counted work: the load may run after the drop has
            // returned, and its opens would be missed otherwise.
            QTRY_COMPARE(dropped.windowTitle(), QString("Sampledex Manager - dropped.bin : 2 files"));
        });
        QCOMPARE(named.windowTitle(), dropped.windowTitle());
        QCOMPARE(droppedOpens, namedOpens);
    }
#endif

    // By its name in any case: the archive becomes an entry below the
    // selected one, one step.
    void droppedArchiveIsCreatedFrom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "boss01x.pac";
        QTest::newRow("upper case") << "BOSS01X.PAC";
    }

    void droppedArchiveIsCreatedFrom()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Three items, which become the three grid rows checked below.
        writeFile(dir.filePath(name), pacArchive({100, 4000, 10}));
        ErrorCollector errors;
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        QVERIFY(dropOn(&window, {QUrl::fromLocalFile(dir.filePath(name))}));
        // 26 default entries and the new one. Row 0 was selected, so the new entry is at row 1.
        QTRY_COMPARE(window.model().getPacCount(), 27);
        QCOMPARE(listTexts(window).at(1), name);
        QCOMPARE(selectedRow(window), 1);
        QCOMPARE(gridRows(window), 3);
        QCOMPARE(errors.messages, std::vector<std::string>());
        QCOMPARE(shownText(action(&window, "undoToolStripMenuItem")), "Undo Create from PAC");
        action(&window, "undoToolStripMenuItem")->trigger();
        QCOMPARE(window.model().getPacCount(), 26);
    }

    // Refused at once, with the reason, before the window's descriptor is
    // touched. A pipe is never read: that would wait for a writer.
    void droppedFileThatIsNoDescriptorIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "notes.txt"
                              << "Error loading file: not PRS-compressed data";
        QTest::newRow("plain, cut short") << "short.bin"
                                          << "Error loading file: Unexpected end of file";
#ifndef Q_OS_WIN
        QTest::newRow("named pipe") << "pipe.bin"
                                    << "Error loading file: DIR/pipe.bin is not a file";
#endif
    }

    void droppedFileThatIsNoDescriptorIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
#ifndef Q_OS_WIN
        // A pipe has to be made by `mkfifo`; writing to the path would create a regular file.
        if (name == "pipe.bin")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
#endif
            writeFile(path, name == "short.bin" ? QByteArray("SDEX\x05") : QByteArray("shopping list"));
#ifndef Q_OS_WIN
        // Made after the pipe and before the drop, so it watches throughout. If the program did
        // wait on the pipe, this would free it, and the test would fail instead of hanging.
        const WaitingReaders waiting(path);
#endif
        ErrorCollector errors;
        SampledexDialog window;
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        // The drag itself is taken, since it carries one local file. The refusal comes afterwards,
        // as a message about the content.
        QVERIFY(dropOn(&window, {QUrl::fromLocalFile(path)}));
        QTRY_VERIFY(!errors.messages.empty());
        QCOMPARE(errors.messages,
                 std::vector<std::string>{
                     QDir::toNativeSeparators(message.replace("DIR", dir.path())).toStdString()});
#ifndef Q_OS_WIN
        QVERIFY2(!waiting.seen(), "nothing waited to read the pipe");
#endif
        QCOMPARE(window.windowTitle(), "Sampledex Manager - Default : 26 files");
        QCOMPARE(window.model().getPacCount(), 26);
        // Still the step from before the drop, so the refused file has added none.
        QCOMPARE(shownText(action(&window, "undoToolStripMenuItem")), "Undo Generate Default");
    }

    void dragsWithoutOneLocalFileAreRefused_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/a.prs")};
        // These need not exist: the drag is refused for their number.
        QTest::newRow("two files") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.prs"),
                                                  QUrl::fromLocalFile("/tmp/b.prs")};
        QTest::newRow("nothing") << QList<QUrl>{};
    }

    void dragsWithoutOneLocalFileAreRefused()
    {
        QFETCH(QList<QUrl>, urls);
        SampledexDialog window;
        QVERIFY(!dropOn(&window, urls));
        // Lets anything the drag may have queued run first, or the title would be compared too
        // early to show it.
        QApplication::processEvents();
        QCOMPARE(window.windowTitle(), "Sampledex Manager");
    }
};

REGISTER_UI_TEST(OpenFromOutsideTest);

#include "OpenFromOutsideTest.moc"
