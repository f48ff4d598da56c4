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

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace {

using descriptorcheck::Field;
using descriptorcheck::Finding;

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
    // Findings are of the descriptor as last checked, which a view may outlive.
    const QString name =
        finding.entry < model.entries().size() ? nameOf(model.entries()[finding.entry]) : QString();
    QString place = (name.isEmpty() ? "" : name + " ") + "(" + QString::number(finding.entry) + ")";
    if (finding.row)
        place += ", row " + QString::number(*finding.row);
    return place + ": " + textOf(finding);
}

// The mark of the findings of `parts` that `marks` picks, or none when it
// picks none: an error among them makes it an error, and each is a line of
// its tool tip, a few of them when there are many.
std::optional<FindingMark> markOf(std::initializer_list<std::span<const Finding>> parts,
                                  const std::function<bool(const Finding &)> &marks)
{
    constexpr int shownAtMost = 10;
    FindingMark mark;
    int count = 0;
    for (std::span<const Finding> part : parts)
        for (const Finding &finding : part) {
            if (!marks(finding))
                continue;
            if (++count <= shownAtMost)
                mark.text += (mark.text.isEmpty() ? "" : "\n") + textOf(finding);
            mark.error = mark.error || finding.severity() == descriptorcheck::Severity::error;
        }
    if (count > shownAtMost)
        mark.text += "\nand " + QString::number(count - shownAtMost) + " more";
    return count > 0 ? std::optional(mark) : std::nullopt;
}

bool isError(const Finding &finding)
{
    return finding.severity() == descriptorcheck::Severity::error;
}

} // namespace

ProblemsView::ProblemsView(SampledexDialog &window, UndoHistory &history, QListWidget *list, SampleGrid *grid)
    : QObject(&window), window_(window), history_(history), list_(list), grid_(grid),
      panel_(new FindingsPanel("Problems", "dockProblems", &window))
{
    setObjectName("problemsView");
    window.addDockWidget(Qt::BottomDockWidgetArea, panel_);
    markListItems(list_, [this](int row, int) { return entryMark(row); });
    grid_->setMarks([this](int row, int column) { return cellMark(row, column); });
    connect(panel_, &FindingsPanel::placeChosen, this,
            [this](const FindingsPanel::Item &item) { goToPlace(list_, grid_, item); });
    connect(&history_.stack(), &QUndoStack::indexChanged, this, &ProblemsView::stepsMoved);
    connect(&window, &SampledexDialog::descriptorShown, this, &ProblemsView::refresh);
    buildViewMenu();
    buildEntryCommands();
    refresh();
}

void ProblemsView::buildViewMenu()
{
    auto *view = new QMenu("&View", &window_);
    view->setObjectName("viewToolStripMenuItem");
    QAction *help = window_.findChild<QMenu *>("helpToolStripMenuItem")->menuAction();
    window_.menuBar()->insertMenu(help, view);
    // An action of its own: the dock's would also turn up in the menu a
    // right-click on the tool bar opens, which the window never had.
    panel_->toggleViewAction()->setVisible(false);
    QAction *problems = view->addAction("&Problems");
    problems->setObjectName("problemsToolStripMenuItem");
    problems->setCheckable(true);
    // Shown from the menu, the panel takes the keyboard, so Return on an
    // item goes to its place.
    connect(problems, &QAction::toggled, panel_, [this](bool shown) {
        if (shown)
            fillPanel();
        panel_->setVisible(shown);
        if (shown)
            panel_->list()->setFocus();
    });
    connect(panel_, &QDockWidget::visibilityChanged, problems,
            [this, problems] { problems->setChecked(!panel_->isHidden()); });
    addMenuCommands(view, {{"nextProblemToolStripMenuItem", "&Next Problem", Qt::Key_F8, nullptr,
                            [this] {
                                fillPanel();
                                panel_->step(1);
                            }},
                           {"previousProblemToolStripMenuItem", "P&revious Problem", Qt::SHIFT | Qt::Key_F8,
                            nullptr, [this] {
                                fillPanel();
                                panel_->step(-1);
                            }}});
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
    showFindings(checker_.update(history_.target().model(), folder_ ? &*folder_ : nullptr));
}

// A step of the undo history done, undone or redone: one that held rows of
// one entry changed only that entry.
void ProblemsView::stepsMoved(int index)
{
    const int from = std::min(index, stepIndex_);
    const bool oneStep = std::abs(index - stepIndex_) == 1;
    stepIndex_ = index;
    const auto *step =
        oneStep ? dynamic_cast<const DescriptorChange *>(history_.stack().command(from)) : nullptr;
    if (!step || step->entry() < 0)
        return refresh();
    showFindings(checker_.updateEntry(history_.target().model(), uint32_t(step->entry()),
                                      folder_ ? &*folder_ : nullptr));
}

void ProblemsView::showFindings(bool changed)
{
    if (!changed)
        return;
    entryMarks_.clear();
    cellMarks_.clear();
    panelBehind_ = true;
    if (panel_->isVisible())
        fillPanel();
    list_->viewport()->update();
    grid_->setMarks([this](int row, int column) { return cellMark(row, column); });
}

