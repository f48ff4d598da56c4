#pragma once

#include <QItemSelection>

class QTableWidget;

// What a screen reader is told about the sample grid: the table as it is
// painted. Rows are read with the numbers their headers show (from 0), only
// the shown columns are cells, a Loop cell is a check box with its state, and
// the frozen Sample ID view, which paints the grid's own first column again,
// stays out of the tree: its cells are the grid's.

class SampleGrid;

// Gives the grid and its frozen column their descriptions for assistive
// tools, once both are built.
void describeGridForAssistiveTools(SampleGrid *grid);

// Tell assistive tools, once each, that `current` became the grid's current
// cell, that the selection changed, and that a Loop box was ticked or cleared.
void announceCurrentCell(QTableWidget *grid, const QModelIndex &current);
void announceSelection(QTableWidget *grid, const QItemSelection &selected, const QItemSelection &deselected);
void announceCheckChange(QTableWidget *grid, const QModelIndex &box);
