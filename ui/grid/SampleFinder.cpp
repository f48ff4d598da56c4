/*
 * Both commands end in findAfter, which searches from a place and either goes to the match or
 * reports that there is none. The last accepted ID is kept between calls; findAfter reads it
 * unchecked, so it must be set first.
 */
#include "SampleFinder.h"

#include "SampleGrid.h"

#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>

#include <climits>

SampleFinder::SampleFinder(QWidget *window, std::function<const sampledex &()> model, QListWidget *list,
                           SampleGrid *grid)
    : QObject(window), window_(window), model_(std::move(model)), list_(list), grid_(grid)
{
}

void SampleFinder::ask()
{
    QInputDialog dialog(window_);
    dialog.setObjectName("findSampleDialog");
    dialog.setWindowTitle("Find Sample");
    dialog.setLabelText("Sample ID:");
    dialog.setInputMode(QInputDialog::IntInput);
    // The range goes in before the value, because the spin box cuts a value to its range: an
    // earlier ID of 5000 would otherwise shrink to the default maximum of 99.
    dialog.setIntRange(0, INT_MAX);
    dialog.setIntValue(int(wanted_.value_or(0)));
    if (dialog.exec() != QDialog::Accepted)
        return;
    wanted_ = uint32_t(dialog.intValue());
    // An empty place is entry 0, row -1, so the search begins at the very first sample.
    findAfter({});
}

void SampleFinder::findNext()
{
    if (wanted_)
        findAfter({list_->currentRow(), grid_->currentRow()});
    else
        ask();
}

void SampleFinder::findAfter(Place after)
{
    if (const std::optional<Place> found = findSample(model_(), *wanted_, after))
        return show(*found);
    QMessageBox box(QMessageBox::Information, QString(), QString("No sample has the ID %1.").arg(*wanted_),
                    QMessageBox::Ok, window_);
    box.exec();
}

void SampleFinder::show(Place found)
{
    // The entry comes first: showing another one puts the grid at its first row, which would undo
    // a cell set earlier.
    list_->setCurrentRow(found.entry);
    grid_->setCurrentCell(found.row, SampleGrid::SampleID);
    grid_->setFocus();
}

std::optional<SampleFinder::Place> findSample(const sampledex &model, uint32_t id, SampleFinder::Place after)
{
    const std::vector<sampleDescription> &entries = model.entries();
    const size_t count = entries.size();
    const size_t start = after.entry >= 0 ? size_t(after.entry) : 0;
    // The start entry is visited twice, first below the given row and last from its top, so a lone
    // match is found again. With 3 entries and a start at entry 1, row 4, the order is entry 1
    // from row 5, then 2, 0 and 1 from row 0. The count check keeps the remainder from dividing by
    // zero.
    for (size_t step = 0; count > 0 && step <= count; ++step) {
        const size_t entry = (start + step) % count;
        const std::vector<sampleDetails> &samples = entries[entry].details;
        for (size_t row = step == 0 ? size_t(after.row + 1) : 0; row < samples.size(); ++row)
            if (samples[row].sampleID == id)
                return SampleFinder::Place{int(entry), int(row)};
    }
    return std::nullopt;
}
