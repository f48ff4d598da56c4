#pragma once

#include "FindingsPanel.h"
#include "sampledex.h"

#include <QString>

#include <vector>

// The differences from the descriptor `other` (a file named `otherName`) to
// the open one, as the panel lists them: one item per change, each leading to
// its place in the open descriptor (none for what it no longer holds), in
// the grid's words:
//   Description: "Forest" -> "Forest at night"
//   river.pac (1): added, 3 samples
//   wind.pac: removed, 2 samples (entry 3 in other.prs)
//   cave.pac (2): moved from 5
//   river.pac (1), row 3: Loop 0 -> 1, EndLoop 0 -> 90
//   river.pac (1), row 4: added: Sample ID 9, Category 0, SubID 0, Loop 0, Start Loop 0, EndLoop 0
//   river.pac (1): row 7 of other.prs removed: Sample ID 4, ...
// Without any, one item says so.
std::vector<FindingsPanel::Item> differenceItems(const sampledex &other, const sampledex &open,
                                                 const QString &otherName);
