/*
 * Checks the descriptor whenever the undo stack's index moves or the window shows a descriptor,
 * and spreads the findings over a panel, the entry list and the sample grid. A refresh rebuilds
 * two maps of marks from nothing; list and grid read them through callbacks that hold no marks of
 * their own. The chosen PAC folder serves both the check and the bulk update. Commands that change
 * the model do so inside `history_.record`, so each is one undo step. The window's Help and Entry
 * menus must exist before the constructor runs, since they are looked up by name.
 */
#include "ProblemsView.h"

#include "FileWork.h"
#include "KeyTable.h"
#include "PlaceJump.h"
#include "SampleGrid.h"
#include "SampledexDialog.h"
#include "UndoCommands.h"
#include "descriptorcheck.h"
#include "duplicateids.h"
#include "pacimport.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>

#include <cstring>

namespace {

using descriptorcheck::Field;
using descriptorcheck::Finding;

// Gives -1 for a finding that belongs to no column; refresh keeps that -1 in the panel item and in
// the cell key.
int gridColumn(Field field)
{
    switch (field) {
    case Field::none:
        break;
    case Field::sampleID:
        return SampleGrid::SampleID;
    case Field::category:
        return SampleGrid::Category;
    case Field::subID:
        return SampleGrid::SubID;
    case Field::loop:
        return SampleGrid::Loop;
    case Field::startLoop:
        return SampleGrid::StartLoop;
    case Field::endLoop:
        return SampleGrid::EndLoop;
    }
    return -1;
}

QString nameOf(const sampleDescription &entry)
{
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still read correctly.
    return QString::fromLocal8Bit(entry.fileName, qsizetype(strnlen(entry.fileName, sizeof entry.fileName)));
}

QString textOf(const Finding &finding)
{
    return QString::fromLocal8Bit(finding.message) + " [" +
           QString::fromLatin1(descriptorcheck::codeName(finding.code)) + "]";
}

// "river.pac (0), row 3: message [code]", as the panel lists it.
QString placedText(const sampledex &model, const Finding &finding)
{
    // The entry number indexes the model directly, so a finding may only be worded against the
    // model state it was checked on.
    const QString name = nameOf(model.entries()[finding.entry]);
    // An entry without a name shows its number alone: entry 2 with no row gives "(2): message
    // [code]".
    QString place = (name.isEmpty() ? "" : name + " ") + "(" + QString::number(finding.entry) + ")";
    if (finding.row)
        place += ", row " + QString::number(*finding.row);
    return place + ": " + textOf(finding);
}

// One more finding at a mark: an error makes the mark an error, and each
// finding is a line of its tool tip.
void addTo(FindingMark &mark, const Finding &finding)
{
    const bool error = finding.severity() == descriptorcheck::Severity::error;
    mark.text += (mark.text.isEmpty() ? "" : "\n") + textOf(finding);
    // A warning that comes after an error does not lower the mark, so the order of the findings
    // affects only the order of the tool tip's lines.
    mark.error = mark.error || error;
}

} // namespace

ProblemsView::ProblemsView(SampledexDialog &window, UndoHistory &history, QListWidget *list, SampleGrid *grid)
    : QObject(&window), window_(window), history_(history), list_(list), grid_(grid),
      panel_(new FindingsPanel("Problems", "dockProblems", &window))
{
    setObjectName("problemsView");
    window.addDockWidget(Qt::BottomDockWidgetArea, panel_);
    // The list has one column, so its number is ignored and the row alone is the entry's index.
    markListItems(list_, [this](int row, int) { return entryMark(row); });
    grid_->setMarks([this](int row, int column) { return cellMark(row, column); });
    connect(panel_, &FindingsPanel::placeChosen, this,
            [this](const FindingsPanel::Item &item) { goToPlace(list_, grid_, item); });
    connect(&history_.stack(), &QUndoStack::indexChanged, this, &ProblemsView::refresh);
    connect(&window, &SampledexDialog::descriptorShown, this, &ProblemsView::refresh);
    buildViewMenu();
    buildEntryCommands();
    // Neither signal has come through these connections yet, so the first findings have to be
    // fetched here.
    refresh();
}

void ProblemsView::buildViewMenu()
{
    auto *view = new QMenu("&View", &window_);
    view->setObjectName("viewToolStripMenuItem");
    // The result is used without a null test: renaming the Help menu's object would crash here.
    // Its action is the place View is inserted in front of.
    QAction *help = window_.findChild<QMenu *>("helpToolStripMenuItem")->menuAction();
    window_.menuBar()->insertMenu(help, view);
    // An action of its own: the dock's would also turn up in the menu a
    // right-click on the tool bar opens, which the window never had.
    panel_->toggleViewAction()->setVisible(false);
    QAction *problems = view->addAction("&Problems");
    problems->setObjectName("problemsToolStripMenuItem");
    problems->setCheckable(true);
    connect(problems, &QAction::toggled, panel_, &QWidget::setVisible);
    // The signal's own value is not used, because a dock also reports itself invisible when
    // another tab covers it. `isHidden` is true only when the panel was really closed. The two
    // connections do not chase each other, as `toggled` comes only on a change.
    connect(panel_, &QDockWidget::visibilityChanged, problems,
            [this, problems] { problems->setChecked(!panel_->isHidden()); });
    addMenuCommands(view, {{"nextProblemToolStripMenuItem", "&Next Problem", Qt::Key_F8, nullptr,
                            [this] { panel_->step(1); }},
                           {"previousProblemToolStripMenuItem", "P&revious Problem", Qt::SHIFT | Qt::Key_F8,
                            nullptr, [this] { panel_->step(-1); }}});
}

