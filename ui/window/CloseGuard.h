#pragma once

#include <QObject>

#include <functional>

class QUndoStack;

// Asks before the window closes while the descriptor differs from what was
// last opened, generated or saved (the undo history's clean state): Save runs
// `save` and closes once it has saved, Discard closes, Cancel keeps the window.
class CloseGuard : public QObject {
public:
    CloseGuard(QWidget *window, const QUndoStack &history, std::function<void()> save);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keepOpen();

    QWidget *window_;
    const QUndoStack &history_;
    std::function<void()> save_;
};
