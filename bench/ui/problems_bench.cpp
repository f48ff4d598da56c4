// The checker in the window on a 20 MB descriptor: an edit of a cell as the
// user makes it (the step recorded, the descriptor checked again, the panel
// and the marks refilled and painted), the check and marks alone, against
// the model's check alone in the same run.
#include "LargeDescriptor.h"
#include "ProblemsView.h"
#include "SampleGrid.h"
#include "SampledexDialog.h"
#include "WindowBenchMain.h"
#include "descriptorcheck.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <benchmark/benchmark.h>

namespace {

// A shown window with the large descriptor open, its first entry selected.
SampledexDialog &window()
{
    static SampledexDialog *shown = [] {
        const QString path = QDir::temp().filePath("sampledex-bench-problems.bin");
        sampledex model = largeDescriptor();
        model.saveSampledex(path.toUtf8().constData(), false);
        auto *dialog = new SampledexDialog;
        dialog->show();
        dialog->openFile(path);
        QFile::remove(path);
        QApplication::processEvents();
        return dialog;
    }();
    return *shown;
}

SampleGrid *grid()
{
    return window().findChild<SampleGrid *>("dataGridViewDetails");
}

// Start Loop of row 7 (looped, End Loop 5007) goes past End Loop and back:
// each edit makes or mends a loop-range finding.
void BM_EditCellWithMarks(benchmark::State &state)
{
    QTableWidgetItem *cell = grid()->item(7, SampleGrid::StartLoop);
    bool wrong = false;
    for (auto _ : state) {
        wrong = !wrong;
        cell->setText(wrong ? "9000" : "7");
        QApplication::processEvents();
    }
    if (window().model().entries()[0].details[7].startLoop != (wrong ? 9000u : 7u))
        state.SkipWithError("the edit was not stored");
}

void BM_CheckAndMark(benchmark::State &state)
{
    auto *problems = window().findChild<ProblemsView *>("problemsView");
    for (auto _ : state) {
        problems->refresh();
        QApplication::processEvents();
    }
}

void BM_ModelCheckOnly(benchmark::State &state)
{
    const sampledex &model = window().model();
    for (auto _ : state)
        benchmark::DoNotOptimize(descriptorcheck::check(model));
}

BENCHMARK(BM_ModelCheckOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndMark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCellWithMarks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
