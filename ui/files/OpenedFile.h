#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// What a descriptor file held when the window last opened or saved it: its
// size and a hash of its bytes, so that a Save onto it can tell whether
// anyone else has changed it since. Size -1 stands for a file that could not
// be read.
struct FileContent {
    qint64 size = -1;
    QByteArray hash;
    bool operator==(const FileContent &) const = default;
};
FileContent contentOf(const QString &path);

// The file the window shows, as the title names it.
struct ShownFile {
    QString path; // empty after New, Generate Default or a failed load
    bool compressed = false;
    FileContent content;
    bool operator==(const ShownFile &) const = default;
};

// Keeps the shown file and watches it while it is shown: the system tells of
// each change to the file or its folder (a save that renames a new file over
// it among them), and the file is read again only once the changes settle,
// and only when it was written to or its size or time moved, so a busy folder
// costs no reading of it.
class OpenedFile : public QObject {
    Q_OBJECT

public:
    OpenedFile();

    const ShownFile &shown() const { return shown_; }
    // After a load or a save: `path` holds what the window now shows.
    void remember(const QString &path, bool compressed);
    // After Undo or Redo, New or Generate Default (an empty `file`).
    void show(const ShownFile &file);

    // Whether `path` names the shown file, and whether that file's bytes are
    // no longer those the window opened or saved.
    bool isShownFile(const QString &path) const;
    bool changedOnDisk() const;

signals:
    // The shown file was changed from outside, or is as it was again.
    void changedOutside(bool changed);

private:
    void follow(const ShownFile &file);
    void watch();
    void recheck();

    ShownFile shown_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    qint64 lastSize_ = -1;
    qint64 lastModified_ = -1;
    bool written_ = false; // the file itself was written to, whatever its size and time say
};
