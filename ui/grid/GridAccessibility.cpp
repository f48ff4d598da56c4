/*
 * Describes the sample grid to assistive tools as a table of its headers and shown cells. A
 * factory installed in Qt answers for the grid and its frozen column. The grid's interface makes
 * the piece for a header or cell when it is first asked for and keeps its id under a child index
 * that Layout computes. Pieces store only their row and column and read the grid at each call,
 * while a change in the model's shape empties the cache. The announce functions report focus,
 * selection and ticks through the same child indexes.
 */
#include "GridAccessibility.h"

#include "SampleGrid.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

namespace {

// The grid's children in reading order: the column headers of the shown
// columns, then each row as its header and its shown cells.
class Layout {
public:
    // A snapshot, taken anew for each question: hiding a column or adding a row changes the
    // indexes, so a Layout is not to be kept.
    explicit Layout(const QTableWidget *grid)
    {
        for (int column = 0; column < grid->columnCount(); ++column)
            if (!grid->isColumnHidden(column))
                shown_.append(column);
        rows_ = grid->rowCount();
    }

    int shownCount() const { return int(shown_.size()); }
    int rowCount() const { return rows_; }
    // With 5 shown columns and 2 rows there are 5 + 2 * (5 + 1) = 17 children: 0 to 4 are the
    // column headers, 5 is the header of row 0, 6 to 10 its cells, 11 the header of row 1 and 12
    // to 16 its cells.
    int childCount() const { return shownCount() + rows_ * (shownCount() + 1); }
    // This and its reverse give -1 for a column they do not find, which callers test for or pass
    // on as "no column".
    int modelColumn(int shownColumn) const { return shown_.value(shownColumn, -1); }
    int shownColumn(int modelColumn) const { return int(shown_.indexOf(modelColumn)); }

    int headerIndex(int shownColumn) const { return shownColumn; }
    int rowHeaderIndex(int row) const { return shownCount() + row * (shownCount() + 1); }
    int cellIndex(int row, int shownColumn) const { return rowHeaderIndex(row) + 1 + shownColumn; }

    // What child `index` is: a column header (row -1), a row header (column
    // -1) or a cell.
    struct Place {
        int row;
        int shownColumn;
    };
    // Undoes the three index methods for an index from 0 to childCount() - 1. With 5 shown
    // columns, index 13 leaves 8 in the rows: row 8 / 6 = 1, shown column 8 % 6 - 1 = 1. Index 11
    // leaves 6: row 1, column -1, the row's header.
    Place place(int index) const
    {
        if (index < shownCount())
            return {-1, index};
        const int inRows = index - shownCount();
        return {inRows / (shownCount() + 1), inRows % (shownCount() + 1) - 1};
    }

private:
    QList<int> shown_;
    int rows_ = 0;
};

QRect onScreen(const QWidget *widget, QRect rect)
{
    // A null rectangle, that of an item without an area, is handed back unmoved.
    return rect.isNull() ? rect : rect.translated(widget->mapToGlobal(QPoint(0, 0)));
}

class AccessibleGrid;

// A piece of the grid that has no widget of its own: a header or a cell.
class GridPiece : public QAccessibleInterface {
public:
    GridPiece(QTableWidget *grid, int row, int column) : grid_(grid), row_(row), column_(column) {}

    // The QPointer turns null when the grid is destroyed, and the row test fails a piece whose row
    // is gone. Column headers pass that test even in an empty grid, as their row is -1.
    bool isValid() const override { return grid_ && row_ < grid_->rowCount(); }
    // Without an object of its own, a piece is known to Qt only by the id AccessibleGrid registers
    // it under.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return grid_->window()->windowHandle(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    QPointer<QTableWidget> grid_;
    int row_;    // -1 for a column header
    int column_; // the model's column; -1 for a row header
};

class GridHeader : public GridPiece {
public:
    using GridPiece::GridPiece;

    QAccessible::Role role() const override
    {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    // A row's header reads the number it shows, counted from 0.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        if (row_ < 0)
            return grid_->horizontalHeaderItem(column_)->text();
        return QString::number(row_);
    }

    QRect rect() const override
    {
        // The section's position is relative to the header's viewport and follows scrolling, so a
        // section scrolled off to the left or the top starts below 0.
        const QHeaderView *header = row_ < 0 ? grid_->horizontalHeader() : grid_->verticalHeader();
        const int section = row_ < 0 ? column_ : row_;
        const int start = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        const QRect area =
            row_ < 0 ? QRect(start, 0, size, header->height()) : QRect(0, start, header->width(), size);
        return onScreen(header->viewport(), area);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Invisible means that no part lies within the grid's area, as after scrolling; a null
        // rectangle intersects nothing and so counts as invisible too.
        state.invisible = !rect().intersects(onScreen(grid_, grid_->rect()));
        return state;
    }
};

class GridCell : public GridPiece, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    using GridPiece::GridPiece;

