#include "SampledexDialog.h"

#include "About.h"
#include "ImageResources.h"
#include "defaultimage.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

namespace {

const QString programName = QStringLiteral("Sampledex Manager");
constexpr int nameLimit = 31; // the 32-byte name field keeps its closing zero
constexpr int descriptionTypingLimit = 31;

enum Column { SampleID, Category, SubID, Loop, Offset, StartLoop, EndLoop, ColumnCount };

struct ColumnSetting {
    const char *header;
    int width;        // 0: the toolkit's default
    int typingLimit;  // 0: not typed into
    uint32_t largest; // the largest value the sample's field takes from the grid
};

constexpr std::array<ColumnSetting, ColumnCount> columns{{
    {"Sample ID", 64, 4, INT32_MAX},
    {"Category", 64, 3, UINT8_MAX},
    {"SubID", 64, 3, UINT8_MAX},
    {"Loop", 48, 0, UINT16_MAX},
    {"Offset", 0, 10, INT32_MAX},
    {"Start Loop", 0, 10, INT32_MAX},
    {"EndLoop", 0, 10, INT32_MAX},
}};

// The loaded loop value lives beside the check box, so an untouched box writes
// back exactly what was loaded (2 stays 2).
constexpr int loopValueRole = Qt::UserRole;

struct FileFilter {
    const char *label;
    const char *extension;
};

// Typing stops at `limit` characters, but text put there by the program is
// shown whole and can only be shortened; a plain maximum length would cut it.
void limitTyping(QLineEdit *edit, int limit)
{
    edit->setMaxLength(limit);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString &text) {
        edit->setMaxLength(std::max<int>(limit, int(text.size())));
    });
}

void setUncutText(QLineEdit *edit, const QString &text, int limit)
{
    edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}

// The 8-bit form of a typed name, at most 31 bytes. Qt's 8-bit encoding is
// UTF-8 here, so the cut backs off to the start of a character instead of
// splitting it.
QByteArray storedName(const QString &name)
{
    QByteArray bytes = name.toLocal8Bit();
    if (bytes.size() > nameLimit) {
        qsizetype cut = nameLimit;
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

QString shownName(const sampleDescription &entry)
{
    return QString::fromLocal8Bit(entry.fileName, qsizetype(qstrnlen(entry.fileName, sizeof entry.fileName)));
}

// A signed 32-bit decimal integer with optional sign and surrounding blanks.
std::optional<int32_t> integerValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

QTableWidgetItem *textItem(uint32_t value)
{
    return new QTableWidgetItem(QString::number(value));
}

QTableWidgetItem *loopItem(uint16_t value)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    item->setData(loopValueRole, uint(value));
    return item;
}

// Which of `filters` the dialog reports as chosen. It names a filter by its
// label alone, since it hides the patterns.
qsizetype filterIndex(const QStringList &filters, const QString &chosen)
{
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + " ("))
            return i;
    return -1;
}

bool firstFilterChosen(const QFileDialog *dialog)
{
    return filterIndex(dialog->nameFilters(), dialog->selectedNameFilter()) == 0;
}

QFileDialog *fileDialog(QWidget *parent, const char *name, const QString &title,
                        std::initializer_list<FileFilter> filters, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent, title);
    dialog->setObjectName(name);
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList nameFilters;
    QStringList extensions;
    for (const FileFilter &filter : filters) {
        // "*" rather than "*.*", which would pass over names without a dot here.
        const QString pattern = std::strcmp(filter.extension, "*") ? QString("*.") + filter.extension : "*";
        nameFilters << QString("%1 (%2)").arg(filter.label, pattern);
        extensions << filter.extension;
    }
    dialog->setNameFilters(nameFilters);
    dialog->setDefaultSuffix(extensions.first());
    // A name typed without an extension gets the chosen filter's one.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, nameFilters, extensions](const QString &f) {
                         const qsizetype index = filterIndex(nameFilters, f);
                         if (index >= 0 && extensions[index] != "*")
                             dialog->setDefaultSuffix(extensions[index]);
                     });
    return dialog;
}

// Cell editors with the columns' typing limits.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        limitTyping(editor, columns[size_t(index.column())].typingLimit);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        setUncutText(static_cast<QLineEdit *>(editor), index.data(Qt::EditRole).toString(),
                     columns[size_t(index.column())].typingLimit);
    }
};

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

// Row header whose numbers are painted by the window, counted from 0.
class RowNumberHeader : public QHeaderView {
public:
    using NumberPainter = std::function<void(QPainter &, const QRect &, int)>;

