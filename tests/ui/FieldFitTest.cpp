/*
 * Checks how text is cut to the byte limits of the descriptor's fields. The cutting function is
 * tried alone over a table of texts and limits, then the description and PAC name boxes of a shown
 * window are typed into, and what they show is compared with what the model keeps. The expected
 * cuts count UTF-8 bytes, so the tests are skipped where the system's 8-bit encoding is another.
 */
#include "UiTests.h"

#include "FieldFit.h"
#include "UiTestSupport.h"

#include <QClipboard>
#include <QToolTip>

namespace {

// Types each character as its own key press, as an input method hands over
// the characters beyond ASCII.
void typeCharacters(QWidget *box, const QString &text)
{
    // A character beyond the basic plane takes two UTF-16 units, and both must go out in one key
    // event. The extra step at the end of the loop then skips the second unit, so "a" and an
    // emoji, three units, make two key presses.
    for (qsizetype at = 0; at < text.size(); ++at) {
        const qsizetype length = text[at].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(at, length), Qt::NoModifier);
        at += length - 1;
    }
}

} // namespace

// Text for the descriptor's fixed fields is cut where it fits, at a
// character, and the boxes show what will be stored, in UTF-8 here.
class FieldFitTest : public QObject {
    Q_OBJECT

private slots:
    // Windows' single-byte code pages hold none of these characters.
    void init()
    {
        // Qt Test runs init() ahead of each test function, and a skip here passes over the one
        // about to run.
        if (QString::fromUtf8("あ").toLocal8Bit() != "\xe3\x81\x82")
            QSKIP("the system's 8-bit code page is not UTF-8");
    }

    void cutsFallBetweenCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("kept");
        const QString ascii40 = QString(40, 'a');
        QTest::newRow("ascii") << ascii40 << 39 << QString(39, 'a');
        QTest::newRow("ascii that fits") << QString(39, 'a') << 39 << QString(39, 'a');
        // 1 + 19 * 2 = 39 bytes fill the limit exactly. In the next row 20 * 2 = 40 is one too
        // many, so a whole character goes and 38 bytes stay.
        QTest::newRow("two-byte at the edge") << "a" + QString(19, u'é') << 39 << "a" + QString(19, u'é');
        QTest::newRow("two-byte across the edge") << QString(20, u'é') << 39 << QString(19, u'é');
        // The two letters and twelve kana make 2 + 12 * 3 = 38 bytes; a thirteenth kana would need
        // 41.
        QTest::newRow("three-byte across the edge") << QString::fromUtf8("abあいうえおかきくけこさしすせそ")
                                                    << 39 << QString::fromUtf8("abあいうえおかきくけこさし");
        // Each emoji takes four bytes: eight need 32, so seven, 28 bytes, are kept.
        QTest::newRow("a pair of surrogates is one character")
            << QString::fromUtf8("😀😀😀😀😀😀😀😀") << 31 << QString::fromUtf8("😀😀😀😀😀😀😀");
        QTest::newRow("nothing fits") << QString::fromUtf8("あ") << 2 << QString();
    }

    void cutsFallBetweenCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(QString, kept);
        // Bytes cut in the middle of a character would decode to a replacement character and fail
        // the comparison.
        QCOMPARE(QString::fromUtf8(fittedBytes(text, bytes)), kept);
    }

    void theDescriptionBoxShowsWhatIsStoredAndSaysSo()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxDescription");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeCharacters(box, QString::fromUtf8("abあいうえおかきくけこさしすせそ"));
        const QString kept = QString::fromUtf8("abあいうえおかきくけこさし");
        QCOMPARE(box->text(), kept);
        QCOMPARE(QString::fromLocal8Bit(window.model().getDescription()), kept);
        QTRY_COMPARE(QToolTip::text(),
                     QString("The description holds 39 bytes: what did not fit was left out."));

        // A paste in the middle keeps the text after it.
        box->setCursorPosition(2);
        // The box holds 38 of its 39 bytes, so x finds room at the cursor while y and z are
        // dropped, and the kana behind them stay.
        QApplication::clipboard()->setText("xyz");
        box->paste();
        QCOMPARE(box->text(), QString::fromUtf8("abxあいうえおかきくけこさし"));
    }

    void aPacNameIsListedAsItIsStored()
    {
        ShownWindow shown;
        SampledexDialog &window = shown.window;
        action(&window, "toolStripButtonAdd")->trigger();
        auto *box = child<QLineEdit>(&window, "toolStripTextBoxAddFileName");
        // Each key is judged by itself. The first ten characters take 30 bytes, the seven kana
        // after them need three each and are refused, the dot fills byte 31, and "pac" finds no
        // room.
        typeCharacters(box, QString::fromUtf8("東京あいうえおかきくけこさしすせそ.pac"));
        QTRY_COMPARE(QToolTip::text(), QString("A PAC name holds 31 bytes: what did not fit was left out."));
        QTest::keyClick(box, Qt::Key_Return);
        const QString stored = QString::fromUtf8("東京あいうえおかきく."); // the dot still fitted
        QCOMPARE(listTexts(window), QStringList{stored});
        sampleDescription entry;
        window.model().getSampledex(entry, 0);
        QCOMPARE(QString::fromUtf8(entry.fileName), stored);
    }
};

REGISTER_UI_TEST(FieldFitTest);
#include "FieldFitTest.moc"
