// Filling the sample grid with 10,000 rows through the real window, against
// the bare cost of making the same kinds of table items and against a plain
// table filled with them row by row with its signals on, in the same run.
#include "SampledexDialog.h"
#include "WindowBenchMain.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int rowCount = 10000;
constexpr int columnCount = 7;

// A shown window whose one entry holds 10,000 samples.
SampledexDialog &window()
{
    static SampledexDialog *shown = [] {
        auto *dialog = new SampledexDialog;
        dialog->show();
        sampleDescription entry;
        std::memcpy(entry.fileName, "big.pac", 8);
        for (uint32_t i = 0; i < rowCount; ++i)
            entry.details.push_back(
                {i, uint8_t(i % 5), uint8_t(i), uint16_t(i % 3 == 0), i * 32, i, i + 100});
        dialog->model().addSampledex(std::move(entry), 0);
        return dialog;
    }();
    return *shown;
}

// Selecting the entry runs displayDetails; the event loop then lays out and
// paints what is visible.
void BM_DisplayDetails(benchmark::State &state)
{
    auto *list = window().findChild<QListWidget *>("listBoxFiles");
    if (list->count() == 0)
        list->addItem("big.pac");
    for (auto _ : state) {
        list->clearSelection();
        list->setCurrentRow(0);
        QApplication::processEvents();
    }
    const auto *grid = window().findChild<QTableWidget *>("dataGridViewDetails");
    if (grid->rowCount() != rowCount)
        state.SkipWithError("the grid was not filled");
    state.SetItemsProcessed(int64_t(state.iterations()) * rowCount);
}

// The same kind of Loop cell the window makes.
QTableWidgetItem *checkItem(bool ticked)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, uint(ticked));
    return item;
}

void BM_ItemsOnly(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<QTableWidgetItem *> items;
        items.reserve(rowCount * columnCount);
        for (int i = 0; i < rowCount * columnCount; ++i)
            items.push_back(i % columnCount == 3 ? checkItem(i % 2)
                                                 : new QTableWidgetItem(QString::number(i)));
        for (QTableWidgetItem *item : items)
            delete item;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rowCount);
}

void BM_PlainTableRowByRow(benchmark::State &state)
{
    QTableWidget table(0, columnCount);
    table.show();
    for (auto _ : state) {
        table.setRowCount(0);
        for (int row = 0; row < rowCount; ++row) {
            table.insertRow(row);
            for (int column = 0; column < columnCount; ++column)
                table.setItem(row, column,
                              column == 3 ? checkItem(row % 3 == 0)
                                          : new QTableWidgetItem(QString::number(row)));
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rowCount);
}

BENCHMARK(BM_ItemsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTableRowByRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
