/*
 * Drives the file dialogs behind the Open, Save and Create from PAC commands, with the action's
 * name as test data so that one body serves all three. Each test writes its files to a temporary
 * folder, sets up a ModalAnswer and then triggers the command. The answer works inside the dialog
 * while the command is still running and leaves its findings in local variables, which are checked
 * once the command has returned.
 */
#include "UiTests.h"

#include "FileFixtures.h"

#include <QCompleter>
#include <QDir>
#include <QHeaderView>
#include <QTreeView>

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
        // Return and Escape go in as keys through the name box, while accept and reject call the
        // dialog directly; four endings for three commands give twelve rows.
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
        SampledexDialog window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        action(&window, "generateDefaultToolStripMenuItem")->trigger();
        QWidget *popup = nullptr;
        // sound.bin already exists, so an accepted Save brings up this question while a cancelled
        // one does not; that is why the test doesn't check that it was answered.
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
            // Typed key by key, because a line edit starts its completer on key input and not on
            // setText().
            QTest::keyClicks(box, dir.filePath("sub/" + name));
            // Read again after the command returns, so the completer must still exist then; it
            // stays null if no file dialog appeared.
            popup = box->completer()->popup();
            // QFileDialog declares accept() protected, so the cast calls it through QDialog's
            // public one; being virtual, it still runs the file dialog's version.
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
        // The wait keeps the event loop running, so a late listing gets its chance to reopen the
        // list before the check.
        QTest::qWait(300); // the folder listing has arrived by now
        QVERIFY(!popup->isVisible());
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
        // Collects failures instead of checking inside the answer, so that the dialog is still
        // rejected and the command can return.
        QStringList cut;
        ModalAnswer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            dialog->setDirectory(dir.path());
            auto *files = dialog->findChild<QTreeView *>("treeView");
            // The folder holds three files, so a single row means that the dialog's filter has
            // been applied to the new folder as well.
            if (!QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) == 1; }))
                cut << "nothing listed";
            // The sizes and dates come in after the names, later on a busy machine.
            const QHeaderView *header = files->header();
            // Names the columns that are narrower than their contents or end beyond the viewport:
            // one at 300 with width 120 needs a viewport of at least 420.
            const auto cutColumns = [&] {
                QStringList columns;
                // In a file system model column 1 is the size and column 3 the date; the name and
                // type may be cut.
                for (int column : {1, 3}) {
                    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
                    if (header->sectionSize(column) <
                            static_cast<QAbstractItemView *>(files)->sizeHintForColumn(column) ||
                        right > files->viewport()->width())
                        columns << header->model()->headerData(column, Qt::Horizontal).toString();
                }
                return columns;
            };
            // Polls until both columns fit; after five seconds the columns still cut go into the
            // failure output by their header text.
            if (!QTest::qWaitFor([&] { return cutColumns().isEmpty(); }, 5000))
                cut << cutColumns();
            dialog->reject();
            return true;
        });
        action(&window, qPrintable(command))->trigger();
        QVERIFY(answer.answered());
        QCOMPARE(cut, QStringList());
    }
};

REGISTER_UI_TEST(FileDialogsTest);

#include "FileDialogsTest.moc"
