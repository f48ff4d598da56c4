#pragma once

#include "SampleGrid.h"

#include <optional>

// The grid's commands over several selected rows, and sorting an entry. Each
// changes the entry `entry` of the descriptor and the grid in step, so grid
// row r still shows sample r; the window records each as one undo step.

// Inserts `count` samples of zeros before row `row`.
void addSampleRows(SampleGrid &grid, sampledex &model, int entry, int row, int count);

// Removes `rows` (ascending).
void removeSampleRows(SampleGrid &grid, sampledex &model, int entry, const std::vector<int> &rows);

// Gives `rows` (ascending) the Sample IDs `first`, `first` + 1, ... in turn.
// Refused with the message that tells why, changing nothing, when the IDs
// would pass the largest one or a row could not be stored with its new ID.
std::optional<QString> numberSampleRows(SampleGrid &grid, sampledex &model, int entry,
                                        const std::vector<int> &rows, uint32_t first);

// Orders the entry's samples by Sample ID; samples with equal IDs keep their
// order.
void sortSamplesById(SampleGrid &grid, sampledex &model, int entry);

// Replaces the entry's samples with what `change` makes of them, in one
// write to the descriptor.
void changeSamples(sampledex &model, int entry,
                   const std::function<void(std::vector<sampleDetails> &)> &change);
