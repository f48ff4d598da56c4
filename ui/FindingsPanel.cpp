/*
 * Shows a list of places in a dock and signals when one is chosen. Return, a double click and
 * step() all end in choose(), which emits placeChosen. Rows of the list and indexes of items_ must
 * match, so setItems() replaces both together.
 */
#include "FindingsPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>

#include <functional>

namespace {

QIcon iconOf(FindingsPanel::Kind kind)
{
    switch (kind) {
    case FindingsPanel::Kind::error:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case FindingsPanel::Kind::warning:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case FindingsPanel::Kind::note:
        break;
    }
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

// Return on an item chooses it, as a double click does; a single click only
// makes it current, whatever the desktop's style would do with it.
class PlaceList : public QListWidget {
public:
    PlaceList(std::function<void(int)> choose, QWidget *parent)
        : QListWidget(parent), choose_(std::move(choose))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Without a current row, Return goes to the base class like the other keys.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0)
            choose_(currentRow());
        else
            QListWidget::keyPressEvent(event);
    }

private:
    std::function<void(int)> choose_;
};

} // namespace

FindingsPanel::FindingsPanel(const QString &title, const QString &name, QWidget *parent)
    : QDockWidget(title, parent), list_(new PlaceList([this](int index) { choose(index); }, this))
{
    setObjectName(name);
    list_->setObjectName(name + "List");
    list_->setAccessibleName(title);
    list_->setUniformItemSizes(true);
    setWidget(list_);
    setFeatures(DockWidgetClosable | DockWidgetMovable);
    hide();
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { choose(list_->row(item)); });
}

void FindingsPanel::setItems(std::vector<Item> items)
{
    // Read before clear(), which resets the current row.
    const int current = list_->currentRow();
    items_ = std::move(items);
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const Item &item : items_)
        list_->addItem(new QListWidgetItem(iconOf(item.kind), item.text));
    // If the new list is too short for the old row, no item is current. NoUpdate makes the row
    // current without selecting it, and nothing is emitted.
    if (current >= 0 && current < list_->count())
        list_->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    list_->setUpdatesEnabled(true);
}

void FindingsPanel::step(int direction)
{
    const int count = list_->count();
    if (count == 0)
        return;
    const int current = list_->currentRow();
    // Adding `count` keeps the remainder from going negative: with 5 items, stepping back from row
    // 0 gives (0 - 1 + 5) % 5 = 4. With no current row, stepping starts at the first or last item.
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : (current + direction + count) % count;
    list_->setCurrentRow(next);
    choose(next);
}

void FindingsPanel::choose(int index)
{
    if (index >= 0 && size_t(index) < items_.size())
        emit placeChosen(items_[size_t(index)]);
}
