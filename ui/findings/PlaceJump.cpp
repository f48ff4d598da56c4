#include "PlaceJump.h"

#include "SampleGrid.h"

#include <QListWidget>
#include <QToolTip>

// The entry is selected (which shows its samples), then the cell is made
// current and the item's text shown beside it.
void goToPlace(QListWidget *list, SampleGrid *grid, const FindingsPanel::Item &item)
{
    const FindingsPanel::Place &place = item.place;
    if (place.entry < 0 || place.entry >= list->count())
        return;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || selected.first().row() != place.entry)
        list->setCurrentRow(place.entry);
    QWidget *shown = list;
    QRect at = list->visualItemRect(list->item(place.entry));
    if (place.row >= 0 && place.row < grid->rowCount()) {
        grid->setCurrentCell(place.row, place.column >= 0 ? place.column : SampleGrid::SampleID);
        shown = grid->viewport();
        at = grid->visualRect(grid->currentIndex());
    }
    shown == list ? list->setFocus() : grid->setFocus();
    QToolTip::showText(shown->mapToGlobal(at.bottomLeft()), item.text, shown);
}
