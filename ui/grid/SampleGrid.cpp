#include "SampleGrid.h"

#include "FindingMarks.h"
#include "GridAccessibility.h"
#include "KeyTable.h"
#include "ReadableMarks.h"
#include "TypingLimits.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

namespace {

struct ColumnSetting {
    const char *header;
    int width;        // 0: the toolkit's default
    int typingLimit;  // 0: not typed into
    uint32_t largest; // the largest value the sample's field takes from the grid
};

constexpr std::array<ColumnSetting, SampleGrid::ColumnCount> columns{{
    {"Sample ID", 64, 4, INT32_MAX},
    {"Category", 64, 3, UINT8_MAX},
    {"SubID", 64, 3, UINT8_MAX},
    {"Loop", 48, 0, UINT16_MAX},
    {"Offset", 0, 10, INT32_MAX},
    {"Start Loop", 0, 10, INT32_MAX},
    {"EndLoop", 0, 10, INT32_MAX},
}};

// A key that moves the current cell with Ctrl and without Shift, as Ctrl+End.
bool movesWithCtrl(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    const bool moves = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || key.key() == Qt::Key_Left ||
                       key.key() == Qt::Key_Right || key.key() == Qt::Key_Home || key.key() == Qt::Key_End ||
                       key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown;
    return moves && (key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
}

// A plain click on a row of a selection of several, pressed and released
// there, leaves that row alone selected, as in a spreadsheet.
int plainPressRow(const QAbstractItemView &view, const QMouseEvent &press)
{
    const bool plain =
        press.button() == Qt::LeftButton && !(press.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    return plain ? view.indexAt(press.position().toPoint()).row() : -1;
}

void selectOnlyClickedRow(QAbstractItemView &view, const QMouseEvent &release, int pressedRow)
{
    const QModelIndex index = view.indexAt(release.position().toPoint());
    if (pressedRow < 0 || index.row() != pressedRow || view.selectionModel()->selectedRows().size() < 2)
        return;
    view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The loaded loop value lives beside the check box, so an untouched box writes
// back exactly what was loaded.
constexpr int loopValueRole = Qt::UserRole;

void showLoopValue(QTableWidgetItem *item, uint16_t value)
{
    item->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    item->setData(loopValueRole, uint(value));
}

QTableWidgetItem *loopItem(uint16_t value)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    showLoopValue(item, value);
    return item;
}

// A signed 32-bit decimal integer with optional sign and surrounding blanks.
std::optional<int32_t> integerValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// The area of a view that holds no cells shows the menu bar's colour.
void paintBelowRows(QTableView *view)
{
    QWidget *viewport = view->viewport();
    const QHeaderView *across = view->horizontalHeader();
    const QHeaderView *down = view->verticalHeader();
    const QRect cells(0, 0, across->length() - across->offset(), down->length() - down->offset());
    QPainter painter(viewport);
    painter.setClipRegion(QRegion(viewport->rect()).subtracted(cells));
    painter.fillRect(viewport->rect(), QApplication::palette("QMenuBar").color(QPalette::Window));
}

// Cell editors with the columns' typing limits.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAccessibleName(columns[size_t(index.column())].header);
        // Ctrl+Y redoes the typing, as the window's Redo would redo a step;
        // Insert adds no row while the user types.
        claimKeys(editor, {{Qt::CTRL | Qt::Key_Y, [editor] { editor->redo(); }}, {Qt::Key_Insert, [] {}}});
        limitTyping(editor, columns[size_t(index.column())].typingLimit);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        setUncutText(static_cast<QLineEdit *>(editor), index.data(Qt::EditRole).toString(),
                     columns[size_t(index.column())].typingLimit);
    }

    // While the keyboard is in the grid its current cell is framed, so it
    // stands out of the selected row; the frozen column's view belongs to the
    // grid it lies over.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() == SampleGrid::Loop && isDarkPalette(option.palette))
            outlineLoopBox(painter, option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const SampleGrid *grid = gridOf(view);
        if (const FindingMark *mark = grid->markAt(index.row(), index.column()))
            paintFindingMark(*painter, option, *mark);
        if (index != view->currentIndex() || !grid->hasFocus())
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::HighlightedText), 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        return showFindingTip(event, view, gridOf(view)->markAt(index.row(), index.column())) ||
               QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    static const SampleGrid *gridOf(const QAbstractItemView *view)
    {
        const auto *grid = qobject_cast<const SampleGrid *>(view);
        return grid ? grid : static_cast<const SampleGrid *>(view->parentWidget());
    }

    // A dark palette's box outline is drawn near its cell's colour; the box
    // gets an outline of its own that stands out of the cell.
    void outlineLoopBox(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem box = option;
        initStyleOption(&box, index);
        const QWidget *view = option.widget;
        const QRect mark = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, view);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QColor cell = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->save();
        painter->setPen(readableOn(option.palette.color(QPalette::Mid), cell));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(mark.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// Row header whose numbers are painted by its owner, counted from 0.
class RowNumberHeader : public QHeaderView {
public:
    RowNumberHeader(SampleGrid::RowNumberPainter paintNumber, QWidget *parent)
        : QHeaderView(Qt::Vertical, parent), paintNumber_(std::move(paintNumber))
    {
        setSectionsClickable(true);
        setHighlightSections(true);
        setSectionResizeMode(QHeaderView::Fixed);
    }

    void numberUpTo(int rows) { largest_ = rows; }

    // Four digits and more keep their place with a margin on either side, so
    // the columns stay where they are from entry to entry.
    QSize sizeHint() const override
    {
        const int digits = std::max<int>(4, int(QString::number(std::max(largest_, count())).size()));
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return {fontMetrics().horizontalAdvance(QString(digits, '0')) + 4 * margin,
                QHeaderView::sizeHint().height()};
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        option.text.clear();
        // The style restores the clip it found, which would hide the number.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        paintNumber_(*painter, rect, logicalIndex);
    }

private:
    SampleGrid::RowNumberPainter paintNumber_;
    int largest_ = 0;
};

// The frozen column's header shows one section, which the style would paint
// as a header's only one, without the divider the grid's own sections have.
class FrozenHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        option->position = QStyleOptionHeader::Beginning;
    }
};

// The second view that shows the Sample ID column over the grid's own.
class FrozenColumn : public QTableView {
public:
    // While `anchoring` holds, a move changes no selection.
    FrozenColumn(QWidget *parent, const bool &anchoring) : QTableView(parent), anchoring_(anchoring)
    {
        setHorizontalHeader(new FrozenHeader(Qt::Horizontal, this));
    }