void ProblemsView::buildEntryCommands()
{
    QMenu *entry = window_.findChild<QMenu *>("entryToolStripMenuItem");
    entry->addSeparator();
    addMenuCommands(
        entry,
        {{"setPacFolderToolStripMenuItem", "Set PAC &Folder...", {}, nullptr, [this] { setPacFolder(); }},
         {"updateAllFromPacFolderToolStripMenuItem",
          "Update All from &PAC Folder",
          {},
          nullptr,
          [this] { updateAllFromPacFolder(); }},
         {"giveNewIdsToDuplicatesToolStripMenuItem", "Give New &IDs to Duplicates", {}, nullptr, [this] {
              giveNewIdsToDuplicates();
          }}});
}

void ProblemsView::refresh()
{
    const sampledex &model = history_.target().model();
    // Null stands for no folder chosen yet; the check then runs on the model alone.
    const std::vector<Finding> findings = descriptorcheck::check(model, folder_ ? &*folder_ : nullptr);
    std::vector<FindingsPanel::Item> items;
    items.reserve(findings.size());
    // Pointers handed out by entryMark and cellMark end here, so a caller must not keep one past a
    // refresh.
    entryMarks_.clear();
    cellMarks_.clear();
    for (const Finding &finding : findings) {
        // An error in Loop at entry 2, row 3 becomes the panel place {2, 3, Loop}, a mark on entry
        // 2 and a mark on that cell. Without a row, the place has row -1 and no cell is marked.
        const int entry = int(finding.entry), column = gridColumn(finding.field);
        const int row = finding.row ? int(*finding.row) : -1;
        const bool error = finding.severity() == descriptorcheck::Severity::error;
        items.push_back({error ? FindingsPanel::Kind::error : FindingsPanel::Kind::warning,
                         placedText(model, finding),
                         {entry, row, column}});
        // Only errors reach the entry list; a warning shows in the panel and, if it has a row, in
        // the grid.
        if (error)
            addTo(entryMarks_[entry], finding);
        if (row >= 0)
            addTo(cellMarks_[{entry, row, column}], finding);
    }
    panel_->setItems(std::move(items));
    // The list draws its marks from the map when it paints, so it must be told to paint again once
    // the map is filled.
    list_->viewport()->update();
    grid_->setMarks([this](int row, int column) { return cellMark(row, column); });
}

// Null means the entry has no error, even if it has warnings.
const FindingMark *ProblemsView::entryMark(int entry) const
{
    const auto mark = entryMarks_.find(entry);
    return mark == entryMarks_.end() ? nullptr : &mark->second;
}

// The grid shows the samples of the list's selected entry.
const FindingMark *ProblemsView::cellMark(int row, int column) const
{
    // The selection is asked for, not the current row, because the window leaves the selection
    // empty while it moves or removes an item. No cell is marked during that time.
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || cellMarks_.empty())
        return nullptr;
    const auto mark = cellMarks_.find({selected.first().row(), row, column});
    return mark == cellMarks_.end() ? nullptr : &mark->second;
}

// The dialog is made at its first use and kept, so it remembers its folder
// while the program runs.
void ProblemsView::setPacFolder()
{
    if (!folderDialog_) {
        folderDialog_ = new QFileDialog(&window_, "Set PAC Folder");
        folderDialog_->setObjectName("folderBrowserDialogPac");
        folderDialog_->setOption(QFileDialog::DontUseNativeDialog);
        folderDialog_->setOption(QFileDialog::ShowDirsOnly);
        folderDialog_->setFileMode(QFileDialog::Directory);
    }
    // Cancelling keeps the folder chosen before, if there was one.
    if (folderDialog_->exec() != QDialog::Accepted || folderDialog_->selectedFiles().isEmpty())
        return;
    // The old folder object is replaced whole, so nothing it had remembered about archives carries
    // over.
    folder_.emplace(modelPath(folderDialog_->selectedFiles().first()).toStdString());
    // Choosing a folder is no undo step and moves no stack index, so the check has to be run by
    // hand.
    refresh();
}

