#pragma once

#include "SampleGrid.h"

#include <optional>

// Copy and paste of sample rows with spreadsheets: tab-separated text, one
// line per row, the cells in the grid's column order, Loop as 0 or 1.

// Puts the selected rows on the clipboard; false when none is selected.
bool copyRows(const SampleGrid &grid);

enum class PasteMode {
    Overwrite, // over the rows from the current one on, as a spreadsheet's Paste
    AsNewRows, // inserted above the current row, from the first column
};

// Pastes the clipboard's rows into `entry`. Overwriting starts at the current
// cell's row and column (at the first row and column of a selection of several
// rows) and
// appends the rows past the end; with no current cell all rows are appended.
// Each row is checked as a committed row is: the first that cannot be stored
// ends the paste, with the message that tells why, naming its line of the
// text and its grid row, which becomes the current one; the rows before it
// are stored. With no entry selected (`entry` -1) nothing is pasted, with
// Add's message.
std::optional<QString> pasteRows(SampleGrid &grid, sampledex &model, int entry, PasteMode mode);