    // Opens the editor of a Sample ID cell here, where it can be seen.
    bool editInstead(const QModelIndex &index, EditTrigger trigger, QEvent *event)
    {
        return edit(index, trigger, event);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        paintBelowRows(this);
        QTableView::paintEvent(event);
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        return anchoring_ ? QItemSelectionModel::NoUpdate : QTableView::selectionCommand(index, event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        pressedRow_ = plainPressRow(*this, *event);
        QTableView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QTableView::mouseReleaseEvent(event);
        selectOnlyClickedRow(*this, *event, pressedRow_);
    }

    // The grid tells assistive tools of the moves both views show.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        QAbstractItemView::selectionChanged(selected, deselected);
    }

private:
    const bool &anchoring_;
    int pressedRow_ = -1;
};

} // namespace

SampleGrid::SampleGrid(RowNumberPainter paintRowNumber, QWidget *parent)
    : QTableWidget(0, ColumnCount, parent)
{
    setObjectName("dataGridViewDetails");
    setAccessibleName("Samples");
    setVerticalHeader(new RowNumberHeader(std::move(paintRowNumber), this));
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A plain click or arrow selects one whole row; Shift, Ctrl and Ctrl+A
    // select several, as in a spreadsheet.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setWordWrap(false);

    QStringList headers;
    for (const ColumnSetting &column : columns)
        headers << column.header;
    setHorizontalHeaderLabels(headers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < ColumnCount; ++column)
        if (columns[size_t(column)].width)
            setColumnWidth(column, columns[size_t(column)].width);
    setColumnHidden(Offset, true);
    // As tall as a line of text, not the header's taller default.
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    buildFrozenColumn();
    describeGridForAssistiveTools(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SampleGrid::snapAcross);
}

