#include "UiTests.h"

#include "UiTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

namespace {

#ifdef Q_OS_WIN
const QString vendorKey = R"(HKCU\Software\QtProject)";
const QString dialogKey = vendorKey + R"(\OrganizationDefaults\FileDialog)";

// The exit status and output of the system's reg command, which reads and
// changes the registry as a user would.
std::pair<int, QString> reg(const QStringList &arguments)
{
    QProcess process;
    process.start("reg", arguments);
    process.waitForFinished();
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput())};
}
#else
// The environment of an editor run as a process of its own: offscreen, with
// a temporary folder and a runtime folder (private, as the toolkit asks) of
// the test's.
QProcessEnvironment editorEnvironment(const QTemporaryDir &temporary, const QTemporaryDir &runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// The signals a line of /proc/PID/status ("SigCgt", "SigIgn") lists, one bit
// each; 0 when the file or the line is missing.
quint64 signalsIn(const QString &statusFile, const QString &line)
{
    QFile file(statusFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QString &text : QString::fromLatin1(file.readAll()).split('\n'))
        if (text.startsWith(line + ":"))
            return text.mid(line.size() + 1).trimmed().toULongLong(nullptr, 16);
    return 0;
}

quint64 signalBit(int signal)
{
    return quint64{1} << (signal - 1);
}
#endif

} // namespace

// The editor keeps no settings between runs: using every file dialog writes
// nothing under the user's home or XDG folders, and on Windows leaves the
// registry as it was. The class runs in a process of its own, so the folders
// are set before anything reads them.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
#ifndef Q_OS_WIN
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        qputenv("HOME", QFile::encodeName(home_.path()));
        for (const char *folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(folder, QFile::encodeName(home_.filePath(folder)));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                 home_.filePath("XDG_CONFIG_HOME"));
    }

    void usingTheFileDialogsWritesNothingUnderHome()
    {
        useEveryFileDialog();
        QStringList written;
        for (QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            written << it.next();
        QCOMPARE(written, QStringList());
    }

    // Ended by a signal, the editor still removes the folder of the dialogs'
    // settings it keeps in the temporary folder, and ends by that signal.
    void aTerminatedEditorLeavesNothingInTheTemporaryFolder()
    {
        QTemporaryDir temporary;
        QTemporaryDir runtime;
        QProcess editor;
        editor.setProcessEnvironment(editorEnvironment(temporary, runtime));
        editor.start(SAMPLEDEX_MANAGER, {});
        QVERIFY(editor.waitForStarted());
        const QDir folder(temporary.path());
        QTRY_VERIFY_WITH_TIMEOUT(!folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                                 20000);
        QTest::qWait(200); // the window is made and shown
        ::kill(pid_t(editor.processId()), SIGTERM);
        QVERIFY(editor.waitForFinished(20000));
        QCOMPARE(editor.exitStatus(), QProcess::CrashExit); // ended by the signal
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A signal ignored when the editor starts (under nohup, or in a
    // background job) stays ignored; the ones it was given it catches.
    void aSignalIgnoredAtStartStaysIgnored()
    {
        QTemporaryDir temporary;
        QTemporaryDir runtime;
        QProcess editor;
        editor.setProcessEnvironment(editorEnvironment(temporary, runtime));
        editor.setChildProcessModifier([] { std::signal(SIGHUP, SIG_IGN); });
        editor.start(SAMPLEDEX_MANAGER, {});
        QVERIFY(editor.waitForStarted());
        const QString status = QString("/proc/%1/status").arg(editor.processId());
        QTRY_VERIFY_WITH_TIMEOUT(signalsIn(status, "SigCgt") & signalBit(SIGTERM), 20000);
        QVERIFY(signalsIn(status, "SigIgn") & signalBit(SIGHUP));
        QVERIFY(!(signalsIn(status, "SigCgt") & signalBit(SIGHUP)));
        ::kill(pid_t(editor.processId()), SIGTERM);
        QVERIFY(editor.waitForFinished(20000));
    }
#else
    // The dialogs' settings are a registry key on Windows. The class runs
    // alone, so no other program's dialogs change the key meanwhile.
    void usingTheFileDialogsLeavesTheRegistryAsItWas_data()
    {
        QTest::addColumn<QStringList>("valuesBefore");
        QTest::newRow("no key") << QStringList();
        QTest::newRow("a key of another program's")
            << QStringList{"lastVisited", "file:///C:/elsewhere", "sidebarWidth", "120"};
    }

    void usingTheFileDialogsLeavesTheRegistryAsItWas()
    {
        QFETCH(QStringList, valuesBefore);
        reg({"delete", vendorKey, "/f"});
        for (qsizetype i = 0; i < valuesBefore.size(); i += 2)
            QCOMPARE(reg({"add", dialogKey, "/v", valuesBefore[i], "/d", valuesBefore[i + 1], "/f"}).first,
                     0);
        const std::pair<int, QString> before = reg({"query", vendorKey, "/s"});
        QCOMPARE(before.first, valuesBefore.isEmpty() ? 1 : 0);
        useEveryFileDialog();
        QCOMPARE(reg({"query", vendorKey, "/s"}), before);
        reg({"delete", vendorKey, "/f"});
    }
#endif

private:
    // Saves, opens, and cancels each dialog, then closes the window.
    void useEveryFileDialog()
    {
        QTemporaryDir work;
        DefaultWindow opened;
        SampledexDialog &window = opened.window;
        const QString saved = work.filePath("sound.bin");
        for (const auto &[command, answer] :
             std::initializer_list<std::pair<const char *, ModalAnswer::Answer>>{
                 {"saveToolStripMenuItem", chooseFile(saved, 1)},
                 {"openToolStripMenuItem", chooseFile(saved, 1)},
                 {"toolStripButtonCreateFromPac", cancelFileDialog()},
                 {"openToolStripMenuItem", cancelFileDialog()}}) {
            ModalAnswer answered(answer);
            action(&window, command)->trigger();
            QVERIFY(answered.answered());
        }
        QCOMPARE(window.windowTitle(), "Sampledex Manager - sound.bin : 26 files");
    }

#ifndef Q_OS_WIN
    QTemporaryDir home_;
#endif
};

REGISTER_UI_TEST(SettingsTest);

#include "SettingsTest.moc"
