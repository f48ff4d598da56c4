#pragma once

#include <QFileDialog>

#include <initializer_list>

// One choice of a file dialog's type box: its label and the extension it
// lists and gives to a name typed without one ("*" for every file).
struct FileFilter {
    const char *label;
    const char *extension;
};

// A file dialog named `name`, offering `filters` in order; the first is
// chosen at the start. On Windows it shows as the system's own dialog.
QFileDialog *fileDialog(QWidget *parent, const char *name, const QString &title,
                        std::initializer_list<FileFilter> filters, QFileDialog::AcceptMode mode);

// Which of `filters` the dialog reports as `chosen`, or -1. It names a filter
// by its label alone, since it hides the patterns.
qsizetype filterIndex(const QStringList &filters, const QString &chosen);

// Whether the dialog's first filter is the chosen one.
bool firstFilterChosen(const QFileDialog *dialog);
