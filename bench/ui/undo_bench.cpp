// Undo on a descriptor of many small entries, 52,361 of 1 to 3 samples with
// 31-character names: the time of one cell edit and the heap its step keeps,
// the time of its undo, and opening such a descriptor until the window has
// painted it; beside a plain list filled item by item and filled at once, in
// the same run.
#include "SampledexDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>

namespace {

constexpr int entryCount = 52361;

sampledex manySmallEntries()
{
    sampledex model;
    model.setDescription("Many small archives, one by one");
    for (uint32_t i = 0; i < entryCount; ++i) {
        sampleDescription entry;
        const std::string name = "archive_" + std::to_string(1000000 + i) + "_sound_effects.pac";
        std::memcpy(entry.fileName, name.data(), std::min<size_t>(name.size(), 31));
        for (uint32_t s = 0; s < 1 + i % 3; ++s)
            entry.details.push_back({i * 3 + s, uint8_t(i % 7), uint8_t(s), uint16_t(s == 1), 0, s, s + 9});
        model.addSampledex(std::move(entry), i);
    }
    return model;
}

QString descriptorPath()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath("undo_bench_many_entries.bin");
        manySmallEntries().saveSampledex(file.toUtf8().constData(), false);
        return file;
    }();
    return path;
}

SampledexDialog &openWindow()
{
    static SampledexDialog *window = [] {
        auto *shown = new SampledexDialog;
        shown->show();
        shown->openFile(descriptorPath());
        QApplication::processEvents();
        return shown;
    }();
    return *window;
}

QTableWidget *grid(SampledexDialog &window)
{
    return window.findChild<QTableWidget *>("dataGridViewDetails");
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Each edit changes Category of the first row, as typing a value and Return.
void BM_CellEditStep(benchmark::State &state)
{
    SampledexDialog &window = openWindow();
    QTableWidgetItem *category = grid(window)->item(0, 1);
    const size_t before = heapInUse();
    int value = 0;
    for (auto _ : state)
        category->setText(QString::number(++value % 200));
    state.counters["heap_per_step"] = double(heapInUse() - before) / double(state.iterations());
}

// Undo and Redo of the last cell edit, one after the other.
void BM_UndoAndRedoCellEdit(benchmark::State &state)
{
    SampledexDialog &window = openWindow();
    grid(window)->item(0, 2)->setText("77");
    QAction *undo = window.findChild<QAction *>("undoToolStripMenuItem");
    QAction *redo = window.findChild<QAction *>("redoToolStripMenuItem");
    for (auto _ : state) {
        undo->trigger();
        redo->trigger();
    }
    state.SetItemsProcessed(2 * int64_t(state.iterations()));
}

void BM_OpenUntilPainted(benchmark::State &state)
{
    SampledexDialog window;
    window.show();
    for (auto _ : state) {
        window.openFile(descriptorPath());
        QApplication::processEvents();
    }
    if (window.findChild<QListWidget *>("listBoxFiles")->count() != entryCount)
        state.SkipWithError("the list was not filled");
}

QStringList names()
{
    QStringList all;
    const sampledex model = manySmallEntries();
    for (const sampleDescription &entry : model.entries())
        all << QString::fromLocal8Bit(entry.fileName);
    return all;
}

void BM_PlainListItemByItem(benchmark::State &state)
{
    const QStringList all = names();
    QListWidget list;
    list.show();
    for (auto _ : state) {
        list.clear();
        for (const QString &name : all)
            list.addItem(name);
        QApplication::processEvents();
    }
}

void BM_PlainListAtOnce(benchmark::State &state)
{
    const QStringList all = names();
    QListWidget list;
    list.setUniformItemSizes(state.range(0) != 0);
    list.show();
    for (auto _ : state) {
        list.clear();
        list.addItems(all);
        QApplication::processEvents();
    }
}

BENCHMARK(BM_CellEditStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoAndRedoCellEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenUntilPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListItemByItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListAtOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