    // Made anew at each call, since a QModelIndex must not be kept across changes of the model.
    QModelIndex index() const { return grid_->model()->index(row_, column_); }
    bool isLoop() const { return column_ == SampleGrid::Loop; }

    QAccessible::Role role() const override { return isLoop() ? QAccessible::CheckBox : QAccessible::Cell; }

    // A Loop cell is a check box named as its column; the other cells read
    // their numbers.
    QString text(QAccessible::Text t) const override
    {
        const QString shown = grid_->model()->data(index(), Qt::DisplayRole).toString();
        switch (t) {
        case QAccessible::Name:
            return isLoop() ? grid_->horizontalHeaderItem(column_)->text() : shown;
        case QAccessible::Value:
            // A Loop cell has no value text: its tick is told by state().
            return isLoop() ? QString() : shown;
        default:
            return {};
        }
    }

    QRect rect() const override { return onScreen(grid_->viewport(), grid_->visualRect(index())); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !rect().intersects(onScreen(grid_, grid_->rect()));
        state.selectable = state.focusable = true;
        state.selected = isSelected();
        // The current cell counts as focused whether or not the grid has the keyboard.
        state.focused = grid_->currentIndex() == index();
        state.extSelectable = grid_->selectionMode() == QAbstractItemView::ExtendedSelection;
        if (isLoop()) {
            state.checkable = true;
            state.checked = grid_->model()->data(index(), Qt::CheckStateRole).toInt() == Qt::Checked;
        } else {
            state.editable = true;
        }
        return state;
    }