    RowNumberHeader(NumberPainter paintNumber, QWidget *parent)
        : QHeaderView(Qt::Vertical, parent), paintNumber(std::move(paintNumber))
    {
        setSectionsClickable(true);
        setHighlightSections(true);
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        option.text.clear();
        // The style restores the clip it found, which would hide the number.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        paintNumber(*painter, rect, logicalIndex);
    }

private:
    NumberPainter paintNumber;
};

} // namespace

SampledexDialog::SampledexDialog()
{
    initImageResources();
    setObjectName("SampledexDialog");
    setWindowTitle(programName);
    setWindowIcon(windowIconImage());
    setMinimumSize(600, 400);
    resize(600, 400);

    buildMenus();
    buildToolBar();
    buildList();
    buildGrid();
    buildContextMenus();
    buildDialogs();
    buildLayout();
    connectHandlers();

    descriptor = std::make_unique<sampledex>();
    setDescriptionBox(QString::fromLocal8Bit(descriptor->getDescription()));
}

// The controls outlive this part of the window: while the base class takes
// them down they still signal, and must not reach handlers that are gone.
SampledexDialog::~SampledexDialog()
{
    for (QObject *control : findChildren<QObject *>())
        disconnect(control, nullptr, this, nullptr);
}

void SampledexDialog::buildMenus()
{
    menuBar()->setObjectName("menuStrip1");
    fileToolStripMenuItem = menuBar()->addMenu("File");
    fileToolStripMenuItem->setObjectName("fileToolStripMenuItem");
    auto addItem = [](QMenu *menu, const char *name, const QString &text, bool withImage) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        if (withImage)
            action->setIcon(QIcon(windowImagePath(QString(name) + ".Image")));
        return action;
    };
    newToolStripMenuItem = addItem(fileToolStripMenuItem, "newToolStripMenuItem", "New", true);
    openToolStripMenuItem = addItem(fileToolStripMenuItem, "openToolStripMenuItem", "Open", true);
    saveToolStripMenuItem = addItem(fileToolStripMenuItem, "saveToolStripMenuItem", "Save", true);
    fileToolStripMenuItem->addSeparator()->setObjectName("toolStripSeparator2");
    generateDefaultToolStripMenuItem =
        addItem(fileToolStripMenuItem, "generateDefaultToolStripMenuItem", "Generate Default", false);
    fileToolStripMenuItem->addSeparator()->setObjectName("toolStripSeparator1");
    exitToolStripMenuItem = addItem(fileToolStripMenuItem, "exitToolStripMenuItem", "Exit", true);

    helpToolStripMenuItem = menuBar()->addMenu("Help");
    helpToolStripMenuItem->setObjectName("helpToolStripMenuItem");
    aboutToolStripMenuItem = addItem(helpToolStripMenuItem, "aboutToolStripMenuItem", "About", true);
}

void SampledexDialog::buildToolBar()
{
    toolStrip1 = addToolBar("toolStrip1");
    toolStrip1->setObjectName("toolStrip1");
    toolStrip1->setMovable(false);
    toolStrip1->setFloatable(false);
    toolStrip1->setIconSize(QSize(16, 16));
    toolStrip1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolStrip1->toggleViewAction()->setVisible(false);
    auto addButton = [this](const char *name, const QString &text) {
        QAction *action = toolStrip1->addAction(QIcon(windowImagePath(QString(name) + ".Image")), text);
        action->setObjectName(name);
        toolStrip1->widgetForAction(action)->setFixedSize(23, 22);
        return action;
    };
    toolStripButtonAdd = addButton("toolStripButtonAdd", "Add PAC");
    toolStripButtonRemove = addButton("toolStripButtonRemove", "Remove PAC");
    toolStripButtonCreateFromPac = addButton("toolStripButtonCreateFromPac", "Create from PAC");

    toolStripLabelDescription = new QLabel("Description:", toolStrip1);
    toolStripLabelDescription->setObjectName("toolStripLabelDescription");
    toolStrip1->addWidget(toolStripLabelDescription);
    toolStripTextBoxDescription = new QLineEdit(toolStrip1);
    toolStripTextBoxDescription->setObjectName("toolStripTextBoxDescription");
    toolStripTextBoxDescription->setFixedWidth(300);
    limitTyping(toolStripTextBoxDescription, descriptionTypingLimit);
    toolStrip1->addWidget(toolStripTextBoxDescription);
}

