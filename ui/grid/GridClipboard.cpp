/*
 * Copying turns the shown cells of the selected rows into text, and pasting does the reverse in
 * two phases. First each clipboard line is laid over the cells of the row it falls on, or over
 * zeros for a new row, and checked, with nothing changed yet. Then the accepted samples go into
 * the descriptor entry in one write and after that into the grid. Both must hold the same rows
 * beforehand, since one start row indexes both.
 */
#include "GridClipboard.h"

#include "RowCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::vector<int> shownColumns(const SampleGrid &grid)
{
    std::vector<int> shown;
    for (int column = 0; column < SampleGrid::ColumnCount; ++column)
        if (!grid.isColumnHidden(column))
            shown.push_back(column);
    return shown;
}

// Loop is written from its check box, so a loaded loop value of 5 is copied as 1.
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
    // CR LF comes first in the pattern, so it counts as one break. Only one empty piece is dropped
    // at the end: an empty clipboard gives no lines, while a blank line in the middle stays and is
    // refused as not an integer.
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
    const QStringList fields = line.split('\t');
    // Fields count along the shown columns, so a hidden one is skipped and keeps its value: with
    // Offset hidden, two fields pasted from Loop on land in Loop and Start Loop.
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
    // The selection's order need not be the row order: rows picked as 5, then 2 are copied as 2,
    // 5.
    std::sort(selected.begin(), selected.end());
    const std::vector<int> shown = shownColumns(grid);
    QString text;
    for (const QModelIndex &row : selected)
        text += rowLine(grid, row.row(), shown) + '\n';
    QGuiApplication::clipboard()->setText(text);
    return true;
}

namespace {

// Where a paste begins: over a selection of several rows at its first row
// and first column, as a spreadsheet pastes over a selection; else at the
// current cell, for new rows at its row's first column; past the last row
// when there is none.
struct PasteStart {
    int row;
    size_t field; // of the shown columns
};

PasteStart pasteStart(const SampleGrid &grid, PasteMode mode, const std::vector<int> &shown)
{
    const std::vector<int> selected = grid.selectedRowNumbers();
    if (mode == PasteMode::Overwrite && selected.size() > 1)
        return {selected.front(), 0};
    const int row = grid.currentRow() >= 0 ? grid.currentRow() : grid.rowCount();
    const auto current = std::find(shown.begin(), shown.end(), grid.currentColumn());
    if (mode == PasteMode::AsNewRows || current == shown.end())
        return {row, 0};
    // An index into the shown columns, not a column number: with Offset hidden, Start Loop is
    // column 5 but field 4.
    return {row, size_t(current - shown.begin())};
}

} // namespace

std::optional<QString> pasteRows(SampleGrid &grid, sampledex &model, int entry, PasteMode mode)
{
    if (entry < 0)
        return QString("Error adding sample detail. No PAC file selected.");
    const std::vector<int> shown = shownColumns(grid);
    const auto [start, firstShown] = pasteStart(grid, mode, shown);
    // The rows that can be overwritten; lines past them become new samples. In a grid of 10 rows,
    // 5 lines pasted at row 8 overwrite 2 and insert 3 at row 10.
    const size_t existing = mode == PasteMode::AsNewRows ? 0 : size_t(grid.rowCount() - start);
    SampleGrid::RowTexts zeros;
    zeros.fill("0");

    std::vector<sampleDetails> samples;
    std::optional<QString> refused;
    const QStringList lines = pastedLines(QGuiApplication::clipboard()->text());
    for (const QString &line : lines) {
        const int row = start + int(samples.size());
        // The grid is still unchanged here, so cells that a short line does not reach keep the old
        // row's values.
        const auto checked = checkedSample(
            withFields(samples.size() < existing ? grid.rowTexts(row) : zeros, line, shown, firstShown));
        if (const auto *message = std::get_if<QString>(&checked)) {
            refused = QString("Line %1 of the pasted text (grid row %2): %3")
                          .arg(samples.size() + 1)
                          .arg(row)
                          .arg(*message);
            break;
        }
        samples.push_back(std::get<sampleDetails>(checked));
    }

    const size_t overwritten = std::min(samples.size(), existing);
    const std::span<const sampleDetails> inserted(samples.begin() + ptrdiff_t(overwritten), samples.end());
    // This runs after a refusal too, and stores the lines accepted before it.
    changeSamples(model, entry, [&](std::vector<sampleDetails> &details) {
        std::copy_n(samples.begin(), overwritten, details.begin() + start);
        details.insert(details.begin() + start + ptrdiff_t(overwritten), inserted.begin(), inserted.end());
    });
    for (size_t i = 0; i < overwritten; ++i)
        grid.setRow(start + int(i), samples[i]);
    if (!inserted.empty())
        grid.insertSamples(start + int(overwritten), inserted);
    if (refused)
        grid.setCurrentCell(start + int(samples.size()), std::max(grid.currentColumn(), 0));
    return refused;
}
