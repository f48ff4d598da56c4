#include "UiTests.h"

#include "UiTestSupport.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>

// The editor keeps no settings between runs: using every file dialog writes
// nothing under the user's home or XDG folders. The class runs in a process
// of its own, so the folders are set before anything reads them.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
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
        QTemporaryDir work;
        {
            SampledexDialog window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            action(&window, "generateDefaultToolStripMenuItem")->trigger();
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
        QStringList written;
        for (QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            written << it.next();
        QCOMPARE(written, QStringList());
    }

private:
    QTemporaryDir home_;
};

REGISTER_UI_TEST(SettingsTest);

#include "SettingsTest.moc"
