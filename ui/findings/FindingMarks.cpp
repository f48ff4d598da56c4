/*
 * Paints the checker's findings over the items of a view and shows their text as tool tips. A list
 * gets this from a delegate that asks a callback for the mark of a row and column at each paint
 * and help event, and stores no mark itself. The drawing and the tool tip are free functions
 * taking a mark, so another delegate can call them too.
 */
#include "FindingMarks.h"

#include "ReadableMarks.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// Q_OBJECT is what lets findingMarkOf recognise this delegate with qobject_cast; as the class
// stands in a .cpp file, it also needs the .moc include below.
class MarkedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    MarkedItemDelegate(MarkOf markOf, QObject *parent)
        : QStyledItemDelegate(parent), markOf_(std::move(markOf))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The item goes first, or its background would cover the mark.
        QStyledItemDelegate::paint(painter, option, index);
        if (const FindingMark *mark = markOf_(index.row(), index.column()))
            paintFindingMark(*painter, option, *mark);
    }

    const FindingMark *markAt(int row, int column) const { return markOf_(row, column); }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // What the mark does not answer goes on to the base class.
        return showFindingTip(event, view, markOf_(index.row(), index.column())) ||
               QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    MarkOf markOf_;
};

} // namespace

#include "FindingMarks.moc"

void paintFindingMark(QPainter &painter, const QStyleOptionViewItem &option, const FindingMark &mark)
{
    // On a selected item the mark stands on a rim of the view's base colour,
    // so it keeps its hue rather than fading into the selection's.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor base = option.palette.color(QPalette::Base);
    const QColor colour = readableOn(mark.error ? QColor(0xD0, 0x20, 0x20) : QColor(0xC0, 0x80, 0x00), base);
    // Pulled in by one pixel a side, so the 2 wide pen, centred on the line, stays inside the
    // item.
    const QRect frame = option.rect.adjusted(1, 1, -1, -1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (selected) {
        // 4 wide under the 2 wide frame on the same line, which leaves a rim of 1 on either side.
        painter.setPen(QPen(base, 4));
        painter.drawRect(frame);
    }
    painter.setPen(QPen(colour, 2));
    painter.drawRect(frame);
    // A corner filled as well, so the mark does not hang on colour alone
    // beside the keyboard's frame of the current cell.
    const QPoint corner = option.rect.topRight();
    // At most 7, and less on a low item: one 10 pixels high gets 5.
    const int size = qMin(7, option.rect.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon({corner, corner + QPoint(-size, 0), corner + QPoint(0, size)}));
    painter.restore();
}

bool showFindingTip(QHelpEvent *event, QAbstractItemView *view, const FindingMark *mark)
{
    if (!mark || event->type() != QEvent::ToolTip)
        return false;
    QToolTip::showText(event->globalPos(), mark->text, view);
    return true;
}

void markListItems(QListWidget *list, MarkOf markOf)
{
    // A view does not own its delegate, so the list is made its parent and deletes it.
    list->setItemDelegate(new MarkedItemDelegate(std::move(markOf), list));
}

const FindingMark *findingMarkOf(const QListWidget *list, int row)
{
    const auto *delegate = qobject_cast<const MarkedItemDelegate *>(list->itemDelegate());
    return delegate ? delegate->markAt(row, 0) : nullptr;
}
