#include "UiTests.h"

#include "FileFixtures.h"
#include "UiTestSupport.h"

#include <QListWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A text with characters the system's code page has no form for, those
// characters, the code page as the message names it, and a text beyond ASCII
// that it holds.
struct BeyondTheCodePage {
    QString text;
    QString notHeld;
    QString codePage;
    QString held;
};

BeyondTheCodePage beyondTheCodePage()
{
#ifdef Q_OS_WIN
    if (GetACP() == 932)
        return {QString::fromUtf8("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"), QString::fromUtf8("\xc3\xa9"),
                "code page 932", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac")};
    if (GetACP() == 1252)
        return {QString::fromUtf8("Caf\xc3\xa9 Gr\xc3\xb6\xc3\x9f\x65 \xe6\x97\xa5\xe6\x9c\xac"),
                QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"), "code page 1252",
                QString::fromUtf8("Gr\xc3\xb6\xc3\x9f\x65")};
#endif
    // UTF-8 holds every character but half of a surrogate pair.
    return {QString("ab") + QChar(0xD800) + "c", QString(QChar(0xD800)), "UTF-8",
            QString::fromUtf8("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac")};
}

// Types the text key by key; QTest's own typing knows ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

QString refusal(const QString &what, const BeyondTheCodePage &text)
{
    return what + " cannot be stored: the system's " + text.codePage + " has no form for " + text.notHeld;
}

} // namespace

// What the descriptor keeps is bytes in the system's code page: a text that
// the code page cannot hold whole is refused with a message naming the
// characters, never stored with stand-ins.
class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void descriptionBeyondTheCodePageIsRefused()
    {
        const BeyondTheCodePage beyond = beyondTheCodePage();
        SampledexDialog window;
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        box->setFocus();
        box->selectAll();
        QString message;
        ModalAnswer answer(pressOk(&message));
        box->insert(beyond.text); // as a paste puts it in
        QVERIFY(answer.answered());
        QCOMPARE(message, refusal("The description", beyond));
        QCOMPARE(window.model().descriptionText(), std::string(sampledex::newDescription));
        QCOMPARE(box->text(), sampledex::newDescription);
        QVERIFY(!action(&window, "undoToolStripMenuItem")->isEnabled()); // nothing to take back

        // What the code page holds is stored as before.
        box->selectAll();
        typeText(box, beyond.held);
        QCOMPARE(QString::fromLocal8Bit(window.model().getDescription()), beyond.held);
    }

    void nameBeyondTheCodePageIsRefused()
    {
        const BeyondTheCodePage beyond = beyondTheCodePage();
        SampledexDialog window;
        addPac(window, "first.pac");
        QString message;
        ModalAnswer answer(pressOk(&message));
        addPac(window, beyond.text);
        QVERIFY(answer.answered());
        QCOMPARE(message, refusal("The name", beyond));
        QCOMPARE(listTexts(window), QStringList{"first.pac"});
        QCOMPARE(window.model().getPacCount(), 1);
        // The name stays in its box, to be mended.
        QCOMPARE(child<QLineEdit>(&window, "toolStripTextBoxAddFileName")->text(), beyond.text);
    }

    void archiveNamedBeyondTheCodePageIsNotImported()
    {
        const BeyondTheCodePage beyond = beyondTheCodePage();
        if (beyond.codePage == "UTF-8")
            QSKIP("every file name here is text the code page holds");
        QTemporaryDir dir;
        const QString path = dir.filePath(beyond.text + ".pac");
        writeFile(path, pacArchive({10}));
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        QString message;
        ModalAnswer choose(chooseFile(path));
        ModalAnswer refused(pressOk(&message));
        action(&window, "toolStripButtonCreateFromPac")->trigger();
        QVERIFY(refused.answered());
        QCOMPARE(message, refusal("The file name", beyond));
        QCOMPARE(window.model().getPacCount(), 0);
    }
};

REGISTER_UI_TEST(CodePageTest);

#include "CodePageTest.moc"