void SampledexDialog::buildList()
{
    listBoxFiles = new SingleSelectionList;
    listBoxFiles->setObjectName("listBoxFiles");
    listBoxFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    listBoxFiles->setFixedWidth(160 - 2 * 3);
    // The move menu opens on the right button's release, for the selected entry.
    listBoxFiles->setContextMenuPolicy(Qt::PreventContextMenu);
}

void SampledexDialog::buildGrid()
{
    dataGridViewDetails = new QTableWidget(0, ColumnCount);
    dataGridViewDetails->setObjectName("dataGridViewDetails");
    auto *grid = dataGridViewDetails;
    grid->setVerticalHeader(
        new RowNumberHeader([this](QPainter &painter, const QRect &rect,
                                   int row) { dataGridViewDetails_RowPostPaint(painter, rect, row); },
                            grid));
    grid->setItemDelegate(new CellDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->setContextMenuPolicy(Qt::PreventContextMenu);
    grid->setWordWrap(false);

    QStringList headers;
    for (const ColumnSetting &column : columns)
        headers << column.header;
    grid->setHorizontalHeaderLabels(headers);
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    for (int column = 0; column < ColumnCount; ++column)
        if (columns[size_t(column)].width)
            grid->setColumnWidth(column, columns[size_t(column)].width);
    grid->setColumnHidden(Offset, true);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    buildFrozenColumn();
}

// Sample ID stays in place while the other columns scroll sideways beneath
// it: a second view of the same cells, showing only that column, lies over the
// grid's first column and scrolls up and down with it.
void SampledexDialog::buildFrozenColumn()
{
    QTableWidget *grid = dataGridViewDetails;
    frozenSampleID = new QTableView(grid);
    frozenSampleID->setObjectName("frozenSampleID");
    frozenSampleID->setModel(grid->model());
    frozenSampleID->setSelectionModel(grid->selectionModel());
    frozenSampleID->setItemDelegate(new CellDelegate(frozenSampleID)); // each view closes its own editors
    frozenSampleID->setSelectionBehavior(grid->selectionBehavior());
    frozenSampleID->setSelectionMode(grid->selectionMode());
    frozenSampleID->setEditTriggers(grid->editTriggers());
    frozenSampleID->setContextMenuPolicy(Qt::PreventContextMenu);
    frozenSampleID->setFocusPolicy(Qt::NoFocus);
    frozenSampleID->setFrameShape(QFrame::NoFrame);
    frozenSampleID->verticalHeader()->hide();
    frozenSampleID->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozenSampleID->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    frozenSampleID->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozenSampleID->horizontalHeader()->setHighlightSections(false);
    frozenSampleID->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenSampleID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < ColumnCount; ++column)
        frozenSampleID->setColumnHidden(column, column != SampleID);
    frozenSampleID->setColumnWidth(SampleID, grid->columnWidth(SampleID));
    grid->viewport()->stackUnder(frozenSampleID);

    connect(frozenSampleID->verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, frozenSampleID->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(grid->verticalHeader(), &QHeaderView::geometriesChanged, this,
            &SampledexDialog::placeFrozenColumn);
}

void SampledexDialog::placeFrozenColumn()
{
    QTableWidget *grid = dataGridViewDetails;
    frozenSampleID->setGeometry(grid->verticalHeader()->width() + grid->frameWidth(), grid->frameWidth(),
                                grid->columnWidth(SampleID),
                                grid->viewport()->height() + grid->horizontalHeader()->height());
}

void SampledexDialog::buildContextMenus()
{
    auto addItem = [](QMenu *menu, const char *name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    contextMenuStripDetails = new QMenu(this);
    contextMenuStripDetails->setObjectName("contextMenuStripDetails");
    toolStripMenuItemAdd = addItem(contextMenuStripDetails, "toolStripMenuItemAdd", "Add");
    toolStripMenuItemRemove = addItem(contextMenuStripDetails, "toolStripMenuItemRemove", "Remove");
    toolStripMenuItemSetID = addItem(contextMenuStripDetails, "toolStripMenuItemSetID", "Set to next ID");

    contextMenuStripMoveFile = new QMenu(this);
    contextMenuStripMoveFile->setObjectName("contextMenuStripMoveFile");
    moveUpToolStripMenuItem = addItem(contextMenuStripMoveFile, "moveUpToolStripMenuItem", "Move up");
    moveDownToolStripMenuItem = addItem(contextMenuStripMoveFile, "moveDownToolStripMenuItem", "Move down");

    contextMenuStripAdd = new QMenu(this);
    contextMenuStripAdd->setObjectName("contextMenuStripAdd");
    toolStripTextBoxAddFileName = new QLineEdit(contextMenuStripAdd);
    toolStripTextBoxAddFileName->setObjectName("toolStripTextBoxAddFileName");
    toolStripTextBoxAddFileName->setMaxLength(nameLimit);
    toolStripTextBoxAddFileName->setFixedWidth(150);
    auto *holder = new QWidgetAction(contextMenuStripAdd);
    holder->setDefaultWidget(toolStripTextBoxAddFileName);
    contextMenuStripAdd->addAction(holder);
}

void SampledexDialog::buildDialogs()
{
    openFileDialogSampledex =
        fileDialog(this, "openFileDialogSampledex", "Load Sampledex File",
                   {{"PRS", "prs"}, {"BIN", "bin"}, {"All files", "*"}}, QFileDialog::AcceptOpen);
    saveFileDialogSampledex = fileDialog(this, "saveFileDialogSampledex", "Save Sampledex File",
                                         {{"PRS", "prs"}, {"BIN", "bin"}}, QFileDialog::AcceptSave);
    openFileDialogImport = fileDialog(this, "openFileDialogImport", "Import PAC File Details",
                                      {{"PAC", "pac"}}, QFileDialog::AcceptOpen);
}

void SampledexDialog::buildLayout()
{
    // The list keeps its 160 pixels (with a 3-pixel margin around each view);
    // the grid takes all the rest.
    auto *tableLayoutPanel1 = new QWidget;
    tableLayoutPanel1->setObjectName("tableLayoutPanel1");
    auto *layout = new QGridLayout(tableLayoutPanel1);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2 * 3);
    layout->addWidget(listBoxFiles, 0, 0);
    layout->addWidget(dataGridViewDetails, 0, 1);
    layout->setColumnStretch(1, 1);
    setCentralWidget(tableLayoutPanel1);

    statusBar()->setObjectName("statusStrip1");
    statusBar()->setSizeGripEnabled(true);
    toolStripStatusLabelSampleCount = new QLabel("Samples: 0");
    toolStripStatusLabelSampleCount->setObjectName("toolStripStatusLabelSampleCount");
    statusBar()->addWidget(toolStripStatusLabelSampleCount);
}

void SampledexDialog::connectHandlers()
{
    auto onTrigger = [this](QAction *action, void (SampledexDialog::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    onTrigger(newToolStripMenuItem, &SampledexDialog::newToolStripMenuItem_Click);
    onTrigger(openToolStripMenuItem, &SampledexDialog::openToolStripMenuItem1_Click);
    onTrigger(saveToolStripMenuItem, &SampledexDialog::saveToolStripMenuItem_Click);
    onTrigger(generateDefaultToolStripMenuItem, &SampledexDialog::generateDefaultToolStripMenuItem_Click);
    onTrigger(exitToolStripMenuItem, &SampledexDialog::exitToolStripMenuItem_Click);
    onTrigger(aboutToolStripMenuItem, &SampledexDialog::aboutToolStripMenuItem_Click);
    onTrigger(toolStripButtonAdd, &SampledexDialog::toolStripButtonAdd_Click);
    onTrigger(toolStripButtonRemove, &SampledexDialog::toolStripButtonRemove_Click);
    onTrigger(toolStripButtonCreateFromPac, &SampledexDialog::toolStripButtonCreateFromPac_Click);
    onTrigger(moveUpToolStripMenuItem, &SampledexDialog::moveUpToolStripMenuItem_Click);
    onTrigger(moveDownToolStripMenuItem, &SampledexDialog::moveDownToolStripMenuItem_Click);
    onTrigger(toolStripMenuItemAdd, &SampledexDialog::toolStripMenuItemAdd_Click);
    onTrigger(toolStripMenuItemRemove, &SampledexDialog::toolStripMenuItemRemove_Click);
    onTrigger(toolStripMenuItemSetID, &SampledexDialog::toolStripMenuItemSetID_Click);

    connect(toolStripTextBoxDescription, &QLineEdit::textChanged, this,
            &SampledexDialog::toolStripTextBoxDescription_TextChanged);
    connect(listBoxFiles, &QListWidget::itemSelectionChanged, this,
            &SampledexDialog::listBox1_SelectedIndexChanged);
    connect(dataGridViewDetails, &QTableWidget::itemChanged, this,
            &SampledexDialog::dataGridViewDetails_CellValueChanged);
    // The grid's model reports rows also while the grid's own signals are
    // blocked during a fill, so the count follows every fill.
    connect(dataGridViewDetails->model(), &QAbstractItemModel::rowsInserted, this,
            &SampledexDialog::dataGridViewDetails_RowsAdded);
    connect(dataGridViewDetails->model(), &QAbstractItemModel::rowsRemoved, this,
            &SampledexDialog::dataGridViewDetails_RowsRemoved);

    // Mouse events reach the headers through their viewports.
    for (QObject *watched : std::initializer_list<QObject *>{
             menuBar(), listBoxFiles->viewport(), dataGridViewDetails, dataGridViewDetails->viewport(),
             frozenSampleID->viewport(), dataGridViewDetails->verticalHeader(),
             dataGridViewDetails->verticalHeader()->viewport(),
             dataGridViewDetails->horizontalHeader()->viewport(),
             frozenSampleID->horizontalHeader()->viewport(), toolStripTextBoxAddFileName})
        watched->installEventFilter(this);
}

bool SampledexDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menuBar()) {
        if (event->type() == QEvent::MouseButtonPress &&
            menuBar()->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint()) ==
                fileToolStripMenuItem->menuAction())
            fileToolStripMenuItem_MouseDown();
        return false;
    }
    if (watched == listBoxFiles->viewport())
        return filterListEvent(event);
    if (watched == toolStripTextBoxAddFileName)
        return filterAddFileNameEvent(event);
    if (watched == dataGridViewDetails || watched == dataGridViewDetails->verticalHeader()) {
        if (event->type() == QEvent::Resize)
            placeFrozenColumn();
        return false;
    }
    if (event->type() == QEvent::Paint &&
        (watched == dataGridViewDetails->viewport() || watched == frozenSampleID->viewport()))
        paintBelowRows(static_cast<QTableView *>(watched->parent()));
    return filterGridEvent(watched, event);
}