// A second view of the same cells, showing only Sample ID, lies over the
// grid's first column and scrolls up and down with it.
void SampleGrid::buildFrozenColumn()
{
    frozenSampleID_ = new FrozenColumn(this, anchoring_);
    frozenSampleID_->setObjectName("frozenSampleID");
    frozenSampleID_->setModel(model());
    frozenSampleID_->setSelectionModel(selectionModel());
    frozenSampleID_->setItemDelegate(new CellDelegate(frozenSampleID_)); // each view closes its own editors
    frozenSampleID_->setSelectionBehavior(selectionBehavior());
    frozenSampleID_->setSelectionMode(selectionMode());
    frozenSampleID_->setEditTriggers(editTriggers());
    frozenSampleID_->setContextMenuPolicy(Qt::PreventContextMenu);
    frozenSampleID_->setFocusPolicy(Qt::NoFocus);
    frozenSampleID_->setFrameShape(QFrame::NoFrame);
    frozenSampleID_->verticalHeader()->hide();
    frozenSampleID_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozenSampleID_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozenSampleID_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozenSampleID_->horizontalHeader()->setHighlightSections(false);
    frozenSampleID_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenSampleID_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < ColumnCount; ++column)
        frozenSampleID_->setColumnHidden(column, column != SampleID);
    frozenSampleID_->setColumnWidth(SampleID, columnWidth(SampleID));
    viewport()->stackUnder(frozenSampleID_);
    for (const QAbstractItemView *view :
         std::initializer_list<const QAbstractItemView *>{this, frozenSampleID_})
        connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) { editorClosed(hint); });

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { anchorAt(current); });
    connect(frozenSampleID_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenSampleID_->verticalScrollBar(),
            &QScrollBar::setValue);
}

void SampleGrid::placeFrozenColumn()
{
    frozenSampleID_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(),
                                 columnWidth(SampleID), viewport()->height() + horizontalHeader()->height());
}

// Return moves down a row, as in a spreadsheet; Ctrl+Tab, and Tab at the last
// cell (Shift+Tab at the first), leave the grid.
void SampleGrid::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
    const QModelIndex current = currentIndex();
    const bool atEnd =
        back ? current == model()->index(0, 0) : current == model()->index(rowCount() - 1, ColumnCount - 1);
    if (tab && (event->modifiers().testFlag(Qt::ControlModifier) || atEnd || !current.isValid()))
        QWidget::focusNextPrevChild(!back);
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasFocus() &&
             currentRow() + 1 < rowCount()) // not the Return an editor passed on, whose commit moves down
        setCurrentCell(currentRow() + 1, currentColumn());
    else
        QTableWidget::keyPressEvent(event);
}

// A move made by the window, not by a key or a click, selects the one row it
// goes to, whichever modifier keys are held at the time (Ctrl of Ctrl+Z, say);
// so does a move with Ctrl (Ctrl+End to the last row), as with no selection
// of several rows.
QItemSelectionModel::SelectionFlags SampleGrid::selectionCommand(const QModelIndex &index,
                                                                 const QEvent *event) const
{
    if (anchoring_)
        return QItemSelectionModel::NoUpdate;
    const bool byWindow =
        !event && QGuiApplication::mouseButtons() == Qt::NoButton; // not a row header's click
    if (byWindow || (event && movesWithCtrl(*event)))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTableWidget::selectionCommand(index, event);
}

void SampleGrid::mousePressEvent(QMouseEvent *event)
{
    pressedRow_ = plainPressRow(*this, *event);
    QTableWidget::mousePressEvent(event);
}

void SampleGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    selectOnlyClickedRow(*this, *event, pressedRow_);
}

// Shift extends a selection from the row last gone to without it, in both
// views alike: each keeps where such a range starts, so each learns of the
// other's moves.
void SampleGrid::anchorAt(const QModelIndex &current)
{
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
        return;
    anchoring_ = true;
    setCurrentIndex(current);
    frozenSampleID_->setCurrentIndex(current);
    anchoring_ = false;
}

// The grid's own editor of a Sample ID cell would lie under the frozen column.
bool SampleGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (index.column() == SampleID)
        return static_cast<FrozenColumn *>(frozenSampleID_)->editInstead(index, trigger, event);
    return QTableWidget::edit(index, trigger, event);
}

