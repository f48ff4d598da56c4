#pragma once

#include "FindingsPanel.h"

class QListWidget;
class SampleGrid;

// Goes to an item's place: its entry selected in the PAC list and, with a
// row, that row's cell (the item's column, or Sample ID) current in the grid,
// with the item's text shown there as a tool tip. A place the descriptor no
// longer has is passed over.
void goToPlace(QListWidget *list, SampleGrid *grid, const FindingsPanel::Item &item);
