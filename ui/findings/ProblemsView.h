#pragma once

#include "FindingMarks.h"
#include "FindingsPanel.h"
#include "descriptorchecker.h"
#include "pacfolder.h"

#include <QObject>

#include <map>
#include <optional>
#include <tuple>

class QFileDialog;
class QListWidget;
class QMainWindow;
class SampledexDialog;
class SampleGrid;
class UndoHistory;

// The checker in the window: the Problems panel (View, Problems; hidden at
// start), the marks on the PAC list's items and the grid's cells, F8 and
// Shift+F8, and the Entry menu's PAC folder and fix commands. Every step of
// the undo history (an edit, a paste, an undo) and every load checks the
// descriptor again at once, so the marks always show the descriptor as it is.
class ProblemsView : public QObject {
    Q_OBJECT

public:
    ProblemsView(SampledexDialog &window, UndoHistory &history, QListWidget *list, SampleGrid *grid);

    // Checks the descriptor again; the panel and the marks follow.
    void refresh();

private:
    void stepsMoved(int index);
    void showFindings(bool changed);
    void fillPanel();
    void buildViewMenu();
    void buildEntryCommands();
    void setPacFolder();
    void updateAllFromPacFolder();
    void giveNewIdsToDuplicates();
    const FindingMark *entryMark(int entry) const;
    const FindingMark *cellMark(int row, int column) const;
    FindingsPanel::Item itemAt(std::size_t index) const;

    QMainWindow &window_;
    UndoHistory &history_;
    QListWidget *list_;
    SampleGrid *grid_;
    FindingsPanel *panel_;
    QFileDialog *folderDialog_ = nullptr;
    std::optional<PacFolder> folder_;
    DescriptorChecker checker_;
    int stepIndex_ = 0;        // the undo history's index the findings follow
    bool panelBehind_ = false; // the panel lists findings older than the checker's
    // Marks made from the findings as they are painted, until the next check.
    mutable std::map<int, FindingMark> entryMarks_;
    mutable std::map<std::tuple<int, int, int>, FindingMark> cellMarks_; // entry, row, grid column
};
