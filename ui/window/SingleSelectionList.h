#pragma once

#include <QListWidget>

// A list whose selection the user moves but never clears: a click on the
// blank area below the items or a Ctrl-click on the selected item keeps it.
class SingleSelectionList : public QListWidget {
protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};
