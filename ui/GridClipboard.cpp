/*
 * Turns grid rows into tab-separated lines and back, leaving hidden columns out both ways. A
 * pasted line is laid over the row's present texts, or over zeros for a new row, checked as a
 * whole, and then written to the model and the grid together. Grid row numbers serve as the
 * model's sample indexes, so both must change in step.
 */
#include "GridClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::vector<int> shownColumns(const SampleGrid &grid)
{
    // Positions count the shown columns and the values are grid columns: with only column 1 hidden
    // the list starts 0, 2, so the second field of a line pasted from column 0 belongs to column
    // 2.
    std::vector<int> shown;
    for (int column = 0; column < SampleGrid::ColumnCount; ++column)
        if (!grid.isColumnHidden(column))
            shown.push_back(column);
    return shown;
}

QString rowLine(const SampleGrid &grid, int row, const std::vector<int> &shown)
{
    QStringList cells;
    for (int column : shown)
        cells << (column == SampleGrid::Loop
                      ? QString::number(grid.item(row, column)->checkState() == Qt::Checked)
                      : grid.item(row, column)->text());
    return cells.join('\t');
}

// Spreadsheets end each line with CR LF or LF, the last one too.
QStringList pastedLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression("\r\n|\n|\r"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The row's cells with the line's fields laid over them from `firstShown`
// on; fields past the last column are left out.
SampleGrid::RowTexts withFields(SampleGrid::RowTexts cells, const QString &line,
                                const std::vector<int> &shown, size_t firstShown)
{
    // An empty field still replaces its cell. With four columns shown and `firstShown` 2, a line
    // of three fields fills the last two columns and its third field is dropped.
    const QStringList fields = line.split('\t');
    for (qsizetype i = 0; i < fields.size() && firstShown + size_t(i) < shown.size(); ++i)
        cells[size_t(shown[firstShown + size_t(i)])] = fields[i];
    return cells;
}

} // namespace

bool copyRows(const SampleGrid &grid)
{
    QModelIndexList selected = grid.selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    // Model indexes order by row first, so the lines run from top to bottom whatever order the
    // rows were selected in.
    std::sort(selected.begin(), selected.end());
    const std::vector<int> shown = shownColumns(grid);
    QString text;
    for (const QModelIndex &row : selected)
        text += rowLine(grid, row.row(), shown) + '\n';
    QGuiApplication::clipboard()->setText(text);
    return true;
}

std::optional<QString> pasteRows(SampleGrid &grid, sampledex &model, int entry)
{
    if (entry < 0)
        return QString("Error adding sample detail. No PAC file selected.");
    const std::vector<int> shown = shownColumns(grid);
    const auto current = std::find(shown.begin(), shown.end(), grid.currentColumn());
    const size_t firstShown = current == shown.end() ? 0 : size_t(current - shown.begin());
    int row = grid.currentRow() >= 0 ? grid.currentRow() : grid.rowCount();
    SampleGrid::RowTexts zeros;
    zeros.fill("0");
    for (const QString &line : pastedLines(QGuiApplication::clipboard()->text())) {
        // Asked afresh for each line, since an append lengthens the grid: with 3 rows and current
        // row 2, three lines change row 2 and append rows 3 and 4.
        const bool appended = row >= grid.rowCount();
        const auto checked =
            checkedSample(withFields(appended ? zeros : grid.rowTexts(row), line, shown, firstShown));
        if (const auto *message = std::get_if<QString>(&checked))
            return *message;
        const sampleDetails &sample = std::get<sampleDetails>(checked);
        if (appended) {
            model.addSampleDetail(uint32_t(entry), uint32_t(row), sample);
            grid.insertRow(row);
        } else {
            model.setSampleDetail(uint32_t(entry), uint32_t(row), sample);
        }
        grid.setRow(row, sample);
        ++row;
    }
    return std::nullopt;
}