namespace {

// Why an entry's archive cannot update it, or empty when it can.
QString whyNotUpdated(sampledex &model, uint32_t index, PacFolder &folder)
{
    using State = PacFolder::Archive::State;
    const sampleDescription &entry = model.entries()[index];
    // A terminated copy, because the calls below take a C string and the stored name may fill its
    // array.
    const std::string name(entry.fileName, strnlen(entry.fileName, sizeof entry.fileName));
    if (name.empty())
        return "the entry has no name";
    // If entries 1 and 4 share a name and the search gives 1, entry 4 is refused here instead of
    // having its archive imported into entry 1.
    if (model.findPac(name.c_str()) != int32_t(index))
        return "an earlier entry has this name, and an update reaches only that one";
    switch (folder.find(name).state) {
    case State::found:
        break;
    case State::caseDiffers:
        return "no such archive in the PAC folder; " + QString::fromLocal8Bit(folder.find(name).other) +
               " there differs only in letter case";
    case State::unreadable:
        return "the archive in the PAC folder cannot be read";
    default:
        return "no such archive in the PAC folder";
    }
    bool inserted = false;
    // Despite the question in the function's name, this call does the update itself. Call the
    // function once for each entry, and only inside a recorded step.
    const FileResult imported =
        pacimport::import(model, folder.pathOf(name).c_str(), name.c_str(), index, inserted);
    return imported ? QString() : QString::fromLocal8Bit(imported.reason);
}

// Shows every entry anew, the selected one and its cell as `view` had them.
void showWhole(UndoTarget &target, const ViewState &view)
{
    // The change is told as all entries replaced: with 5 entries, 5 removed and 5 added from 0.
    // Using one count for both suits only steps that keep the number of entries.
    const auto count = uint32_t(target.model().entries().size());
    target.showState(view, {.entry = -1, .first = 0, .removed = count, .added = count});
}

// At most this many lines of entries not updated are listed in the message.
constexpr int listedAtMost = 20;

} // namespace

// Create from PAC's update for every entry whose archive is in the folder, in
// one step, told in one message.
void ProblemsView::updateAllFromPacFolder()
{
    if (!folder_)
        setPacFolder();
    // Still empty when the user cancelled the dialog just shown; nothing is recorded then.
    if (!folder_)
        return;
    folder_->forget(); // the archives as they are now
    int updated = 0;
    QStringList notUpdated;
    UndoTarget &target = history_.target();
    history_.record("Update All from PAC Folder", [&] {
        // Taken before the model changes, so that the selection and cell can be put back
        // afterwards.
        const ViewState view = target.viewState();
        sampledex &model = target.model();
        // A failure is noted and the loop goes on, so every entry ends up either counted or
        // listed.
        for (uint32_t i = 0; i < model.entries().size(); ++i) {
            const QString why = whyNotUpdated(model, i, *folder_);
            if (why.isEmpty())
                ++updated;
            else
                notUpdated << nameOf(model.entries()[i]) + " (" + QString::number(i) + "): " + why;
        }
        // The views are rebuilt once, after the last entry, not after each import.
        showWhole(target, view);
    });
    QString text = "Updated " + QString::number(updated) + " of " +
                   QString::number(updated + notUpdated.size()) + " entries from the PAC folder " +
                   QString::fromLocal8Bit(folder_->folder()) + ".";
    if (!notUpdated.isEmpty()) {
        // With 2 updated and 23 refused, the text says "Updated 2 of 25", lists 20 and adds "and 3
        // more". With 5 refused this is -15 and no such line appears.
        const qsizetype more = notUpdated.size() - listedAtMost;
        text += "\n\nNot updated:\n" + notUpdated.mid(0, listedAtMost).join("\n");
        if (more > 0)
            text += "\nand " + QString::number(more) + " more";
    }
    // Shown after the recording has ended, so the message does not hold a step open while it waits
    // for the user.
    QMessageBox box(QMessageBox::Information, "Update All from PAC Folder", text, QMessageBox::Ok, &window_);
    box.exec();
}

void ProblemsView::giveNewIdsToDuplicates()
{
    UndoTarget &target = history_.target();
    // Worked out before anything is recorded, so a refusal leaves the undo history alone. No value
    // means the IDs would run out of 32 bits; an empty list means there are no duplicates.
    const std::optional<std::vector<duplicateids::NewId>> ids = duplicateids::newIds(target.model());
    QString refusal;
    if (!ids)
        refusal = "The duplicates cannot be given new IDs: a new ID would pass 4294967295.";
    else if (ids->empty())
        refusal = "No entry has a Sample ID at more than one row.";
    if (!refusal.isEmpty()) {
        QMessageBox box(QMessageBox::Information, "Give New IDs to Duplicates", refusal, QMessageBox::Ok,
                        &window_);
        box.exec();
        return;
    }
    // The new IDs were computed from the model as it stands, so nothing may change it between that
    // call and `apply`.
    history_.record("Give New IDs to Duplicates", [&] {
        const ViewState view = target.viewState();
        duplicateids::apply(target.model(), *ids);
        showWhole(target, view);
    });
}