// The right button never changes the list's selection: the move menu opens on
// its release and acts on the selected entry.
bool SampledexDialog::filterListEvent(QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto &mouse = *static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress)
        listBoxFiles_MouseDown(mouse);
    if (mouse.button() != Qt::RightButton)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        contextMenuStripMoveFile->popup(mouse.globalPosition().toPoint());
    return true;
}

// Presses on the grid refresh its menu. The right button never changes the
// selection by itself: on release it selects the data row under the pointer
// (none on the column headers) and then opens the menu for it.
bool SampledexDialog::filterGridEvent(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto &mouse = *static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress)
        dataGridViewDetails_MouseDown();
    if (event->type() == QEvent::MouseButtonRelease) {
        const int y = mouse.position().toPoint().y();
        const int row = watched == dataGridViewDetails->viewport() || watched == frozenSampleID->viewport()
                            ? dataGridViewDetails->rowAt(y)
                        : watched == dataGridViewDetails->verticalHeader()->viewport()
                            ? dataGridViewDetails->verticalHeader()->logicalIndexAt(y)
                            : -1;
        dataGridViewDetails_CellMouseUp(mouse.button(), row);
    }
    if (mouse.button() != Qt::RightButton)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        contextMenuStripDetails->popup(mouse.globalPosition().toPoint());
    return true;
}