    // The editor open in this cell, wherever the grid shows it.
    QWidget *openEditor() const
    {
        // Found by the keyboard focus and not by its parent widget: a line edit that has the focus
        // anywhere inside the grid is taken for the current cell's editor. One without the focus
        // is not reported.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor || grid_->currentIndex() != index() || !grid_->isAncestorOf(editor))
            return nullptr;
        return editor;
    }
    int childCount() const override { return openEditor() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QWidget *editor = index == 0 ? openEditor() : nullptr;
        return editor ? QAccessible::queryAccessibleInterface(editor) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The null test comes first because child(0) is null too while no editor is open, and a
        // null argument would match it.
        return child && child == this->child(0) ? 0 : -1;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // static_cast moves the pointer to the base asked for, as the bases lie at different
        // addresses within the object; the caller casts the void pointer back to that same base.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return grid_->selectionModel()->isSelected(index()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    // Tools count shown columns, so with one column hidden to its left, model column 3 is column 2
    // here.
    int columnIndex() const override { return Layout(grid_).shownColumn(column_); }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override
    {
        if (isLoop())
            return {toggleAction(), setFocusAction()};
        return {setFocusAction()};
    }
    // Ticking through the action is a click on the box: the grid stores it.
    void doAction(const QString &name) override
    {
        if (name == setFocusAction()) {
            grid_->setCurrentIndex(index());
        } else if (name == toggleAction() && isLoop()) {
            QTableWidgetItem *box = grid_->item(row_, column_);
            box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// The grid as a table of what it paints, with a cache of the pieces handed
// out; rows coming or going renumber every piece, so a change of rows lets
// them all go.
class AccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleGrid(QTableWidget *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // The pieces are registered with Qt and would outlast the grid's interface if they were not
    // deleted here.
    ~AccessibleGrid() override { forgetPieces(); }

    QTableWidget *grid() const { return static_cast<QTableWidget *>(widget()); }

    int childCount() const override { return Layout(grid()).childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        const Layout layout(grid());
        if (index < 0 || index >= layout.childCount())
            return nullptr;
        // A child asked for again must be the same interface, since indexOfChild compares
        // pointers. The id is kept rather than the pointer, and Qt looks up the interface that
        // belongs to it.
        if (const auto known = pieces_.constFind(index); known != pieces_.constEnd())
            return QAccessible::accessibleInterface(*known);
        const auto [row, shownColumn] = layout.place(index);
        // A row header's shown column is -1, and modelColumn turns that into -1 as well, the value
        // that marks a row header in GridPiece.
        const int column = layout.modelColumn(shownColumn);
        QAccessibleInterface *piece = nullptr;
        if (row < 0 || column < 0)
            piece = new GridHeader(grid(), row, column);
        else
            piece = new GridCell(grid(), row, column);
        // Registering hands the piece over to Qt, so it is deleted through its id in forgetPieces
        // and not with delete.
        pieces_.insert(index, QAccessible::registerAccessibleInterface(piece));
        return piece;
    }

    int indexOfChild(const QAccessibleInterface *piece) const override
    {
        if (!piece)
            return -1;
        // A search through the pieces handed out so far, so its cost grows with their number. An
        // interface that child() did not make, such as the frozen column's, gives -1.
        for (auto known = pieces_.constBegin(); known != pieces_.constEnd(); ++known)
            if (QAccessible::accessibleInterface(known.value()) == piece)
                return known.key();
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // indexAt works in the viewport's coordinates, while tools ask in those of the screen. A
        // point below the last row has no index and so no child.
        const QPoint inCells = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = grid()->indexAt(inCells);
        return index.isValid() ? cellAt(index.row(), Layout(grid()).shownColumn(index.column())) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = grid()->currentIndex();
        if (!current.isValid())
            return nullptr;
        // A current cell in a hidden column gives shown column -1, for which cellAt returns null.
        return cellAt(current.row(), Layout(grid()).shownColumn(current.column()));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        // Other interfaces, such as the widget's actions, come from the base class.
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int shownColumn) const override
    {
        const Layout layout(grid());
        // Tested here because child() could not tell: with 5 shown columns, shown column 5 of row
        // 0 would give index 11, which is in range but is the header of row 1.
        if (row < 0 || row >= layout.rowCount() || shownColumn < 0 || shownColumn >= layout.shownCount())
            return nullptr;
        return child(layout.cellIndex(row, shownColumn));
    }
    QAccessibleInterface *columnHeader(int shownColumn) const
    {
        return child(Layout(grid()).headerIndex(shownColumn));
    }
    QAccessibleInterface *rowHeader(int row) const { return child(Layout(grid()).rowHeaderIndex(row)); }

    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const Layout layout(grid());
        // A selected row holds the indexes of its hidden columns as well; these have no child and
        // are left out.
        for (const QModelIndex &index : grid()->selectionModel()->selectedIndexes())
            if (const int shown = layout.shownColumn(index.column()); shown >= 0)
                cells.append(cellAt(index.row(), shown));
        return cells;
    }

    QString columnDescription(int shownColumn) const override
    {
        const int column = Layout(grid()).modelColumn(shownColumn);
        return column < 0 ? QString() : grid()->horizontalHeaderItem(column)->text();
    }
    QString rowDescription(int row) const override { return QString::number(row); }
    int columnCount() const override { return Layout(grid()).shownCount(); }
    int rowCount() const override { return grid()->rowCount(); }

    // The grid selects whole rows only.
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model lists rows in the order of its ranges, which need not be the grid's.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isRowSelected(int row) const override { return grid()->selectionModel()->isRowSelected(row, {}); }
    bool selectRow(int row) override
    {
        // Goes through the view, so the grid's selection mode decides what becomes of rows already
        // selected.
        grid()->selectRow(row);
        return true;
    }
    bool unselectRow(int row) override
    {
        const QModelIndex first = grid()->model()->index(row, 0);
        // The Rows flag widens the one index to its whole row; other selected rows stay as they
        // are.
        grid()->selectionModel()->select(first, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Qt calls this for table model events. New values need nothing, since the pieces read the
        // grid at each call. After rows or columns come or go, a piece would speak for other data
        // under an id that a tool may already hold.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forgetPieces();
    }

private:
    void forgetPieces() const
    {
        // Takes each piece out of Qt's registry and deletes it, so a pointer got from child() must
        // not be used after this.
        for (const QAccessible::Id id : std::as_const(pieces_))
            QAccessible::deleteAccessibleInterface(id);
        pieces_.clear();
    }

    // From child index to id; mutable because child() is const and fills it.
    mutable QHash<int, QAccessible::Id> pieces_;
};

AccessibleGrid *gridInterface(QTableWidget *grid)
{
    // The cast is unchecked: the grid must be a SampleGrid whose interface came from gridFactory.
    // describeGridForAssistiveTools sees to that by dropping an interface of another type made
    // earlier.
    return static_cast<AccessibleGrid *>(QAccessible::queryAccessibleInterface(grid));
}

QList<QAccessibleInterface *> GridCell::columnHeaderCells() const
{
    // Defined down here because the call needs AccessibleGrid as a complete type.
    return {gridInterface(grid_)->columnHeader(columnIndex())};
}

QList<QAccessibleInterface *> GridCell::rowHeaderCells() const
{
    return {gridInterface(grid_)->rowHeader(row_)};
}

// The frozen column and its viewport are painting only: their editor is one
// of the grid's, and nothing of theirs is read on its own.
class FrozenPart : public QAccessibleWidget {
public:
    FrozenPart(QWidget *part, QTableWidget *grid) : QAccessibleWidget(part, QAccessible::Client), grid_(grid)
    {
    }

    // The grid is the parent for the viewport too, although its parent widget is the frozen
    // column.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The part is painted, so the base class may report it as visible, and tools would then
        // meet the column a second time beside the grid's own cells.
        state.invisible = true;
        return state;
    }

private:
    QPointer<QTableWidget> grid_;
};

QTableWidget *frozenColumnOwner(QObject *object)
{
    // Starts at the object itself, so the frozen column and whatever lies inside it all lead to
    // the grid. If the part of that name has a parent other than a SampleGrid, the answer is null.
    for (QObject *part = object; part; part = part->parent())
        if (part->objectName() == "frozenSampleID")
            return qobject_cast<SampleGrid *>(part->parent());
    return nullptr;
}

QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    // The object's type decides and the class name Qt passes is ignored. While the base classes of
    // a SampleGrid are still being built this cast fails, and Qt's own description is used.
    if (auto *grid = qobject_cast<SampleGrid *>(object))
        return new AccessibleGrid(grid);
    auto *widget = qobject_cast<QWidget *>(object);
    // The frozen column itself and its viewport, not the editors inside it.
    if (widget && !qobject_cast<QLineEdit *>(widget))
        if (QTableWidget *grid = frozenColumnOwner(widget))
            return new FrozenPart(widget, grid);
    // Null leaves the object to the other factories, so the editors and other widgets keep the
    // description Qt gives them.
    return nullptr;
}

} // namespace

// A view sends its first events while it is still being built, before it is
// a grid that the description can know: what was made for it then goes, and
// is made anew when next asked for.
void describeGridForAssistiveTools(SampleGrid *grid)
{
    // A static local is initialised once, so the first grid installs the factory and later ones do
    // not install it again; the comma expression merely gives it a value to hold.
    static const bool installed = (QAccessible::installFactory(gridFactory), true);
    Q_UNUSED(installed);
    QList<QObject *> parts{grid};
    for (QObject *frozen : grid->findChildren<QObject *>("frozenSampleID", Qt::FindDirectChildrenOnly))
        parts << frozen << frozen->findChildren<QObject *>();
    for (QObject *part : parts) {
        QAccessibleInterface *made = QAccessible::queryAccessibleInterface(part);
        // The query above makes an interface where there is none, so a part that already gets the
        // right type is left alone. Editors are skipped because the factory leaves them to Qt, and
        // deleting theirs would only have the same kind made again.
        if (made && !dynamic_cast<AccessibleGrid *>(made) && !dynamic_cast<FrozenPart *>(made) &&
            !qobject_cast<QLineEdit *>(part))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

namespace {

void announce(QTableWidget *grid, const QModelIndex &cell, QAccessible::Event type)
{
    // Stops before the columns are counted when no tool is listening, as this may run at each move
    // of the current cell.
    if (!QAccessible::isActive() || !cell.isValid())
        return;
    const Layout layout(grid);
    const int shown = layout.shownColumn(cell.column());
    if (shown < 0)
        return;
    QAccessibleEvent event(grid, type);
    // The event names the grid and a child index, not a piece; the piece is looked up through
    // child() when the event is read.
    event.setChild(layout.cellIndex(cell.row(), shown));
    QAccessible::updateAccessibility(&event);
}

} // namespace

void announceCurrentCell(QTableWidget *grid, const QModelIndex &current)
{
    announce(grid, current, QAccessible::Focus);
}

void announceSelection(QTableWidget *grid, const QItemSelection &selected, const QItemSelection &deselected)
{
    // One event for each direction, at the first index, however many cells changed. An empty
    // selection gives an invalid index, which announce drops.
    announce(grid, selected.indexes().value(0), QAccessible::SelectionAdd);
    announce(grid, deselected.indexes().value(0), QAccessible::SelectionRemove);
}

void announceCheckChange(QTableWidget *grid, const QModelIndex &box)
{
    if (!QAccessible::isActive() || !box.isValid())
        return;
    const Layout layout(grid);
    QAccessible::State checked;
    // The event tells which states changed, not their new values, so this is set for an untick as
    // well; the tool reads the new value from the cell's state().
    checked.checked = true;
    QAccessibleStateChangeEvent event(
        gridInterface(grid)->cellAt(box.row(), layout.shownColumn(box.column())), checked);
    QAccessible::updateAccessibility(&event);
}
