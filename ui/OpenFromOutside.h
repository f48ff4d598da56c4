#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SampledexDialog;

// Opening a descriptor from outside the window: a file named on the command
// line, or a file dropped on the window. Either is opened as File, Open opens
// it, with the form taken from the file's content instead of a filter.

// Whether the file holds a plain descriptor image (it begins with "SDEX");
// anything else, a file that cannot be read included, counts as PRS.
bool isPlainDescriptor(const QString &path);

// The text to print and exit with when the arguments ask for the help or the
// version, before the window or even the display is needed. Arguments after
// "--" are file names.
std::optional<QString> informationRequested(const QStringList &arguments);

// Opens the one file named by the arguments (those QApplication leaves, the
// program's name excluded). Anything else, and a name that is not a readable
// file, is reported and the window stays as it started.
void openAtStart(SampledexDialog &window, const QStringList &arguments);

// Lets a window take a file dropped on it: a drag carrying exactly one local
// file is accepted, and after the drop `open` gets its path.
class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget *window, std::function<void(const QString &path)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &path)> open_;
};
