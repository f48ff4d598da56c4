#pragma once

#include "sampledex.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Opening a descriptor from outside the window: a file named on the command
// line, or a file dropped on the window. Either is opened as File, Open opens
// it, with the form taken from the file's content instead of a filter.

// The text to print and exit with when the arguments ask for the help or the
// version, before the window or even the display is needed. Arguments after
// "--" are file names.
std::optional<QString> informationRequested(const QStringList &arguments);

// Gives `open` the one file named by the arguments (those QApplication
// leaves, the program's name excluded). Anything else, and a name that is not
// a readable file, is reported (on stderr too) and nothing is opened.
void openAtStart(const std::function<void(const QString &path)> &open, const QStringList &arguments);

// What the window does with a file dropped on it.
struct DropActions {
    std::function<void(const QString &path)> importArchive; // a PAC archive, known by its name in any case
    // A file that loaded as a descriptor, in the form `compressed` says: the
    // window takes what was loaded, and the file is not read again.
    std::function<void(const QString &path, sampledex &loaded, bool compressed)> openDescriptor;
};

// Lets a window take a file dropped on it: a drag carrying exactly one local
// file is accepted. After the drop, anything but a readable file, and a file
// that is neither an archive nor a descriptor, is refused with a message and
// changes nothing.
class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget *window, DropActions actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const QString &path);

    DropActions actions_;
};