bool SampledexDialog::filterAddFileNameEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        toolStripTextBox1_KeyPress(QChar(13));
    else if (key == Qt::Key_Escape)
        toolStripTextBox1_KeyPress(QChar(27));
    else
        return false;
    return true;
}

// The area of the grid that holds no cells shows the menu bar's colour.
void SampledexDialog::paintBelowRows(QTableView *view)
{
    QWidget *viewport = view->viewport();
    const QHeaderView *across = view->horizontalHeader();
    const QHeaderView *down = view->verticalHeader();
    const QRect cells(0, 0, across->length() - across->offset(), down->length() - down->offset());
    QPainter painter(viewport);
    painter.setClipRegion(QRegion(viewport->rect()).subtracted(cells));
    painter.fillRect(viewport->rect(), QApplication::palette(menuBar()).color(QPalette::Window));
}

// ---- File menu ----

void SampledexDialog::fileToolStripMenuItem_MouseDown()
{
    saveToolStripMenuItem->setEnabled(descriptor->getPacCount() > 0);
}

void SampledexDialog::newToolStripMenuItem_Click()
{
    descriptor->clearSampledex();
    emptyViews();
    setWindowTitle(programName);
    descriptor->setDescription("New Sampledex");
    setDescriptionBox("New Sampledex");
}

