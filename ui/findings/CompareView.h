#pragma once

#include "FindingsPanel.h"
#include "sampledex.h"

#include <QObject>
#include <QString>

#include <optional>

class QFileDialog;
class QListWidget;
class SampleGrid;
class SampledexDialog;
class UndoHistory;

// View, Compare With...: another descriptor file, chosen in a dialog, is
// compared with the open one by sense (descriptordiff.h), and the differences
// are listed in a panel of the checker's kind, "Differences", a tab beside
// Problems, where Return goes to the entry and row. The file is read once;
// the list follows every step of the undo history and every load. Nothing of
// the open descriptor changes, so there is no undo step.
class CompareView : public QObject {
    Q_OBJECT

public:
    // Its command goes to the end of the View menu.
    CompareView(SampledexDialog &window, UndoHistory &history, QListWidget *list, SampleGrid *grid);

private:
    void compareWith();
    void refresh();

    UndoHistory &history_;
    FindingsPanel *panel_;
    QFileDialog *dialog_;
    std::optional<sampledex> other_;
    QString otherName_;
};
