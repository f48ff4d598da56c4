// Pasting 10,000 spreadsheet rows into the grid through the window's Edit
// menu, over and below an entry's rows and as new rows in its middle, each
// one undo step, against filling the grid with the same number of rows by
// selecting an entry, in the same run.
#include "SampledexDialog.h"
#include "WindowBenchMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTableWidget>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int pastedRows = 10000;
constexpr int entryRows = 1000;

// A shown window with two entries: 1,000 samples and 10,000.
SampledexDialog &window()
{
    static SampledexDialog *shown = [] {
        auto *dialog = new SampledexDialog;
        dialog->show();
        for (const auto &[name, rows] :
             {std::pair{"cave.pac", entryRows}, std::pair{"big.pac", pastedRows}}) {
            sampleDescription entry;
            std::memcpy(entry.fileName, name, std::strlen(name) + 1);
            for (uint32_t i = 0; i < uint32_t(rows); ++i)
                entry.details.push_back({i, uint8_t(i % 5), uint8_t(i), uint16_t(i % 3 == 0), 0, i, i + 100});
            dialog->model().addSampledex(std::move(entry), uint32_t(dialog->model().getPacCount()));
        }
        auto *list = dialog->findChild<QListWidget *>("listBoxFiles");
        list->addItems({"cave.pac", "big.pac"});
        return dialog;
    }();
    return *shown;
}

QString spreadsheetText()
{
    QString text;
    for (int i = 0; i < pastedRows; ++i)
        text += QString("%1\t%2\t%3\t%4\t%5\t%6\n")
                    .arg(50000 + i)
                    .arg(i % 7)
                    .arg(i % 200)
                    .arg(i % 2)
                    .arg(i)
                    .arg(2 * i);
    return text;
}

QTableWidget *grid()
{
    return window().findChild<QTableWidget *>("dataGridViewDetails");
}

void showEntry(int entry)
{
    auto *list = window().findChild<QListWidget *>("listBoxFiles");
    list->clearSelection();
    list->setCurrentRow(entry);
    QApplication::processEvents();
}

// Triggers the Edit menu item `name` at `row` of the 1,000-row entry, then
// takes the step back outside the timing.
void paste(benchmark::State &state, const char *name, int row, const char *step)
{
    QApplication::clipboard()->setText(spreadsheetText());
    QAction *command = window().findChild<QAction *>(name);
    QAction *undo = window().findChild<QAction *>("undoToolStripMenuItem");
    showEntry(0);
    for (auto _ : state) {
        grid()->setCurrentCell(row, 0);
        command->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        if (grid()->rowCount() != (row == 0 ? pastedRows : entryRows + pastedRows) ||
            undo->text() != QString("&Undo ") + step)
            state.SkipWithError("the paste was not one whole step");
        undo->trigger();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * pastedRows);
}

void BM_PasteOverAndBelow(benchmark::State &state)
{
    paste(state, "pasteToolStripMenuItem", 0, "Paste");
}

void BM_PasteAsNewRows(benchmark::State &state)
{
    paste(state, "pasteAsNewRowsToolStripMenuItem", entryRows / 2, "Paste as New Rows");
}

// The reference: the grid filled with 10,000 rows by selecting their entry.
void BM_ShowTenThousandRows(benchmark::State &state)
{
    for (auto _ : state) {
        showEntry(1);
        showEntry(0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * pastedRows);
}

BENCHMARK(BM_ShowTenThousandRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOverAndBelow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteAsNewRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
