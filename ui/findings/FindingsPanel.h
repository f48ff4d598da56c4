#pragma once

#include <QDockWidget>
#include <QString>

#include <functional>
#include <vector>

class PlaceModel;
class QListView;

// A dock listing places in the descriptor, each with a line of text: the
// checker's findings, or any other list of places a command finds. Return or
// a double click on an item, or a step with `step`, asks to go to its place.
// The items are made as they are shown, so a list of a million costs no more
// to show than a list of ten.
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
    using ItemAt = std::function<Item(std::size_t index)>;

    // `name` is the dock's objectName; its list is `name` + "List". Hidden
    // until shown.
    FindingsPanel(const QString &title, const QString &name, QWidget *parent);

    // Shows `items` in their order.
    void setItems(std::vector<Item> items);
    // Shows `count` items, the one at each index as `itemAt` makes it when it
    // is shown or chosen. The current item stays where it was when it is
    // still there.
    void setItems(std::size_t count, ItemAt itemAt);
    std::size_t count() const;
    Item item(std::size_t index) const;

    // Chooses the next item after the current one (`direction` 1) or the one
    // before (-1), wrapping around; it becomes current. Nothing happens
    // without items.
    void step(int direction);
    QListView *list() const { return list_; }

signals:
    void placeChosen(const FindingsPanel::Item &item);

private:
    void choose(int index);

    PlaceModel *model_;
    QListView *list_;
};
