/*
 * Lists places that are made by index on demand, and reports the one chosen. The panel hands a
 * count and a function to a list model, which calls the function whenever the view asks for a text
 * or an icon and stores no items. Return, a double click and a step all end in one method, which
 * checks the index and emits the signal with an item made for it.
 */
#include "FindingsPanel.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStyle>

// The items as the list asks for them.
class PlaceModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(std::size_t count, FindingsPanel::ItemAt itemAt)
    {
        // Count and function change together inside the reset, which makes the view drop its old
        // indexes, the current one included.
        beginResetModel();
        count_ = count;
        itemAt_ = std::move(itemAt);
        endResetModel();
    }
    std::size_t count() const { return count_; }
    FindingsPanel::Item item(std::size_t index) const
    {
        // Past the end the item is a default one. This also keeps the function, unset until the
        // first reset, from being called while the count is 0.
        return index < count_ ? itemAt_(index) : FindingsPanel::Item{};
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // Only the root has rows, as in any flat list. Qt counts rows in int, so a larger count is
        // cut to INT_MAX.
        return parent.isValid() ? 0 : int(std::min<std::size_t>(count_, INT_MAX));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return item(std::size_t(index.row())).text;
        if (role == Qt::DecorationRole)
            return iconOf(item(std::size_t(index.row())).kind);
        return {};
    }

private:
    static QIcon iconOf(FindingsPanel::Kind kind)
    {
        // In the order of FindingsPanel::Kind, whose value is the index: error 0, warning 1, note
        // 2. A new kind needs its icon here.
        const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                                QStyle::SP_MessageBoxInformation};
        return QApplication::style()->standardIcon(icons[int(kind)]);
    }

    std::size_t count_ = 0;
    FindingsPanel::ItemAt itemAt_;
};

namespace {

// Return on an item chooses it, as a double click does; a single click only
// makes it current, whatever the desktop's style would do with it.
class PlaceList : public QListView {
public:
    PlaceList(std::function<void(int)> choose, QWidget *parent)
        : QListView(parent), choose_(std::move(choose))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Without a current item, Return goes to the view like other keys.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid())
            choose_(currentIndex().row());
        else
            QListView::keyPressEvent(event);
    }

private:
    std::function<void(int)> choose_;
};

} // namespace

FindingsPanel::FindingsPanel(const QString &title, const QString &name, QWidget *parent)
    : QDockWidget(title, parent), model_(new PlaceModel(this)),
      list_(new PlaceList([this](int index) { choose(index); }, this))
{
    setObjectName(name);
    list_->setObjectName(name + "List");
    list_->setAccessibleName(title);
    // The view measures one item and takes its size for the others; otherwise laying out the list
    // would ask for the text of each.
    list_->setUniformItemSizes(true);
    list_->setIconSize(QSize(16, 16));
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWidget(list_);
    setFeatures(DockWidgetClosable | DockWidgetMovable);
    hide();
    connect(list_, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { choose(index.row()); });
}

void FindingsPanel::setItems(std::vector<Item> items)
{
    // Copies of a std::function copy what it captures, so the vector is held by a shared pointer:
    // the copies share it, and it lives until the model gets another function.
    auto shared = std::make_shared<std::vector<Item>>(std::move(items));
    setItems(shared->size(), [shared](std::size_t index) { return (*shared)[index]; });
}

void FindingsPanel::setItems(std::size_t count, ItemAt itemAt)
{
    // Read before the reset clears it. The row number is what stays: with row 4 current, a new
    // list of 5 items keeps row 4, and one of 4 items has no current row.
    const int current = list_->currentIndex().row();
    model_->reset(count, std::move(itemAt));
    if (current >= 0 && std::size_t(current) < count)
        list_->setCurrentIndex(model_->index(current));
}

std::size_t FindingsPanel::count() const
{
    return model_->count();
}

FindingsPanel::Item FindingsPanel::item(std::size_t index) const
{
    return model_->item(index);
}

void FindingsPanel::step(int direction)
{
    const int count = model_->rowCount({});
    if (count == 0)
        return;
    const int current = list_->currentIndex().row();
    // Adding count keeps the remainder from going negative: of 5 items, a step of -1 from 0 gives
    // (0 - 1 + 5) % 5 = 4. Without a current item, a step forward takes the first and a step back
    // the last.
    const int next = current < 0 ? (direction > 0 ? 0 : count - 1) : (current + direction + count) % count;
    list_->setCurrentIndex(model_->index(next));
    choose(next);
}

void FindingsPanel::choose(int index)
{
    if (index >= 0 && std::size_t(index) < model_->count())
        emit placeChosen(model_->item(std::size_t(index)));
}