// Return commits and moves down one row, as in a spreadsheet. The frozen
// column takes no focus, so the keyboard comes back to the grid from its
// editor, unless the user has gone elsewhere.
void SampleGrid::editorClosed(QAbstractItemDelegate::EndEditHint hint)
{
    if (!QApplication::focusWidget())
        setFocus();
    if (hint == QAbstractItemDelegate::SubmitModelCache && currentRow() + 1 < rowCount())
        setCurrentCell(currentRow() + 1, currentColumn());
}

// The cells beside Sample ID are seen only right of the frozen column, and
// Sample ID itself is always seen there: moving to it scrolls only up or down.
void SampleGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int across = horizontalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    if (index.column() == SampleID)
        horizontalScrollBar()->setValue(across);
    else if (const int hidden = columnWidth(SampleID) - visualRect(index).left(); hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

// Assistive tools hear of each move once, numbered as the grid reads to them.
void SampleGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    announceCurrentCell(this, current);
}

void SampleGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    announceSelection(this, selected, deselected);
}

void SampleGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                             const QList<int> &roles)
{
    QTableWidget::dataChanged(topLeft, bottomRight, roles);
    if (topLeft == bottomRight && topLeft.column() == Loop && roles.contains(Qt::CheckStateRole))
        announceCheckChange(this, topLeft);
}

// The horizontal positions that put a column's left edge at the frozen
// column's right one, from the first column beside it on.
std::vector<int> SampleGrid::columnStops() const
{
    std::vector<int> stops;
    for (int column = SampleID + 1; column < ColumnCount; ++column)
        if (!isColumnHidden(column))
            stops.push_back(columnViewportPosition(column) + horizontalOffset() - columnWidth(SampleID));
    return stops;
}

// The grid scrolls sideways by whole columns, as a spreadsheet does, so each
// column lies wholly under the frozen one or wholly beside it, never cut by
// its edge: a position between two stops goes on to the next one in the
// direction it moved.
void SampleGrid::snapAcross(int value)
{
    const std::vector<int> stops = columnStops();
    const bool forward = value > across_;
    across_ = value;
    if (stops.empty() || std::binary_search(stops.begin(), stops.end(), value))
        return;
    const auto after = std::lower_bound(stops.begin(), stops.end(), value);
    const int stop = forward ? (after == stops.end() ? stops.back() : *after)
                             : (after == stops.begin() ? stops.front() : *std::prev(after));
    horizontalScrollBar()->setValue(stop);
}

SampleGrid::Place SampleGrid::place() const
{
    return {currentRow(), currentColumn(), verticalScrollBar()->value(), horizontalScrollBar()->value()};
}

// The scroll bars learn the new rows' extent only at the next layout, which
// would cut the old position short.
void SampleGrid::restorePlace(const Place &place)
{
    setCurrentCell(place.row, place.column);
    updateGeometries();
    verticalScrollBar()->setValue(place.down);
    horizontalScrollBar()->setValue(place.across);
}

// The frozen column shows the current cell's frame by the grid's focus.
void SampleGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    frozenSampleID_->viewport()->update();
}

void SampleGrid::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    frozenSampleID_->viewport()->update();
}

void SampleGrid::paintEvent(QPaintEvent *event)
{
    paintBelowRows(this);
    QTableWidget::paintEvent(event);
}

// Runs whenever the grid or one of its headers changes size, so the frozen
// column follows the row header's width and the viewport's height.
void SampleGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    if (!frozenSampleID_) // the grid lays itself out while it is built, before the column exists
        return;
    placeFrozenColumn();
    // The last stop may lie past the end the cells' width gives: the scroll
    // bar reaches it, so the last column can lie right of the frozen one.
    QScrollBar *bar = horizontalScrollBar();
    const std::vector<int> stops = columnStops();
    if (bar->maximum() > 0 && !stops.empty()) {
        const auto last = std::lower_bound(stops.begin(), stops.end(), bar->maximum());
        bar->setMaximum(last == stops.end() ? stops.back() : *last);
    }
}

void SampleGrid::numberRowsUpTo(int rows)
{
    static_cast<RowNumberHeader *>(verticalHeader())->numberUpTo(rows);
    updateGeometries();
}

