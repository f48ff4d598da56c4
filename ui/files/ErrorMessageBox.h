#pragma once

#include <QString>

class QWidget;

// Shows the descriptor's error messages in a modal message box: no owner
// window, an empty title, the critical icon and one OK button.
void installErrorMessageBox();

// Shows `text` in a box of the window's own: the same box, owned by `owner`.
void showErrorBox(QWidget *owner, const QString &text);

// While it lives, the descriptor's message boxes name `path` beneath their
// text: the file the window is reading, which the messages do not name.
class FileNamedInMessages {
public:
    explicit FileNamedInMessages(const QString &path);
    ~FileNamedInMessages();
    FileNamedInMessages(const FileNamedInMessages &) = delete;
    FileNamedInMessages &operator=(const FileNamedInMessages &) = delete;

private:
    QString previous_;
};
