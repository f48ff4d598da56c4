/*
 * Filters the window's events and holds back a close while the undo history is not clean. The
 * question is asked only then, and its answer decides whether the close event goes on to the
 * window or is ignored and swallowed.
 */
#include "CloseGuard.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMessageBox>
#include <QUndoStack>
#include <QWidget>

CloseGuard::CloseGuard(QWidget *window, const QUndoStack &history, std::function<void()> save)
    : QObject(window), window_(window), history_(history), save_(std::move(save))
{
    window->installEventFilter(this);
}

bool CloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_ || event->type() != QEvent::Close || history_.isClean() || !keepOpen())
        return false;
    event->ignore();
    return true;
}

bool CloseGuard::keepOpen()
{
    QMessageBox box(QMessageBox::Question, QString(), "Save changes to the descriptor before closing?",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window_);
    box.setObjectName("closeQuestion");
    box.setDefaultButton(QMessageBox::Save);
    // Each answer has its key, as every menu item has.
    box.button(QMessageBox::Save)->setText("&Save");
    box.button(QMessageBox::Discard)->setText("&Discard");
    box.button(QMessageBox::Cancel)->setText("&Cancel");
    switch (box.exec()) {
    case QMessageBox::Save:
        save_();
        // The save callback returns nothing, so the history tells the outcome: if it is still not
        // clean, nothing was saved and the window stays open.
        return !history_.isClean();
    case QMessageBox::Discard:
        return false;
    default:
        return true;
    }
}
