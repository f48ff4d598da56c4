#include "UndoCommands.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <span>
#include <utility>

namespace {

// Counts the recorded command or replay running now, also when it leaves
// early.
class DepthGuard {
public:
    explicit DepthGuard(int &depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &depth_;
};

// How many items `before` and `after` share at their start, and then at their
// end, so that what differs lies between.
template <typename T>
std::pair<size_t, size_t> sharedEnds(std::span<const T> before, std::span<const T> after)
{
    const size_t shorter = std::min(before.size(), after.size());
    size_t start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    size_t end = 0;
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return {start, end};
}

// The items between the shared ends, in a vector of their own size.
template <typename T> std::vector<T> between(std::span<const T> items, std::pair<size_t, size_t> ends)
{
    return std::vector<T>(items.begin() + ptrdiff_t(ends.first), items.end() - ptrdiff_t(ends.second));
}

// The same, moved out of a copy that is not needed after it, so a step that
// replaced every entry (an Open's) does not copy them all a second time.
template <typename T> std::vector<T> takeBetween(std::vector<T> &items, std::pair<size_t, size_t> ends)
{
    return std::vector<T>(std::make_move_iterator(items.begin() + ptrdiff_t(ends.first)),
                          std::make_move_iterator(items.end() - ptrdiff_t(ends.second)));
}

// What a scope holds before its command runs.
struct ScopeCopy {
    std::vector<sampleDescription> entries;
    std::vector<sampleDetails> rows;
    size_t firstRow = 0;
    size_t entryRows = 0; // the entry's rows in all
};

ScopeCopy copyOf(const sampledex &model, const ChangeScope &scope)
{
    ScopeCopy copy;
    if (scope.kind == ChangeScope::anyEntries) {
        copy.entries = model.entries();
    } else if (scope.kind == ChangeScope::rowsOfOneEntry) {
        const std::vector<sampleDetails> &details = model.entries()[scope.entry].details;
        copy.entryRows = details.size();
        copy.firstRow = std::min<size_t>(scope.firstRow, details.size());
        const size_t count = std::min<size_t>(scope.rowCount, details.size() - copy.firstRow);
        copy.rows.assign(details.begin() + ptrdiff_t(copy.firstRow),
                         details.begin() + ptrdiff_t(copy.firstRow + count));
    }
    return copy;
}

// A scope of rows of an entry that is not there covers nothing it can name;
// the command then may change any entry.
ChangeScope usableScope(const sampledex &model, ChangeScope scope)
{
    if (scope.kind == ChangeScope::rowsOfOneEntry && scope.entry >= model.entries().size())
        scope.kind = ChangeScope::anyEntries;
    return scope;
}

} // namespace

UndoHistory::UndoHistory(UndoTarget &target) : window_(target) {}

void UndoHistory::record(const QString &text, const std::function<void()> &command, MergeKey key,
                         ChangeScope scope)
{
    if (depth_ > 0)
        return command();
    runAndPush(text, command, key, usableScope(window_.model(), scope));
    if (std::exchange(cleanWhenRecorded_, false))
        undoStack_.setClean();
}

void UndoHistory::markClean()
{
    if (depth_ > 0)
        cleanWhenRecorded_ = true;
    else
        undoStack_.setClean();
}

void UndoHistory::runAndPush(const QString &text, const std::function<void()> &command, MergeKey key,
                             const ChangeScope &scope)
{
    sampledex &model = window_.model();
    DescriptorChange::Side before{model.descriptionText(), {}, {}, window_.viewState()};
    ScopeCopy copy = copyOf(model, scope);
    {
        const DepthGuard guard(depth_);
        command();
    }
    DescriptorChange::Side after{model.descriptionText(), {}, {}, window_.viewState()};

    bool changed = before.description != after.description || before.view.title != after.view.title;
    int entry = -1;
    size_t position = 0;
    if (scope.kind == ChangeScope::anyEntries) {
        const std::span<const sampleDescription> old(copy.entries);
        const std::span<const sampleDescription> now(model.entries());
        const auto ends = sharedEnds(old, now);
        before.entries = takeBetween(copy.entries, ends);
        after.entries = between(now, ends);
        position = ends.first;
    } else if (scope.kind == ChangeScope::rowsOfOneEntry) {
        const std::vector<sampleDetails> &details = model.entries()[scope.entry].details;
        const ptrdiff_t grown = ptrdiff_t(details.size()) - ptrdiff_t(copy.entryRows);
        assert(ptrdiff_t(copy.rows.size()) + grown >= 0 && "a command changed rows outside its scope");
        const std::span<const sampleDetails> old(copy.rows);
        const std::span<const sampleDetails> now(
            details.data() + copy.firstRow, size_t(std::max<ptrdiff_t>(0, ptrdiff_t(old.size()) + grown)));
        const auto ends = sharedEnds(old, now);
        before.rows = takeBetween(copy.rows, ends);
        after.rows = between(now, ends);
        entry = int(scope.entry);
        position = copy.firstRow + ends.first;
    }
    changed = changed || !before.entries.empty() || !after.entries.empty() || !before.rows.empty() ||
              !after.rows.empty();
    if (!changed)
        return;
    undoStack_.push(new DescriptorChange(*this, text, key, entry, uint32_t(position), std::move(before),
                                         std::move(after)));
}

void UndoHistory::replay(const std::function<void()> &restore)
{
    const DepthGuard guard(depth_);
    restore();
}

DescriptorChange::DescriptorChange(UndoHistory &history, const QString &text, UndoHistory::MergeKey key,
                                   int entry, uint32_t position, Side before, Side after)
    : history_(history), mergeKey_(key), entry_(entry), position_(position), before_(std::move(before)),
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
    if (!std::exchange(done_, false))
        restore(before_, after_);
}

