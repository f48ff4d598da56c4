/*
 * Turns an editing command into an undo step by comparing the descriptor before and after it runs,
 * so the command needs no undo code of its own. record runs it and pushes a DescriptorChange
 * holding just the run of entries that differs; undo and redo swap that run through replay. Both
 * paths raise depth_, so commands set off meanwhile record no steps.
 */
#include "UndoCommands.h"

#include <algorithm>
#include <utility>

namespace {

// Runs the function while `depth` counts it, also when it leaves early.
class DepthGuard {
public:
    explicit DepthGuard(int &depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &depth_;
};

} // namespace

UndoHistory::UndoHistory(UndoTarget &target) : window_(target) {}

void UndoHistory::record(const QString &text, const std::function<void()> &command, MergeKey key)
{
    // A command started inside another, or during a replay, just runs; the outer step already
    // covers its changes.
    if (depth_ > 0)
        return command();
    runAndPush(text, command, key);
    if (std::exchange(cleanWhenRecorded_, false))
        undoStack_.setClean();
}

void UndoHistory::markClean()
{
    // The running command's step is not pushed yet, so marking now would tie the clean state to
    // the step before it.
    if (depth_ > 0)
        cleanWhenRecorded_ = true;
    else
        undoStack_.setClean();
}

void UndoHistory::runAndPush(const QString &text, const std::function<void()> &command, MergeKey key)
{
    sampledex &model = window_.model();
    DescriptorChange::Side before{model.descriptionText(), model.entries(), window_.viewState()};
    {
        const DepthGuard guard(depth_);
        command();
    }
    DescriptorChange::Side after{model.descriptionText(), {}, window_.viewState()};

    // The entries that differ lie between the longest common start and end.
    const std::vector<sampleDescription> &now = model.entries();
    std::vector<sampleDescription> &old = before.entries;
    const size_t shorter = std::min(old.size(), now.size());
    // Going from A B C D to A X C D gives start 1 and end 2, so the step keeps only B and X at
    // position 1.
    size_t start = 0;
    while (start < shorter && old[start] == now[start])
        ++start;
    size_t end = 0;
    // Stopping at shorter - start keeps the two runs from overlapping: from A A to A A A, start is
    // 2 and end 0, one entry added at position 2.
    while (end < shorter - start && old[old.size() - 1 - end] == now[now.size() - 1 - end])
        ++end;
    // A view change other than the title makes no step by itself.
    if (start == old.size() && start == now.size() && before.description == after.description &&
        before.view.title == after.view.title)
        return;
    old.erase(old.end() - ptrdiff_t(end), old.end());
    old.erase(old.begin(), old.begin() + ptrdiff_t(start));
    after.entries.assign(now.begin() + ptrdiff_t(start), now.end() - ptrdiff_t(end));
    undoStack_.push(
        new DescriptorChange(*this, text, key, uint32_t(start), std::move(before), std::move(after)));
}

void UndoHistory::replay(const std::function<void()> &restore)
{
    const DepthGuard guard(depth_);
    restore();
}

DescriptorChange::DescriptorChange(UndoHistory &history, const QString &text, UndoHistory::MergeKey key,
                                   uint32_t position, Side before, Side after)
    : history_(history), mergeKey_(key), position_(position), before_(std::move(before)),
      after_(std::move(after))
{
    setText(text);
}

void DescriptorChange::undo()
{
    restore(after_, before_);
}

void DescriptorChange::redo()
{
    // QUndoStack::push calls redo at once, though the command has already run; done_ swallows that
    // call.
    if (!std::exchange(done_, false))
        restore(before_, after_);
}

// Typing in the description box changes nothing else, so the merged step
// keeps the first one's start and takes the last one's end; typing that ends
// where it began leaves no step at all.
bool DescriptorChange::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const DescriptorChange *>(other);
    if (!before_.entries.empty() || !after_.entries.empty() || !next->before_.entries.empty() ||
        !next->after_.entries.empty())
        return false;
    after_ = next->after_;
    setObsolete(before_.description == after_.description);
    return true;
}

void DescriptorChange::restore(const Side &from, const Side &to)
{
    history_.replay([&] {
        sampledex &model = history_.target().model();
        // Removing from the back keeps the remaining positions valid: three entries at position 2
        // go as 4, 3, 2.
        for (size_t i = from.entries.size(); i-- > 0;)
            model.removeSampledex(position_ + uint32_t(i));
        for (size_t i = 0; i < to.entries.size(); ++i)
            model.addSampledex(to.entries[i], position_ + uint32_t(i));
        model.setDescription(to.description.c_str());
        // Comes last, so the views are drawn from the restored descriptor.
        history_.target().showState(to.view);
    });
}