// A hidden panel is filled when it is shown or stepped through: a check
// after every edit then costs the list nothing.
void ProblemsView::fillPanel()
{
    if (std::exchange(panelBehind_, false))
        panel_->setItems(checker_.size(), [this](std::size_t index) { return itemAt(index); });
}

// Past the findings (a hidden panel not filled yet) there is no item.
FindingsPanel::Item ProblemsView::itemAt(std::size_t index) const
{
    if (index >= checker_.size())
        return {};
    const Finding &finding = checker_[index];
    return {isError(finding) ? FindingsPanel::Kind::error : FindingsPanel::Kind::warning,
            placedText(history_.target().model(), finding),
            {int(finding.entry), finding.row ? int(*finding.row) : -1, gridColumn(finding.field)}};
}

// The list's item of an entry with an error is marked with its errors.
const FindingMark *ProblemsView::entryMark(int entry) const
{
    auto known = entryMarks_.find(entry);
    if (known == entryMarks_.end()) {
        const DescriptorChecker::EntryFindings findings = checker_.ofEntry(uint32_t(entry));
        const std::optional<FindingMark> mark = markOf({findings.names, findings.samples}, isError);
        if (!mark)
            return nullptr;
        known = entryMarks_.emplace(entry, *mark).first;
    }
    return &known->second;
}

// The grid shows the samples of the list's selected entry; their findings are
// in row order.
const FindingMark *ProblemsView::cellMark(int row, int column) const
{
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || row < 0)
        return nullptr;
    const int entry = selected.first().row();
    auto known = cellMarks_.find({entry, row, column});
    if (known == cellMarks_.end()) {
        const std::span<const Finding> samples = checker_.ofEntry(uint32_t(entry)).samples;
        const auto first = std::lower_bound(
            samples.begin(), samples.end(), uint32_t(row),
            [](const Finding &finding, uint32_t at) { return !finding.row || *finding.row < at; });
        auto last = first;
        while (last != samples.end() && last->row == uint32_t(row))
            ++last;
        const std::optional<FindingMark> mark =
            markOf({std::span<const Finding>(first, last)},
                   [column](const Finding &finding) { return gridColumn(finding.field) == column; });
        known = cellMarks_.emplace(std::tuple(entry, row, column), mark.value_or(FindingMark{})).first;
    }
    return known->second.text.isEmpty() ? nullptr : &known->second;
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
    if (folderDialog_->exec() != QDialog::Accepted || folderDialog_->selectedFiles().isEmpty())
        return;
    folder_.emplace(modelPath(folderDialog_->selectedFiles().first()).toStdString());
    checker_.forget();
    refresh();
}

namespace {

// Why an entry's archive cannot update it, or empty when it can.
QString whyNotUpdated(sampledex &model, uint32_t index, PacFolder &folder)
{
    using State = PacFolder::Archive::State;
    const sampleDescription &entry = model.entries()[index];
    const std::string name(entry.fileName, strnlen(entry.fileName, sizeof entry.fileName));
    if (name.empty())
        return "the entry has no name";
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
    const FileResult imported =
        pacimport::import(model, folder.pathOf(name).c_str(), name.c_str(), index, inserted);
    return imported ? QString() : QString::fromLocal8Bit(imported.reason);
}

// Shows every entry anew, the selected one and its cell as `view` had them.
void showWhole(UndoTarget &target, const ViewState &view)
{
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
    if (!folder_)
        return;
    folder_->forget(); // the archives as they are now
    checker_.forget();
    int updated = 0;
    QStringList notUpdated;
    UndoTarget &target = history_.target();
    history_.record("Update All from PAC Folder", [&] {
        const ViewState view = target.viewState();
        sampledex &model = target.model();
        for (uint32_t i = 0; i < model.entries().size(); ++i) {
            const QString why = whyNotUpdated(model, i, *folder_);
            if (why.isEmpty())
                ++updated;
            else
                notUpdated << nameOf(model.entries()[i]) + " (" + QString::number(i) + "): " + why;
        }
        showWhole(target, view);
    });
    QString text = "Updated " + QString::number(updated) + " of " +
                   QString::number(updated + notUpdated.size()) + " entries from the PAC folder " +
                   QString::fromLocal8Bit(folder_->folder()) + ".";
    if (!notUpdated.isEmpty()) {
        const qsizetype more = notUpdated.size() - listedAtMost;
        text += "\n\nNot updated:\n" + notUpdated.mid(0, listedAtMost).join("\n");
        if (more > 0)
            text += "\nand " + QString::number(more) + " more";
    }
    QMessageBox box(QMessageBox::Information, "Update All from PAC Folder", text, QMessageBox::Ok, &window_);
    box.exec();
}

void ProblemsView::giveNewIdsToDuplicates()
{
    UndoTarget &target = history_.target();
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
    history_.record("Give New IDs to Duplicates", [&] {
        const ViewState view = target.viewState();
        duplicateids::apply(target.model(), *ids);
        showWhole(target, view);
    });
}
