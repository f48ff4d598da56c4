#pragma once

#include <QCoreApplication>
#include <QString>

// The program's name: its main window's title, and its application name.
inline const QString programName = QStringLiteral("Sampledex Manager");

// Windows without a title of their own, the message boxes, are titled with
// the application's name, which is otherwise the executable's file name. No
// display name is set: on X11 it would be added to every window's title.
inline void nameApplication()
{
    QCoreApplication::setApplicationName(programName);
}
