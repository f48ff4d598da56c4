#include "ErrorMessageBox.h"

#include "ImageResources.h"
#include "errorreport.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

#include <utility>

namespace {

QString &namedFile()
{
    static QString path;
    return path;
}

// The box would wrap a long line at half the screen's width and be too narrow
// for its own title; it is made as wide as its text on one line instead.
void fitToText(QMessageBox &box)
{
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    // The desktop titles a box without a title of its own with the program's
    // name, beside the title bar's buttons.
    const QString shownTitle =
        box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
    const int title = box.fontMetrics().horizontalAdvance(shownTitle) + 160;
    const int text = layout->totalMinimumSize().width();
    layout->addItem(new QSpacerItem(std::max(title, text), 0), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

// The box takes its informative text as rich text when it looks like it; a
// file's name may, and is shown as it is. Its label is found by its text.
void showAsPlainText(QMessageBox &box, const QString &informative)
{
    if (informative.isEmpty())
        return;
    for (QLabel *label : box.findChildren<QLabel *>())
        if (label->text() == informative)
            label->setTextFormat(Qt::PlainText);
}

void showBox(QWidget *owner, const QString &text, const QString &file)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, owner);
    initImageResources();
    box.setWindowIcon(windowIconImage());
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(file);
    showAsPlainText(box, file);
    fitToText(box);
    box.exec();
}

} // namespace

void installErrorMessageBox()
{
    setErrorReporter(
        [](const std::string &text) { showBox(nullptr, QString::fromLocal8Bit(text), namedFile()); });
}

void showErrorBox(QWidget *owner, const QString &text)
{
    showBox(owner, text, QString());
}

// The path as the system writes it (C:\data\river.pac on Windows).
FileNamedInMessages::FileNamedInMessages(const QString &path)
    : previous_(std::exchange(namedFile(), QDir::toNativeSeparators(path)))
{
}

FileNamedInMessages::~FileNamedInMessages()
{
    namedFile() = previous_;
}
