/*
 * Pins down the About box: where its labels, panel and button sit, what they say, how it opens
 * from the main window, how it closes and where its link leads. The layout tests build a box of
 * their own and look up its widgets by object name. The modal test goes through the window's menu
 * instead and needs a handler ready to press Ok. The link test redirects the address's scheme to a
 * catching object for one click, so no browser starts.
 */
#include "UiTests.h"

#include "About.h"
#include "UiTestSupport.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Stands in for the system's web browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Found by name at run time, through the string given to setUrlHandler: renaming only the slot
    // still compiles but breaks the link test.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("version") << "labelVersion"
                                 << "Sampledex v1.0\r\n"
                                 << QPoint(107, 15);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QPoint, position);
        About box;
        auto *label = child<QLabel>(&box, name.toUtf8().constData());
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), position);
    }

    // Captions keep their right edges; the values start at x = 143, or a few
    // pixels later where the font is wider than the design's, and never
    // touch the captions.
    void captionsEndJustLeftOfTheValues_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("author") << "labelAuthor"
                                << "labelAuthorName" << SAMPLEDEX_AUTHOR;
        // The empty text skips the comparison of the value's text below;
        // linkOpensTheConfiguredAddress checks this label's content.
        QTest::newRow("URL") << "labelURL"
                             << "linkLabelURL" << QString();
        QTest::newRow("release") << "labelRelease"
                                 << "labelReleaseDate"
                                 << "2018-05-03";
    }

    void captionsEndJustLeftOfTheValues()
    {
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(QString, text);
        About box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QLabel *left = child<QLabel>(&box, qPrintable(caption));
        const QLabel *right = child<QLabel>(&box, qPrintable(value));
        // QRect::right() is the last column inside the label (x + width - 1), so the 1 makes this
        // the first column after it.
        QCOMPARE(left->geometry().right() + 1, 141);
        QVERIFY(right->x() >= 143 && right->x() <= 147);
        QCOMPARE(right->y(), left->y());
        if (!text.isEmpty())
            QCOMPARE(right->text(), text);
        // Between the caption's last mark and the value's first, a gap shows.
        const QImage picture = child<QWidget>(&box, "panel1")->grab().toImage();
        // Both start just outside the picture, so the first dark pixel found on either side
        // replaces them.
        int captionInk = -1;
        int valueInk = picture.width();
        for (int y = left->y(); y < left->y() + left->height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).lightness() < 160) {
                    // Column 141 divides the sides: a dark pixel at x = 140 counts for the
                    // caption, one at 141 for the value.
                    if (x < 141)
                        captionInk = std::max(captionInk, x);
                    else
                        valueInk = std::min(valueInk, x);
                }
        // Ink in columns 138 and 142 differs by 4 and passes with three blank columns between;
        // touching ink differs by 1.
        QVERIFY2(valueInk - captionInk > 3,
                 qPrintable(QString("caption ink to %1, value ink from %2").arg(captionInk).arg(valueInk)));
    }

    void captionTexts()
    {
        About box;
        QCOMPARE(child<QLabel>(&box, "labelAuthor")->text(), "Author :");
        QCOMPARE(child<QLabel>(&box, "labelURL")->text(), "URL :");
        QCOMPARE(child<QLabel>(&box, "labelRelease")->text(), "Release :");
    }

    void frameAndPanel()
    {
        About box;
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(box.size(), QSize(320, 155));
        // The panel ends at 5 + 311 = 316 and 5 + 146 = 151, which leaves a border of 4 pixels at
        // the right and at the bottom.
        QCOMPARE(child<QWidget>(&box, "panel1")->geometry(), QRect(5, 5, 311, 146));
        auto *ok = child<QPushButton>(&box, "buttonOk");
        QCOMPARE(ok->text(), "Ok");
        QCOMPARE(ok->geometry(), QRect(123, 107, 75, 23));
        const QPixmap picture = child<QLabel>(&box, "pictureBox1")->pixmap();
        QCOMPARE(picture.size(), QSize(64, 64));
        QCOMPARE(child<QLabel>(&box, "pictureBox1")->pos(), QPoint(17, 40));
    }

    void opensModallyCentredOverTheWindow()
    {
        SampledexDialog window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPoint offset;
        bool modal = false;
        // Has to be in place before the trigger: a box run modally holds trigger() up until it is
        // closed, and this handler is what presses Ok.
        ModalAnswer answer([&](QWidget *shown) {
            auto *box = qobject_cast<About *>(shown);
            if (!box)
                return false;
            // Measured before the click, while the box is still open. Both windows are top-level,
            // so their geometries share screen coordinates and the centres can be subtracted.
            modal = box->isModal();
            offset = box->geometry().center() - window.geometry().center();
            child<QPushButton>(box, "buttonOk")->click();
            return true;
        });
        action(&window, "aboutToolStripMenuItem")->trigger();
        QVERIFY(answer.answered());
        QVERIFY(modal);
        // The two distances are added: an offset of (2, -2) gives 4 and passes, (3, 2) gives 5 and
        // fails.
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QString("off by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void escapeLeavesItOpenAndOkClosesIt()
    {
        About box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A plain QDialog rejects itself on Escape, so this holds only while the box handles that
        // key differently.
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(box.isVisible());
        QTest::mouseClick(child<QPushButton>(&box, "buttonOk"), Qt::LeftButton);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void linkOpensTheConfiguredAddress()
    {
        UrlCatcher catcher;
        const QUrl address(SAMPLEDEX_URL);
        QDesktopServices::setUrlHandler(address.scheme(), &catcher, "open");
        About box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *link = child<QLabel>(&box, "linkLabelURL");
        // The label's text is markup, in which an ampersand of the address appears escaped.
        QVERIFY(link->text().contains(address.toString().toHtmlEscaped()));
        // Clicks near the left end, where the link's text begins; the middle of the label could
        // lie beyond a short text.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, link->height() / 2));
        // The handler holds for the whole process. It goes before the comparisons, so a failing
        // one cannot leave it registered.
        QDesktopServices::unsetUrlHandler(address.scheme());
        QCOMPARE(catcher.opened, QList<QUrl>{address});
        QVERIFY(box.isVisible());
    }
};

REGISTER_UI_TEST(AboutTest);

#include "AboutTest.moc"
