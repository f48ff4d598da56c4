#pragma once

#include "FindingMarks.h"
#include "sampledex.h"

#include <QTableWidget>

#include <array>
#include <functional>
#include <span>
#include <variant>
#include <vector>

class QTableView;

// The grid of the selected entry's samples, one row per sample, numbered from
// 0 in the row header. Sample ID stays in place while the other columns scroll
// sideways beneath it; the hidden Offset column keeps the place of the
// sample's offset, which a descriptor file never gives back. The grid shows
// and reads rows; storing them is the window's work.
class SampleGrid : public QTableWidget {
    Q_OBJECT

public:
    enum Column { SampleID, Category, SubID, Loop, Offset, StartLoop, EndLoop, ColumnCount };

    // One row's cells as the user left them, Loop as its value.
    using RowTexts = std::array<QString, ColumnCount>;
    using RowNumberPainter = std::function<void(QPainter &, const QRect &header, int row)>;

    // `paintRowNumber` paints each row header's number over its blank section.
    explicit SampleGrid(RowNumberPainter paintRowNumber, QWidget *parent = nullptr);

    // Fills the grid with one row per sample and shows its top-left corner.
    // Its own signals are blocked, so no filled value counts as an edit; its
    // model still reports the rows.
    // Its first cell is current, so the keyboard starts there.
    void showSamples(const std::vector<sampleDetails> &samples);
    // The row numbers take the width of `rows` rows, so it stays one width
    // from entry to entry; more rows than that widen it as they come.
    void numberRowsUpTo(int rows);
    // Shows `sample` in `row`, as a fill would; also no edit.
    void setRow(int row, const sampleDetails &sample);
    // Inserts rows showing `samples` before `row`, in one step of the model.
    void insertSamples(int row, std::span<const sampleDetails> samples);
    // Removes `rows` (ascending), each run of neighbours in one step; the row
    // now at the first one's place becomes the current and selected one.
    void removeRows(const std::vector<int> &rows);
    // The selected rows in grid order.
    std::vector<int> selectedRowNumbers() const;
    RowTexts rowTexts(int row) const;

    // Where the user is: the current cell and how far the grid is scrolled.
    struct Place {
        int row = -1;
        int column = -1;
        int down = 0;
        int across = 0;
    };
    Place place() const;
    // After a refill: the same cell current and selected, scrolled as before.
    void restorePlace(const Place &place);

    // After the user ticked or cleared a Loop box: its value becomes 1 or 0
    // and its row the current one. An untouched box keeps the loaded value,
    // so 2 stays 2.
    void syncLoopValue(QTableWidgetItem *item);

    // The marks of the cells where the checker found something, asked for
    // at each paint; setting them paints the grid anew.
    void setMarks(MarkOf markOf);
    const FindingMark *markAt(int row, int column) const;

    // The widgets where the pointer's clicks on the grid arrive: the cells'
    // and the headers' viewports, the frozen column's among them.
    QList<QObject *> pointerAreas() const;
    // The data row under `position` of one of those areas; -1 on the column
    // headers and below the last row.
    int rowAtPointer(const QObject *area, QPoint position) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void buildFrozenColumn();
    void placeFrozenColumn();
    std::vector<int> columnStops() const;
    void snapAcross(int value);
    void anchorAt(const QModelIndex &current);
    void setNumber(int row, int column, uint32_t value);
    void editorClosed(QAbstractItemDelegate::EndEditHint hint);

    QTableView *frozenSampleID_ = nullptr;
    MarkOf markOf_;
    int across_ = 0; // the last horizontal position, to snap in the direction moved
    bool anchoring_ = false;
    int pressedRow_ = -1; // of a plain click, until its release
};

// The sample a committed row stands for, or the message telling the user why
// the row cannot be stored: every cell must hold a whole number that fits its
// field.
std::variant<sampleDetails, QString> checkedSample(const SampleGrid::RowTexts &cells);
