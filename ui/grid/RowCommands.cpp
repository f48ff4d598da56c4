/*
 * Each command edits the descriptor entry through changeSamples, then repeats the edit on the
 * grid's rows. Nothing compares the two afterwards, so the row numbers passed in must be valid
 * sample indexes on both sides.
 */
#include "RowCommands.h"

#include <algorithm>
#include <iterator>

// The whole description is copied, changed and written back, so whatever it holds besides the
// samples goes back as it was read. `change` has run by the time this returns, so callers may use
// what it captured.
void changeSamples(sampledex &model, int entry,
                   const std::function<void(std::vector<sampleDetails> &)> &change)
{
    sampleDescription copy;
    model.getSampledex(copy, uint32_t(entry));
    change(copy.details);
    model.setSampledex(uint32_t(entry), copy);
}

void addSampleRows(SampleGrid &grid, sampledex &model, int entry, int row, int count)
{
    const std::vector<sampleDetails> zeros(size_t(count), sampleDetails{});
    changeSamples(model, entry, [&](std::vector<sampleDetails> &samples) {
        samples.insert(samples.begin() + row, zeros.begin(), zeros.end());
    });
    grid.insertSamples(row, zeros);
}

void removeSampleRows(SampleGrid &grid, sampledex &model, int entry, const std::vector<int> &rows)
{
    changeSamples(model, entry, [&](std::vector<sampleDetails> &samples) {
        std::vector<sampleDetails> kept;
        kept.reserve(samples.size() - rows.size());
        // One pass over both lists, which is why `rows` must ascend without repeats: of 5 samples,
        // {1, 3} keeps 0, 2 and 4, but {3, 1} would drop only 3, as 1 is already passed.
        auto removed = rows.begin();
        for (size_t i = 0; i < samples.size(); ++i) {
            if (removed != rows.end() && *removed == int(i))
                ++removed;
            else
                kept.push_back(samples[i]);
        }
        samples = std::move(kept);
    });
    grid.removeRows(rows);
}

std::optional<QString> numberSampleRows(SampleGrid &grid, sampledex &model, int entry,
                                        const std::vector<int> &rows, uint32_t first)
{
    // Summed in 64 bits so that it cannot wrap: 4294967295 for 2 rows ends at 4294967296 and is
    // refused. The grid's own, lower limit for a Sample ID is applied by checkedSample below.
    if (uint64_t(first) + rows.size() - 1 > UINT32_MAX)
        return QString("The Sample IDs from %1 for %2 rows would pass %3.")
            .arg(first)
            .arg(rows.size())
            .arg(UINT32_MAX);
    // Results are collected here until the last row has passed, so a refusal midway leaves both
    // sides untouched.
    std::vector<sampleDetails> numbered;
    for (size_t i = 0; i < rows.size(); ++i) {
        SampleGrid::RowTexts cells = grid.rowTexts(rows[i]);
        cells[SampleGrid::SampleID] = QString::number(first + uint32_t(i));
        const std::variant<sampleDetails, QString> checked = checkedSample(cells);
        if (const auto *message = std::get_if<QString>(&checked))
            return QString("Row %1: %2").arg(rows[i]).arg(*message);
        numbered.push_back(std::get<sampleDetails>(checked));
    }
    changeSamples(model, entry, [&](std::vector<sampleDetails> &samples) {
        for (size_t i = 0; i < rows.size(); ++i)
            samples[size_t(rows[i])] = numbered[i];
    });
    for (size_t i = 0; i < rows.size(); ++i)
        grid.setRow(rows[i], numbered[i]);
    return std::nullopt;
}

void sortSamplesById(SampleGrid &grid, sampledex &model, int entry)
{
    std::vector<sampleDetails> sorted;
    changeSamples(model, entry, [&](std::vector<sampleDetails> &samples) {
        std::stable_sort(samples.begin(), samples.end(), [](const sampleDetails &a, const sampleDetails &b) {
            return a.sampleID < b.sampleID;
        });
        // Kept for refilling the grid in place: the number of rows is the same, and the current
        // cell stays at its row number rather than following its sample.
        sorted = samples;
    });
    for (size_t row = 0; row < sorted.size(); ++row)
        grid.setRow(int(row), sorted[row]);
}