// Typing in the description box changes nothing else, so the merged step
// keeps the first one's start and takes the last one's end; typing that ends
// where it began leaves no step at all.
bool DescriptorChange::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const DescriptorChange *>(other);
    for (const DescriptorChange *step : {static_cast<const DescriptorChange *>(this), next})
        if (!step->before_.entries.empty() || !step->after_.entries.empty() || !step->before_.rows.empty() ||
            !step->after_.rows.empty())
            return false;
    after_ = next->after_;
    setObsolete(before_.description == after_.description);
    return true;
}

// Entries go from the last one of the run, so a run that ends the descriptor
// (an Open's) moves nothing behind it.
void DescriptorChange::restore(const Side &from, const Side &to)
{
    history_.replay([&] {
        sampledex &model = history_.target().model();
        ShownChange change{entry_, position_, 0, 0};
        if (entry_ >= 0) {
            restoreRows(model, from, to);
            change.removed = uint32_t(from.rows.size());
            change.added = uint32_t(to.rows.size());
        } else {
            for (size_t i = from.entries.size(); i-- > 0;)
                model.removeSampledex(position_ + uint32_t(i));
            for (size_t i = 0; i < to.entries.size(); ++i)
                model.addSampledex(to.entries[i], position_ + uint32_t(i));
            change.removed = uint32_t(from.entries.size());
            change.added = uint32_t(to.entries.size());
        }
        model.setDescription(to.description.c_str());
        history_.target().showState(to.view, change);
    });
}

// Rows of the same count are written over where they are, offsets and all;
// otherwise the entry's rows are put together anew once.
void DescriptorChange::restoreRows(sampledex &model, const Side &from, const Side &to) const
{
    const uint32_t entry = uint32_t(entry_);
    if (from.rows.size() == to.rows.size()) {
        for (size_t i = 0; i < to.rows.size(); ++i)
            *model.getSampleDetail(entry, position_ + uint32_t(i)) = to.rows[i];
        return;
    }
    const sampleDescription &now = model.entries()[entry];
    sampleDescription restored;
    std::copy(std::begin(now.fileName), std::end(now.fileName), std::begin(restored.fileName));
    restored.details.reserve(now.details.size() - from.rows.size() + to.rows.size());
    const auto at = now.details.begin() + ptrdiff_t(position_);
    restored.details.insert(restored.details.end(), now.details.begin(), at);
    restored.details.insert(restored.details.end(), to.rows.begin(), to.rows.end());
    restored.details.insert(restored.details.end(), at + ptrdiff_t(from.rows.size()), now.details.end());
    model.setSampledex(entry, restored);
}
