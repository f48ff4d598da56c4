/*
 * Builds Qt resource paths from a fixed prefix and a key, and the window icon from four images of
 * 16 to 64 pixels.
 */
#include "ImageResources.h"

void initImageResources() {}

QString windowImagePath(const QString &key)
{
    return ":/SampledexDialog/" + key;
}

QString aboutImagePath(const QString &key)
{
    return ":/About/" + key;
}

QIcon windowIconImage()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(windowImagePath(QString("$this.Icon/%1").arg(size)), QSize(size, size));
    return icon;
}
