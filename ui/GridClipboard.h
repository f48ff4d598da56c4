#pragma once

#include "SampleGrid.h"

#include <optional>

// Copy and paste of sample rows with spreadsheets: tab-separated text, one
// line per row, the cells in the grid's column order, Loop as 0 or 1.

// Puts the selected rows on the clipboard; false when none is selected.
bool copyRows(const SampleGrid &grid);

// Pastes the clipboard's rows into `entry` from the current cell on, or
// appends them when there is none; rows past the end are appended. Each row
// is checked as a committed row is: the first that cannot be stored is left
// as it was and ends the paste, with the message that tells why. With no
// entry selected (`entry` -1) nothing is pasted, with Add's message.
std::optional<QString> pasteRows(SampleGrid &grid, sampledex &model, int entry);