void SampledexDialog::openToolStripMenuItem1_Click()
{
    if (openFileDialogSampledex->exec() != QDialog::Accepted)
        return;
    const QString path = openFileDialogSampledex->selectedFiles().value(0);
    if (descriptor->loadSampledex(path.toLocal8Bit().constData(), firstFilterChosen(openFileDialogSampledex)))
        showAfterLoad(QFileInfo(path).fileName());
    else
        resetAfterFailedLoad();
}

void SampledexDialog::saveToolStripMenuItem_Click()
{
    if (saveFileDialogSampledex->exec() != QDialog::Accepted)
        return;
    const QString path = saveFileDialogSampledex->selectedFiles().value(0);
    descriptor->saveSampledex(path.toLocal8Bit().constData(), firstFilterChosen(saveFileDialogSampledex));
}

void SampledexDialog::generateDefaultToolStripMenuItem_Click()
{
    const std::span<const uint8_t> image = defaultSampledexImage();
    if (descriptor->loadSampledex(image.data(), uint32_t(image.size())))
        showAfterLoad("Default");
    else
        resetAfterFailedLoad();
}

void SampledexDialog::exitToolStripMenuItem_Click()
{
    close();
}

void SampledexDialog::aboutToolStripMenuItem_Click()
{
    About box(this);
    box.exec();
}

// ---- PAC list and description ----

void SampledexDialog::toolStripButtonAdd_Click()
{
    contextMenuStripAdd->popup(QCursor::pos());
    toolStripTextBoxAddFileName->setFocus();
}

void SampledexDialog::toolStripTextBox1_KeyPress(QChar typed)
{
    if (typed == QChar(27)) {
        toolStripTextBoxAddFileName->clear();
        contextMenuStripAdd->close();
        return;
    }
    const QString name = toolStripTextBoxAddFileName->text();
    if (typed != QChar(13) || name.isEmpty())
        return;
    contextMenuStripAdd->close();
    sampleDescription entry;
    const QByteArray bytes = storedName(name);
    std::memcpy(entry.fileName, bytes.constData(), size_t(bytes.size()));
    const int position = selectedIndex() >= 0 ? selectedIndex() + 1 : listBoxFiles->count();
    descriptor->addSampledex(std::move(entry), uint32_t(position));
    listBoxFiles->insertItem(position, name);
    selectIndex(position);
    toolStripTextBoxAddFileName->clear();
}

void SampledexDialog::toolStripButtonRemove_Click()
{
    if (listBoxFiles->count() == 0)
        return;
    const int index = selectedIndex() >= 0 ? selectedIndex() : listBoxFiles->count() - 1;
    descriptor->removeSampledex(uint32_t(index));
    delete takeListItem(index);
    if (listBoxFiles->count() > 0)
        selectIndex(std::min(index, listBoxFiles->count() - 1));
    else
        dataGridViewDetails->setRowCount(0);
}

// A text put into the box from the descriptor is not stored again: its 8-bit
// form may not survive the round trip through the box unchanged.
void SampledexDialog::toolStripTextBoxDescription_TextChanged(const QString &text)
{
    if (text != QString::fromLocal8Bit(descriptor->getDescription()))
        descriptor->setDescription(text.toLocal8Bit().constData());
}

void SampledexDialog::listBox1_SelectedIndexChanged()
{
    if (selectedIndex() >= 0)
        displayDetails(selectedIndex());
    showSampleCount();
}

void SampledexDialog::listBoxFiles_MouseDown(const QMouseEvent &press)
{
    if (press.button() != Qt::RightButton)
        return;
    const int index = selectedIndex();
    const bool movable = listBoxFiles->count() > 1 && index >= 0;
    moveUpToolStripMenuItem->setEnabled(movable && index > 0);
    moveDownToolStripMenuItem->setEnabled(movable && index < listBoxFiles->count() - 1);
}

void SampledexDialog::moveUpToolStripMenuItem_Click()
{
    const int index = selectedIndex();
    if (index <= 0)
        return;
    listBoxFiles->insertItem(index - 1, takeListItem(index));
    descriptor->moveUp(uint32_t(index));
    selectIndex(index - 1);
}

void SampledexDialog::moveDownToolStripMenuItem_Click()
{
    const int index = selectedIndex();
    if (index < 0 || index >= listBoxFiles->count() - 1)
        return;
    listBoxFiles->insertItem(index + 1, takeListItem(index));
    descriptor->moveDown(uint32_t(index));
    selectIndex(index + 1);
}

// ---- Sample grid ----

