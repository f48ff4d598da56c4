#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;
class QHelpEvent;
class QListWidget;
class QPainter;
class QStyleOptionViewItem;

// A mark on a list item or a grid cell where the checker found something,
// with what it found as the item's tool tip.
struct FindingMark {
    bool error = false; // an error, or else a warning
    QString text;
};

// The mark of an item of a view, or null: asked at each paint, so a mark
// shows what the latest check found.
using MarkOf = std::function<const FindingMark *(int row, int column)>;

// Draws the mark over the item just painted: a frame inside it, red for an
// error and amber for a warning, readable on the item's background.
void paintFindingMark(QPainter &painter, const QStyleOptionViewItem &option, const FindingMark &mark);

// Shows the mark's text as the tool tip of the item under a help event;
// false when the item has no mark, so the view's own tool tip shows.
bool showFindingTip(QHelpEvent *event, QAbstractItemView *view, const FindingMark *mark);

// Marks the list's items as `markOf` says (its column is 0).
void markListItems(QListWidget *list, MarkOf markOf);
// The mark the list's item shows, or null.
const FindingMark *findingMarkOf(const QListWidget *list, int row);
