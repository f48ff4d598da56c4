#pragma once

#include <QIcon>
#include <QString>

// The windows' pictures, compiled into the program as Qt resources. Each
// window has its own set, keyed by control name + ".Image".

// Makes the resources of this static library known to Qt; safe to call often.
void initImageResources();

QString windowImagePath(const QString &key); // the main window's set
QString aboutImagePath(const QString &key);  // the About box's set

// The program icon with its 16, 32, 48 and 64 pixel images.
QIcon windowIconImage();
