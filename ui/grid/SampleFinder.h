#pragma once

#include "sampledex.h"

#include <QObject>

#include <functional>
#include <optional>

class QListWidget;
class SampleGrid;

// Finding a sample by its ID in any entry: Find asks for the ID and goes to
// the first row that holds it, Find Next to the next one, on past the last
// back to the first. Going to a row selects its entry in the PAC list, which
// shows the entry in the grid, and makes the row's Sample ID the grid's
// current cell.
class SampleFinder : public QObject {
public:
    struct Place {
        int entry = 0;
        int row = -1; // before the entry's first row
    };

    SampleFinder(QWidget *window, std::function<const sampledex &()> model, QListWidget *list,
                 SampleGrid *grid);

    void ask();
    void findNext();

private:
    void findAfter(Place after);
    void show(Place found);

    QWidget *window_;
    std::function<const sampledex &()> model_;
    QListWidget *list_;
    SampleGrid *grid_;
    std::optional<uint32_t> wanted_;
};

// The first sample after `after` whose ID is `id`, in entry order and row
// order, past the end round to the start.
std::optional<SampleFinder::Place> findSample(const sampledex &model, uint32_t id, SampleFinder::Place after);