// The grid's rows are emptied and made anew without a layout in between, so
// the scroll position would carry over from the previous rows.
void SampleGrid::showSamples(const std::vector<sampleDetails> &samples)
{
    const QSignalBlocker blocker(this);
    setRowCount(0);
    setRowCount(int(samples.size()));
    for (int row = 0; row < int(samples.size()); ++row)
        setRow(row, samples[size_t(row)]);
    if (!samples.empty())
        setCurrentCell(0, SampleID);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void SampleGrid::setRow(int row, const sampleDetails &sample)
{
    const QSignalBlocker blocker(this);
    setNumber(row, SampleID, sample.sampleID);
    setNumber(row, Category, sample.category);
    setNumber(row, SubID, sample.subID);
    if (QTableWidgetItem *loop = item(row, Loop))
        showLoopValue(loop, sample.loop);
    else
        setItem(row, Loop, loopItem(sample.loop));
    setNumber(row, Offset, 0);
    setNumber(row, StartLoop, sample.startLoop);
    setNumber(row, EndLoop, sample.endLoop);
}

void SampleGrid::insertSamples(int row, std::span<const sampleDetails> samples)
{
    model()->insertRows(row, int(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        setRow(row + int(i), samples[i]);
}

void SampleGrid::removeRows(const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    const int column = std::max(currentColumn(), int(SampleID));
    for (size_t end = rows.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        model()->removeRows(rows[start], int(end - start));
        end = start;
    }
    if (rowCount() > 0)
        setCurrentCell(std::min(rows.front(), rowCount() - 1), column);
}

std::vector<int> SampleGrid::selectedRowNumbers() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A cell that is there keeps its item, which may be the one being committed.
void SampleGrid::setNumber(int row, int column, uint32_t value)
{
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(QString::number(value));
    else
        setItem(row, column, new QTableWidgetItem(QString::number(value)));
}

SampleGrid::RowTexts SampleGrid::rowTexts(int row) const
{
    RowTexts texts;
    for (int column = 0; column < ColumnCount; ++column) {
        const QTableWidgetItem *cell = item(row, column);
        texts[size_t(column)] = column == Loop ? cell->data(loopValueRole).toString() : cell->text();
    }
    return texts;
}

void SampleGrid::syncLoopValue(QTableWidgetItem *cell)
{
    if (cell->column() != Loop)
        return;
    const bool ticked = cell->checkState() == Qt::Checked;
    if (ticked != (cell->data(loopValueRole).toUInt() != 0)) {
        const QSignalBlocker blocker(this);
        cell->setData(loopValueRole, ticked ? 1u : 0u);
        // A click on the box alone does not move the current cell.
        setCurrentCell(cell->row(), Loop);
    }
}

QList<QObject *> SampleGrid::pointerAreas() const
{
    return {viewport(), frozenSampleID_->viewport(), verticalHeader()->viewport(),
            horizontalHeader()->viewport(), frozenSampleID_->horizontalHeader()->viewport()};
}

int SampleGrid::rowAtPointer(const QObject *area, QPoint position) const
{
    if (area == viewport() || area == frozenSampleID_->viewport())
        return rowAt(position.y());
    if (area == verticalHeader()->viewport())
        return verticalHeader()->logicalIndexAt(position.y());
    return -1;
}

std::variant<sampleDetails, QString> checkedSample(const SampleGrid::RowTexts &cells)
{
    std::array<int32_t, SampleGrid::ColumnCount> values{};
    for (size_t column = 0; column < cells.size(); ++column) {
        const std::optional<int32_t> value = integerValue(cells[column]);
        if (!value)
            return QString("Invalid value type. Integers expected.");
        values[column] = *value;
    }
    for (size_t column = 0; column < cells.size(); ++column)
        if (values[column] < 0 || uint32_t(values[column]) > columns[column].largest)
            return QString("Value out of range. %1 takes whole numbers from 0 to %2.")
                .arg(columns[column].header)
                .arg(columns[column].largest);
    using enum SampleGrid::Column;
    return sampleDetails{uint32_t(values[SampleID]),
                         uint8_t(values[Category]),
                         uint8_t(values[SubID]),
                         uint16_t(values[Loop]),
                         0,
                         uint32_t(values[StartLoop]),
                         uint32_t(values[EndLoop])};
}

void SampleGrid::setMarks(MarkOf markOf)
{
    markOf_ = std::move(markOf);
    viewport()->update();
    frozenSampleID_->viewport()->update();
}

const FindingMark *SampleGrid::markAt(int row, int column) const
{
    return markOf_ ? markOf_(row, column) : nullptr;
}
