#include "DialogSettings.h"

#include <QSettings>
#include <QTemporaryDir>

// The settings are files: this process's user settings live in a folder of
// its own, which goes when the process ends.
QFileDialog *newDialogKeepingNoSettings(QWidget *parent, const QString &title)
{
    static const QTemporaryDir folder;
    if (folder.isValid()) // with no temporary folder at all, the toolkit's own place
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder.path());
    return new QFileDialog(parent, title);
}