void SampledexDialog::dataGridViewDetails_MouseDown()
{
    contextMenuStripDetails->setEnabled(listBoxFiles->count() > 0);
    const bool hasRows = dataGridViewDetails->rowCount() > 0;
    toolStripMenuItemRemove->setEnabled(hasRows);
    toolStripMenuItemSetID->setEnabled(hasRows);
}

void SampledexDialog::dataGridViewDetails_CellMouseUp(Qt::MouseButton button, int row)
{
    if (button == Qt::RightButton && row >= 0)
        dataGridViewDetails->setCurrentCell(row, SampleID);
}

// A committed value: the whole row is checked and written, or the user is told
// why not and the row shows the stored sample again.
void SampledexDialog::dataGridViewDetails_CellValueChanged(QTableWidgetItem *item)
{
    if (item->column() == Loop)
        syncLoopValue(item);
    const int row = item->row();
    std::array<int32_t, ColumnCount> values{};
    for (int column = 0; column < ColumnCount; ++column) {
        const std::optional<int32_t> value = integerValue(cellText(row, column));
        if (!value)
            return rejectRow("Invalid value type. Integers expected.");
        values[size_t(column)] = *value;
    }
    for (int column = 0; column < ColumnCount; ++column) {
        const ColumnSetting &setting = columns[size_t(column)];
        if (values[size_t(column)] < 0 || uint32_t(values[size_t(column)]) > setting.largest)
            return rejectRow(QString("Value out of range. %1 takes whole numbers from 0 to %2.")
                                 .arg(setting.header)
                                 .arg(setting.largest));
    }
    const sampleDetails sample{uint32_t(values[SampleID]),
                               uint8_t(values[Category]),
                               uint8_t(values[SubID]),
                               uint16_t(values[Loop]),
                               0,
                               uint32_t(values[StartLoop]),
                               uint32_t(values[EndLoop])};
    descriptor->setSampleDetail(uint32_t(selectedIndex()), uint32_t(row), sample);
}

void SampledexDialog::dataGridViewDetails_RowsAdded()
{
    showSampleCount();
}

void SampledexDialog::dataGridViewDetails_RowsRemoved()
{
    showSampleCount();
}

void SampledexDialog::dataGridViewDetails_RowPostPaint(QPainter &painter, const QRect &header, int row) const
{
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(header, Qt::AlignCenter | Qt::TextSingleLine, QString::number(row));
}

void SampledexDialog::toolStripMenuItemAdd_Click()
{
    const int entry = selectedIndex();
    if (entry < 0)
        return showMessage("Error adding sample detail. No PAC file selected.");
    const int current = dataGridViewDetails->currentRow();
    const int row = current >= 0 ? current + 1 : descriptor->getSampleDetailCount(uint32_t(entry));
    descriptor->addSampleDetail(uint32_t(entry), uint32_t(row), sampleDetails{});
    const QSignalBlocker blocker(dataGridViewDetails);
    dataGridViewDetails->insertRow(row);
    setRow(row, sampleDetails{});
}

void SampledexDialog::toolStripMenuItemRemove_Click()
{
    const int entry = selectedIndex();
    const int rows = dataGridViewDetails->rowCount();
    if (entry < 0 || rows == 0)
        return;
    const int current = dataGridViewDetails->currentRow();
    const int row = current >= 0 ? current : rows - 1;
    descriptor->removeSampleDetail(uint32_t(entry), uint32_t(row));
    dataGridViewDetails->removeRow(row);
}

void SampledexDialog::toolStripMenuItemSetID_Click()
{
    const int rows = dataGridViewDetails->rowCount();
    if (rows == 0)
        return;
    const int current = dataGridViewDetails->currentRow();
    dataGridViewDetails->item(current >= 0 ? current : rows - 1, SampleID)
        ->setText(QString::number(descriptor->getMaxID()));
}

void SampledexDialog::toolStripButtonCreateFromPac_Click()
{
    if (openFileDialogImport->exec() != QDialog::Accepted)
        return;
    const QString path = openFileDialogImport->selectedFiles().value(0);
    const int position = selectedIndex() >= 0 ? selectedIndex() + 1 : listBoxFiles->count();
    if (descriptor->importSampledex(path.toLocal8Bit().constData(),
                                    QFileInfo(path).fileName().toLocal8Bit().constData(),
                                    uint32_t(position))) {
        listBoxFiles->insertItem(position, shownName(descriptor->entries()[size_t(position)]));
        selectIndex(position);
    }
    displayDetails(selectedIndex());
}

