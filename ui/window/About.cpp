/*
 * Lays out a fixed-size dialog at absolute coordinates inside one bordered panel. The constructor
 * makes the panel first, since the label helper finds it by name, then places the captions, whose
 * measured widths decide where the column of values starts. A click on the link hands the address
 * to the desktop's browser, and the button ends the dialog as accepted.
 */
#include "About.h"

#include "ImageResources.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Both macros come from the build and must expand to string literals, as QStringLiteral takes
// nothing else.
const QString authorName = QStringLiteral(SAMPLEDEX_AUTHOR);
const QString webAddress = QStringLiteral(SAMPLEDEX_URL);
constexpr int captionEnd = 141;
constexpr int valueColumn = 143;
constexpr int widerFontGap = 4;

} // namespace

About::About(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The picture below is loaded by resource path, which finds nothing until the resources are
    // registered.
    initImageResources();
    setObjectName("About");
    setWindowTitle("About");
    setFixedSize(320, 155);
    setSizeGripEnabled(false);

    auto *panel1 = new QFrame(this);
    panel1->setObjectName("panel1");
    panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel1->setGeometry(5, 5, 311, 146);

    auto *buttonOk = new QPushButton("Ok", panel1);
    buttonOk->setObjectName("buttonOk");
    buttonOk->setGeometry(123, 107, 75, 23);
    connect(buttonOk, &QPushButton::clicked, this, &About::buttonOk_Click);

    // The shown text ends in a line break, so screen readers get the name without it.
    addLabel("labelVersion", "Sampledex v1.0\r\n", {107, 15})->setAccessibleName("Sampledex v1.0");

    const int values = addCaptions();
    addLabel("labelAuthorName", authorName, {values, 40});
    QLabel *linkLabelURL = addLabel("linkLabelURL", "", {values, 60});
    linkLabelURL->setTextFormat(Qt::RichText);
    // Both places are filled in one pass, so a percent sign followed by a digit in the address is
    // not taken for a placeholder.
    linkLabelURL->setText(
        QString("<a href=\"%1\">%2</a>").arg(webAddress.toHtmlEscaped(), webAddress.toHtmlEscaped()));
    // The label was sized for an empty text; without this second fitting the link would be cut
    // off.
    linkLabelURL->adjustSize();
    linkLabelURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    linkLabelURL->setFocusPolicy(Qt::StrongFocus);
    connect(linkLabelURL, &QLabel::linkActivated, this, &About::linkLabelURL_LinkClicked);
    addLabel("labelReleaseDate", "2018-05-03", {values, 81});

    QLabel *pictureBox1 = addLabel("pictureBox1", "", {17, 40});
    pictureBox1->setPixmap(QPixmap(aboutImagePath("pictureBox1.Image")));
    pictureBox1->setFixedSize(64, 64);

    setTabOrder(buttonOk, linkLabelURL);
    buttonOk->setFocus();
}

// Captions end at x = 141, two pixels left of the value column. Where this
// platform's font is wider than the captions' designed widths, the values
// start a few pixels later instead of touching them. Gives the values' x.
int About::addCaptions()
{
    struct Caption {
        const char *name;
        const char *text;
        int width; // at the design font
        int y;
    };
    bool wider = false;
    for (const Caption &c : {Caption{"labelAuthor", "Author :", 44, 40}, Caption{"labelURL", "URL :", 35, 60},
                             Caption{"labelRelease", "Release :", 52, 81}}) {
        QLabel *caption = addLabel(c.name, c.text, {0, c.y});
        // An "Author :" caption 44 pixels wide goes to x = 97 and the values stay at 143; at 50
        // pixels it goes to 91, and the values of all three rows move to 147.
        caption->move(captionEnd - caption->width(), c.y);
        wider = wider || caption->width() > c.width;
    }
    findChild<QLabel *>("labelAuthor")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return wider ? valueColumn + widerFontGap : valueColumn;
}

QLabel *About::addLabel(const char *name, const QString &text, QPoint position)
{
    auto *label = new QLabel(text, findChild<QFrame *>("panel1"));
    label->setObjectName(name);
    label->move(position);
    label->adjustSize();
    return label;
}

// Neither Escape nor Enter is bound to the box itself.
void About::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the box on Escape; accepting the event here also keeps it from passing
    // on to the parent.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

void About::buttonOk_Click()
{
    accept();
}

void About::linkLabelURL_LinkClicked()
{
    QDesktopServices::openUrl(QUrl(webAddress));
}
