#pragma once

#include "OpenedFile.h"
#include "sampledex.h"

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstdint>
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

// What a recorded command may change besides the description: any entries,
// only rows of one entry (from `firstRow`, `rowCount` of them, rows coming or
// going there), or no entry at all. A step copies only its scope before the
// command runs, and keeps only what differs after it.
struct ChangeScope {
    enum Kind { anyEntries, rowsOfOneEntry, noEntries };
    Kind kind = anyEntries;
    uint32_t entry = 0;
    uint32_t firstRow = 0;
    uint32_t rowCount = UINT32_MAX; // to the end of the entry

    static ChangeScope rowsOf(uint32_t entry, uint32_t firstRow = 0, uint32_t rowCount = UINT32_MAX)
    {
        return {rowsOfOneEntry, entry, firstRow, rowCount};
    }
    static ChangeScope descriptionOnly() { return {noEntries}; }
};

// What Undo or Redo changed, for the window to show: `removed` entries (or
// rows of `entry`) at `first` gave way to `added` ones. `entry` is -1 for a
// change of entries.
struct ShownChange {
    int entry = -1;
    uint32_t first = 0;
    uint32_t removed = 0;
    uint32_t added = 0;
};

// The window an undo history works for: it owns the descriptor, tells what it
// shows and shows a descriptor again after Undo or Redo has changed it.
class UndoTarget {
public:
    virtual sampledex &model() = 0;
    virtual ViewState viewState() const = 0;
    virtual void showState(const ViewState &state, const ShownChange &change) = 0;

protected:
    ~UndoTarget() = default;
};

// The window's undo steps. Each user command runs as it always has; what it
// changed is found afterwards by comparing the descriptor's scope of the
// command with a copy taken before, and only the run that differs is kept
// (all entries after New, Open or Generate Default). Undo and Redo put that
// run back, so the descriptor returns exactly, byte for byte, and the window
// shows again only what changed.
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
    void record(const QString &text, const std::function<void()> &command, MergeKey key = noMerge,
                ChangeScope scope = {});
    void record(const QString &text, const std::function<void()> &command, ChangeScope scope)
    {
        record(text, command, noMerge, scope);
    }

    // Runs `restore` as part of Undo or Redo.
    void replay(const std::function<void()> &restore);

    // The descriptor now is what a file holds (opened, generated or saved).
    // Within a recorded command it is so once the command's step is added.
    void markClean();

private:
    void runAndPush(const QString &text, const std::function<void()> &command, MergeKey key,
                    const ChangeScope &scope);

    UndoTarget &window_;
    QUndoStack undoStack_;
    int depth_ = 0; // recorded commands and replays running now
    bool cleanWhenRecorded_ = false;
};

// One recorded change: the run of entries, or of one entry's rows, that
// differs from `position` on, as it was before and after, and the
// description.
class DescriptorChange : public QUndoCommand {
public:
    struct Side {
        std::string description;
        std::vector<sampleDescription> entries; // the differing run of entries
        std::vector<sampleDetails> rows;        // or of the rows of `entry`
        ViewState view;
    };

    DescriptorChange(UndoHistory &history, const QString &text, UndoHistory::MergeKey key, int entry,
                     uint32_t position, Side before, Side after);

    void undo() override;
    void redo() override;
    int id() const override { return mergeKey_; }
    bool mergeWith(const QUndoCommand *other) override;
    // The entry whose rows the step holds, or -1 when it holds entries.
    int entry() const { return entry_; }

private:
    void restore(const Side &from, const Side &to);
    void restoreRows(sampledex &model, const Side &from, const Side &to) const;

    UndoHistory &history_;
    UndoHistory::MergeKey mergeKey_;
    int entry_; // -1 when the step holds entries
    uint32_t position_;
    Side before_;
    Side after_;
    bool done_ = true; // the command itself made the change before it was added
};
