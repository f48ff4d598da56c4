#include "ImageResources.h"

// A resource compiled into a static library is registered only when asked.
void initImageResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(registered);
}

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