// ---- Views ----

void SampledexDialog::displayFiles()
{
    emptyViews();
    setDescriptionBox(QString::fromLocal8Bit(descriptor->getDescription()));
    for (const sampleDescription &entry : descriptor->entries())
        listBoxFiles->addItem(shownName(entry));
    if (listBoxFiles->count() > 0) {
        selectIndex(0);
        listBoxFiles->setFocus();
    }
    descriptor->CalcMaxID();
}

// The grid is filled with its own signals blocked, so no filled value counts
// as an edit; its model still reports the rows, which keeps the count current.
void SampledexDialog::displayDetails(int index)
{
    if (descriptor->getPacCount() == 0)
        return;
    sampleDescription entry;
    descriptor->getSampledex(entry, uint32_t(index));
    const QSignalBlocker blocker(dataGridViewDetails);
    dataGridViewDetails->setRowCount(0);
    dataGridViewDetails->setRowCount(int(entry.details.size()));
    for (int row = 0; row < int(entry.details.size()); ++row)
        setRow(row, entry.details[size_t(row)]);
}

// ---- Helpers ----

void SampledexDialog::setDescriptionBox(const QString &text)
{
    setUncutText(toolStripTextBoxDescription, text, descriptionTypingLimit);
}

void SampledexDialog::showSampleCount()
{
    toolStripStatusLabelSampleCount->setText(QString("Samples: %1").arg(dataGridViewDetails->rowCount()));
}

int SampledexDialog::selectedIndex() const
{
    const QModelIndexList selected = listBoxFiles->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SampledexDialog::selectIndex(int index)
{
    listBoxFiles->setCurrentRow(index);
}

// Left to itself the list would move the selection to a neighbour while the
// item goes, and show that entry while list and descriptor still disagree.
// The selection is left empty instead; the caller selects what comes next.
QListWidgetItem *SampledexDialog::takeListItem(int index)
{
    QListWidgetItem *item = nullptr;
    {
        const QSignalBlocker blocker(listBoxFiles);
        item = listBoxFiles->takeItem(index);
        listBoxFiles->clearSelection();
    }
    listBox1_SelectedIndexChanged();
    return item;
}

void SampledexDialog::emptyViews()
{
    listBoxFiles->clear();
    dataGridViewDetails->setRowCount(0);
}

void SampledexDialog::resetAfterFailedLoad()
{
    descriptor->clearSampledex();
    emptyViews();
    setWindowTitle(programName);
    setDescriptionBox(QString());
}

void SampledexDialog::showAfterLoad(const QString &titleName)
{
    emptyViews();
    displayFiles();
    displayDetails(0);
    // One pass over all three, so a '%' in the file name is shown as typed.
    setWindowTitle(QString("%1 - %2 : %3 files")
                       .arg(programName, titleName, QString::number(descriptor->getPacCount())));
}

void SampledexDialog::setRow(int row, const sampleDetails &sample)
{
    QTableWidget *grid = dataGridViewDetails;
    grid->setItem(row, SampleID, textItem(sample.sampleID));
    grid->setItem(row, Category, textItem(sample.category));
    grid->setItem(row, SubID, textItem(sample.subID));
    grid->setItem(row, Loop, loopItem(sample.loop));
    grid->setItem(row, Offset, textItem(0));
    grid->setItem(row, StartLoop, textItem(sample.startLoop));
    grid->setItem(row, EndLoop, textItem(sample.endLoop));
}

QString SampledexDialog::cellText(int row, int column) const
{
    const QTableWidgetItem *item = dataGridViewDetails->item(row, column);
    return column == Loop ? item->data(loopValueRole).toString() : item->text();
}

// Ticking or clearing the box sets the value to 1 or 0; an untouched box keeps
// the loaded value.
void SampledexDialog::syncLoopValue(QTableWidgetItem *item)
{
    const bool ticked = item->checkState() == Qt::Checked;
    if (ticked != (item->data(loopValueRole).toUInt() != 0)) {
        const QSignalBlocker blocker(dataGridViewDetails);
        item->setData(loopValueRole, ticked ? 1u : 0u);
    }
}

// The grid is rebuilt only after the edit's notification has returned, while
// the cell editor is still closing; the user sees the message first.
void SampledexDialog::rejectRow(const QString &message)
{
    QTimer::singleShot(0, this, [this, message] {
        showMessage(message);
        displayDetails(selectedIndex());
    });
}

void SampledexDialog::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, this);
    box.exec();
}
