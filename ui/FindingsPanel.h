#pragma once

#include <QDockWidget>
#include <QString>

#include <vector>

class QListWidget;

// A dock listing places in the descriptor, each with a line of text: the
// checker's findings, or any other list of places a command finds. Return or
// a double click on an item, or a step with `step`, asks to go to its place.
class FindingsPanel : public QDockWidget {
    Q_OBJECT

public:
    // Where an item leads: an entry, and within it a grid row and column
    // (-1: none, the entry itself).
    struct Place {
        int entry = -1;
        int row = -1;
        int column = -1;
    };
    enum class Kind { error, warning, note };
    struct Item {
        Kind kind = Kind::note;
        QString text;
        Place place;
    };

    // `name` is the dock's objectName; its list is `name` + "List". Hidden
    // until shown from its toggle action (toggleViewAction).
    FindingsPanel(const QString &title, const QString &name, QWidget *parent);

    // Shows `items` in their order; the current item stays where it was when
    // it is still there.
    void setItems(std::vector<Item> items);
    const std::vector<Item> &items() const { return items_; }
    // The place of the next item after the current one (`direction` 1) or
    // the one before (-1), wrapping around; it becomes current and its place
    // is asked for. Nothing happens without items.
    void step(int direction);
    QListWidget *list() const { return list_; }

signals:
    void placeChosen(const FindingsPanel::Item &item);

private:
    void choose(int index);

    QListWidget *list_;
    std::vector<Item> items_;
};
