#include "OpenedFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Long enough for a save's temporary, rename and folder flush to be over.
constexpr int settleMs = 300;

struct Stamp {
    qint64 size;
    qint64 modified;
};

Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {-1, -1};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

} // namespace

FileContent contentOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return {file.size(), hash.result()};
}

OpenedFile::OpenedFile()
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &OpenedFile::recheck);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        written_ = true;
        settle_.start();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
}

// What was just read or written is what the file holds: one read for its
// hash, and no second one to compare it with.
void OpenedFile::remember(const QString &path, bool compressed)
{
    follow({QFileInfo(path).absoluteFilePath(), compressed, contentOf(path)});
    emit changedOutside(false);
}

void OpenedFile::show(const ShownFile &file)
{
    follow(file);
    emit changedOutside(!file.path.isEmpty() && changedOnDisk());
}

void OpenedFile::follow(const ShownFile &file)
{
    shown_ = file;
    const Stamp stamp = stampOf(file.path);
    lastSize_ = stamp.size;
    lastModified_ = stamp.modified;
    written_ = false;
    watch();
}

bool OpenedFile::isShownFile(const QString &path) const
{
    if (shown_.path.isEmpty())
        return false;
    const QFileInfo chosen(path);
    const QFileInfo shown(shown_.path);
    if (chosen.exists() && shown.exists())
        return chosen.canonicalFilePath() == shown.canonicalFilePath();
    return chosen.absoluteFilePath() == shown.absoluteFilePath();
}

bool OpenedFile::changedOnDisk() const
{
    return contentOf(shown_.path) != shown_.content;
}

// The folder is watched as well, since a save elsewhere replaces the file by
// a new one, which the file's own watch does not follow.
void OpenedFile::watch()
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    if (shown_.path.isEmpty())
        return;
    watcher_.addPath(QFileInfo(shown_.path).absolutePath());
    if (QFileInfo::exists(shown_.path))
        watcher_.addPath(shown_.path);
}

void OpenedFile::recheck()
{
    const Stamp stamp = stampOf(shown_.path);
    const bool moved = stamp.size != lastSize_ || stamp.modified != lastModified_;
    if (shown_.path.isEmpty() || !(moved || written_))
        return;
    written_ = false;
    lastSize_ = stamp.size;
    lastModified_ = stamp.modified;
    if (QFileInfo::exists(shown_.path) && !watcher_.files().contains(shown_.path))
        watcher_.addPath(shown_.path);
    emit changedOutside(changedOnDisk());
}
