/*
 * Compares a second descriptor, picked in a dialog, with the open one and lists the result in a
 * dock panel. A successful load fills other_ and otherName_; refresh works out the list from these
 * and the history's current model, again whenever the undo index changes or the window shows a
 * descriptor.
 */
#include "CompareView.h"

#include "DifferenceItems.h"
#include "FileDialogs.h"
#include "FileWork.h"
#include "PlaceJump.h"
#include "SampledexDialog.h"
#include "UndoCommands.h"

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>

CompareView::CompareView(SampledexDialog &window, UndoHistory &history, QListWidget *list, SampleGrid *grid)
    : QObject(&window), history_(history),
      panel_(new FindingsPanel("Differences", "dockDifferences", &window)),
      dialog_(fileDialog(&window, "openFileDialogCompare", "Compare With",
                         {{"PRS", "prs"}, {"BIN", "bin"}, {"All files", "*"}}, QFileDialog::AcceptOpen))
{
    window.addDockWidget(Qt::BottomDockWidgetArea, panel_);
    // Looked up by object name, so the Problems dock must exist before this runs; without it the
    // panel stays a separate dock.
    if (auto *problems = window.findChild<QDockWidget *>("dockProblems"))
        window.tabifyDockWidget(problems, panel_);
    panel_->toggleViewAction()->setVisible(false);
    connect(panel_, &FindingsPanel::placeChosen, this,
            [list, grid](const FindingsPanel::Item &item) { goToPlace(list, grid, item); });
    connect(&history_.stack(), &QUndoStack::indexChanged, this, &CompareView::refresh);
    connect(&window, &SampledexDialog::descriptorShown, this, &CompareView::refresh);
    QMenu *view = window.findChild<QMenu *>("viewToolStripMenuItem");
    view->addSeparator();
    QAction *compare = view->addAction("Compare &With...");
    compare->setObjectName("compareWithToolStripMenuItem");
    connect(compare, &QAction::triggered, this, &CompareView::compareWith);
}

void CompareView::compareWith()
{
    if (dialog_->exec() != QDialog::Accepted)
        return;
    const QString path = dialog_->selectedFiles().value(0);
    // Loaded into a local first, so a failed load leaves the previous comparison in place.
    sampledex other;
    if (!loadTellingEveryFailure(other, path, std::nullopt))
        return;
    other_ = std::move(other);
    otherName_ = QFileInfo(path).fileName();
    panel_->setWindowTitle("Differences from " + otherName_);
    // Reads other_ and otherName_, so both are set above, and fills the list before its first row
    // is selected below.
    refresh();
    panel_->show();
    panel_->raise();
    panel_->list()->setCurrentIndex(panel_->list()->model()->index(0, 0));
    panel_->list()->setFocus();
}

void CompareView::refresh()
{
    // Both signals can arrive before the first comparison, when there is nothing to list.
    if (other_)
        panel_->setItems(differenceItems(*other_, history_.target().model(), otherName_));
}
