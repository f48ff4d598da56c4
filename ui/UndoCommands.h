#pragma once

#include "OpenedFile.h"
#include "sampledex.h"

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

// What the window shows around the descriptor, brought back with it by Undo
// and Redo: the title, the selected PAC entry, the grid's current cell and the
// file the title names.
struct ViewState {
    QString title;
    int entry = -1;
    int row = -1;
    int column = -1;
    ShownFile file;
};

// The window an undo history works for: it owns the descriptor, tells what it
// shows and shows a descriptor again after Undo or Redo has changed it.
class UndoTarget {
public:
    virtual sampledex &model() = 0;
    virtual ViewState viewState() const = 0;
    virtual void showState(const ViewState &state) = 0;

protected:
    ~UndoTarget() = default;
};

// The window's undo steps. Each user command runs as it always has; what it
// changed is found afterwards by comparing the descriptor with a copy taken
// before, and only the entries that differ are kept (all of them after New,
// Open or Generate Default). Undo and Redo put those entries back through the
// descriptor's own operations, so the descriptor returns exactly, byte for byte.
class UndoHistory {
public:
    // Steps with the same merge key that follow each other become one step.
    enum MergeKey { noMerge = -1, descriptionTyping = 1 };

    explicit UndoHistory(UndoTarget &target);

    QUndoStack &stack() { return undoStack_; }
    UndoTarget &target() { return window_; }

    // Runs `command`, and when it changed the descriptor, adds a step named
    // `text`. Within another recorded command, or while Undo or Redo restores
    // the descriptor, `command` just runs: its change belongs to that step.
    void record(const QString &text, const std::function<void()> &command, MergeKey key = noMerge);

    // Runs `restore` as part of Undo or Redo.
    void replay(const std::function<void()> &restore);

    // The descriptor now is what a file holds (opened, generated or saved).
    // Within a recorded command it is so once the command's step is added.
    void markClean();

private:
    void runAndPush(const QString &text, const std::function<void()> &command, MergeKey key);

    UndoTarget &window_;
    QUndoStack undoStack_;
    int depth_ = 0; // recorded commands and replays running now
    bool cleanWhenRecorded_ = false;
};

// One recorded change: the run of entries that differ, from `position` on, as
// it was before and after, and the description when it changed.
class DescriptorChange : public QUndoCommand {
public:
    struct Side {
        std::string description;
        std::vector<sampleDescription> entries; // the differing run only
        ViewState view;
    };

    DescriptorChange(UndoHistory &history, const QString &text, UndoHistory::MergeKey key, uint32_t position,
                     Side before, Side after);

    void undo() override;
    void redo() override;
    int id() const override { return mergeKey_; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void restore(const Side &from, const Side &to);

    UndoHistory &history_;
    UndoHistory::MergeKey mergeKey_;
    uint32_t position_;
    Side before_;
    Side after_;
    bool done_ = true; // the command itself made the change before it was added
};
