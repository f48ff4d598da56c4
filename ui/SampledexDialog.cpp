#include "SampledexDialog.h"

#include "About.h"
#include "FileDialogs.h"
#include "ImageResources.h"
#include "OpenFromOutside.h"
#include "ProgramName.h"
#include "SampleGrid.h"
#include "TypingLimits.h"
#include "defaultimage.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <variant>

namespace {

// The characters the name box hands to toolStripTextBox1_KeyPress for Return
// and Escape.
constexpr QChar carriageReturn = u'\r';
constexpr QChar escape = u'\x1b';

// A file's path as the model takes it: UTF-8 on every system (the model opens
// it in the system's wide form on Windows, whose 8-bit code page cannot hold
// every name).
QByteArray modelPath(const QString &path)
{
    return path.toUtf8();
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
    // The length is bounded by the array's size, so a name that fills the array without a
    // terminating zero is read just to the array's end.
    return QString::fromLocal8Bit(entry.fileName, qsizetype(qstrnlen(entry.fileName, sizeof entry.fileName)));
}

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
    history = std::make_unique<UndoHistory>(static_cast<UndoTarget &>(*this));
    buildEditMenu();
    addShortcuts();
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
    disconnect(&history->stack(), nullptr, this, nullptr);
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
    dataGridViewDetails = new SampleGrid([this](QPainter &painter, const QRect &header, int row) {
        dataGridViewDetails_RowPostPaint(painter, header, row);
    });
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

// The Edit menu, between File and Help, with Undo and Redo naming the step
// they take back or make again.
void SampledexDialog::buildEditMenu()
{
    editToolStripMenuItem = new QMenu("Edit", this);
    editToolStripMenuItem->setObjectName("editToolStripMenuItem");
    menuBar()->insertMenu(helpToolStripMenuItem->menuAction(), editToolStripMenuItem);
    QUndoStack &steps = history->stack();
    undoToolStripMenuItem = steps.createUndoAction(editToolStripMenuItem, "Undo");
    undoToolStripMenuItem->setObjectName("undoToolStripMenuItem");
    redoToolStripMenuItem = steps.createRedoAction(editToolStripMenuItem, "Redo");
    redoToolStripMenuItem->setObjectName("redoToolStripMenuItem");
    editToolStripMenuItem->addActions({undoToolStripMenuItem, redoToolStripMenuItem});
    // A shortcut acts on Save as it stands; it follows the descriptor, since
    // the menu's own refresh comes only with a press on File.
    connect(&steps, &QUndoStack::indexChanged, this, &SampledexDialog::fileToolStripMenuItem_MouseDown);
}

void SampledexDialog::addShortcuts()
{
    const std::initializer_list<std::pair<QAction *, QKeySequence::StandardKey>> shortcuts{
        {newToolStripMenuItem, QKeySequence::New},   {openToolStripMenuItem, QKeySequence::Open},
        {saveToolStripMenuItem, QKeySequence::Save}, {exitToolStripMenuItem, QKeySequence::Quit},
        {undoToolStripMenuItem, QKeySequence::Undo}, {redoToolStripMenuItem, QKeySequence::Redo}};
    for (const auto &[action, key] : shortcuts)
        action->setShortcuts(key);
}

// The handler run so that what it changes becomes the undo step `step`.
std::function<void()> SampledexDialog::recorded(const char *step, void (SampledexDialog::*handler)())
{
    return [this, step, handler] { history->record(step, [this, handler] { (this->*handler)(); }); };
}

void SampledexDialog::connectHandlers()
{
    auto onTrigger = [this](QAction *action, const std::function<void()> &handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    auto plain = [this](void (SampledexDialog::*handler)()) {
        return [this, handler] { (this->*handler)(); };
    };
    onTrigger(newToolStripMenuItem, recorded("New", &SampledexDialog::newToolStripMenuItem_Click));
    onTrigger(openToolStripMenuItem, recorded("Open", &SampledexDialog::openToolStripMenuItem1_Click));
    onTrigger(saveToolStripMenuItem, plain(&SampledexDialog::saveToolStripMenuItem_Click));
    onTrigger(generateDefaultToolStripMenuItem,
              recorded("Generate Default", &SampledexDialog::generateDefaultToolStripMenuItem_Click));
    onTrigger(exitToolStripMenuItem, plain(&SampledexDialog::exitToolStripMenuItem_Click));
    onTrigger(aboutToolStripMenuItem, plain(&SampledexDialog::aboutToolStripMenuItem_Click));
    onTrigger(toolStripButtonAdd, plain(&SampledexDialog::toolStripButtonAdd_Click));
    onTrigger(toolStripButtonRemove, recorded("Remove PAC", &SampledexDialog::toolStripButtonRemove_Click));
    onTrigger(toolStripButtonCreateFromPac,
              recorded("Create from PAC", &SampledexDialog::toolStripButtonCreateFromPac_Click));
    onTrigger(moveUpToolStripMenuItem, recorded("Move up", &SampledexDialog::moveUpToolStripMenuItem_Click));
    onTrigger(moveDownToolStripMenuItem,
              recorded("Move down", &SampledexDialog::moveDownToolStripMenuItem_Click));
    onTrigger(toolStripMenuItemAdd, recorded("Add Sample", &SampledexDialog::toolStripMenuItemAdd_Click));
    onTrigger(toolStripMenuItemRemove,
              recorded("Remove Sample", &SampledexDialog::toolStripMenuItemRemove_Click));
    onTrigger(toolStripMenuItemSetID,
              recorded("Set to next ID", &SampledexDialog::toolStripMenuItemSetID_Click));

    connect(toolStripTextBoxDescription, &QLineEdit::textChanged, this, [this](const QString &text) {
        history->record(
            "Edit Description", [this, &text] { toolStripTextBoxDescription_TextChanged(text); },
            UndoHistory::descriptionTyping);
    });
    connect(listBoxFiles, &QListWidget::itemSelectionChanged, this,
            &SampledexDialog::listBox1_SelectedIndexChanged);
    connect(dataGridViewDetails, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        const QString step = "Edit " + dataGridViewDetails->horizontalHeaderItem(item->column())->text();
        history->record(step, [this, item] { dataGridViewDetails_CellValueChanged(item); });
    });
    // The grid's model reports rows also while the grid's own signals are
    // blocked during a fill, so the count follows every fill.
    connect(dataGridViewDetails->model(), &QAbstractItemModel::rowsInserted, this,
            &SampledexDialog::dataGridViewDetails_RowsAdded);
    connect(dataGridViewDetails->model(), &QAbstractItemModel::rowsRemoved, this,
            &SampledexDialog::dataGridViewDetails_RowsRemoved);

    for (QObject *watched :
         std::initializer_list<QObject *>{menuBar(), listBoxFiles->viewport(), toolStripTextBoxAddFileName})
        watched->installEventFilter(this);
    for (QObject *watched : dataGridViewDetails->pointerAreas())
        watched->installEventFilter(this);
    toolStripTextBoxDescription->installEventFilter(this);
    // The text boxes would take a dropped file's name as text; the window
    // opens the file wherever it is dropped.
    auto *drops = new FileDropFilter(
        this, [this](const QString &path) { history->record("Open", [&] { openFile(path); }); });
    toolStripTextBoxDescription->installEventFilter(drops);
    toolStripTextBoxAddFileName->installEventFilter(drops);
}

// The description box leaves Undo and Redo to the window: its typing is a
// step of the window's own. The box claims the keys before any shortcut sees
// them and hands them to the Edit menu's actions, so they act the same
// whichever window the system thinks is active.
bool SampledexDialog::filterDescriptionEvent(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    QAction *action = key->matches(QKeySequence::Undo)   ? undoToolStripMenuItem
                      : key->matches(QKeySequence::Redo) ? redoToolStripMenuItem
                                                         : nullptr;
    if (!action)
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else
        action->trigger();
    return true;
}

bool SampledexDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == toolStripTextBoxDescription)
        return filterDescriptionEvent(event);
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
        const int row = dataGridViewDetails->rowAtPointer(watched, mouse.position().toPoint());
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
        history->record("Add PAC", [this] { toolStripTextBox1_KeyPress(carriageReturn); });
    else if (key == Qt::Key_Escape)
        toolStripTextBox1_KeyPress(escape);
    else
        return false;
    return true;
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
    descriptor->setDescription(sampledex::newDescription);
    setDescriptionBox(sampledex::newDescription);
}

void SampledexDialog::openToolStripMenuItem1_Click()
{
    if (openFileDialogSampledex->exec() != QDialog::Accepted)
        return;
    loadFile(openFileDialogSampledex->selectedFiles().value(0), firstFilterChosen(openFileDialogSampledex));
}

void SampledexDialog::openFile(const QString &path)
{
    // There is no dialog filter to go by for this path, so the check of the file itself decides
    // whether it is read as compressed.
    loadFile(path, !isPlainDescriptor(path));
}

void SampledexDialog::saveToolStripMenuItem_Click()
{
    if (saveFileDialogSampledex->exec() != QDialog::Accepted)
        return;
    const QString path = saveFileDialogSampledex->selectedFiles().value(0);
    descriptor->saveSampledex(modelPath(path).constData(), firstFilterChosen(saveFileDialogSampledex));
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
    // Sends a close event, which can be refused, so the window may still be open after this call.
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
    if (typed == escape) {
        toolStripTextBoxAddFileName->clear();
        contextMenuStripAdd->close();
        return;
    }
    const QString name = toolStripTextBoxAddFileName->text();
    if (typed != carriageReturn || name.isEmpty())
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
        dataGridViewDetails->showSamples({});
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
    // An empty selection leaves the grid's rows standing, so code that ends with nothing selected
    // has to empty the grid itself.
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
    // Without entries every item is unavailable; the menu itself stays
    // enabled, so that it still takes Escape.
    const bool hasEntries = listBoxFiles->count() > 0;
    const bool hasRows = dataGridViewDetails->rowCount() > 0;
    toolStripMenuItemAdd->setEnabled(hasEntries);
    toolStripMenuItemRemove->setEnabled(hasEntries && hasRows);
    toolStripMenuItemSetID->setEnabled(hasEntries && hasRows);
}

void SampledexDialog::dataGridViewDetails_CellMouseUp(Qt::MouseButton button, int row)
{
    if (button == Qt::RightButton && row >= 0)
        dataGridViewDetails->setCurrentCell(row, SampleGrid::SampleID);
}

// A committed value: the whole row is checked and written, or the user is told
// why not and the row shows the stored sample again.
void SampledexDialog::dataGridViewDetails_CellValueChanged(QTableWidgetItem *item)
{
    dataGridViewDetails->syncLoopValue(item);
    const std::variant<sampleDetails, QString> checked =
        checkedSample(dataGridViewDetails->rowTexts(item->row()));
    if (const auto *message = std::get_if<QString>(&checked))
        return rejectRow(*message);
    const sampleDetails &sample = std::get<sampleDetails>(checked);
    descriptor->setSampleDetail(uint32_t(selectedIndex()), uint32_t(item->row()), sample);
    // The cells read as the stored values, as they will after a reload.
    dataGridViewDetails->setRow(item->row(), sample);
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
    // The row header has already painted the section without text, so this draws just the number
    // on top, in the window's own font and colour.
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
    dataGridViewDetails->insertRow(row);
    dataGridViewDetails->setRow(row, sampleDetails{});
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
    dataGridViewDetails->item(current >= 0 ? current : rows - 1, SampleGrid::SampleID)
        ->setText(QString::number(descriptor->getMaxID()));
}

void SampledexDialog::toolStripButtonCreateFromPac_Click()
{
    if (openFileDialogImport->exec() != QDialog::Accepted)
        return;
    const QString path = openFileDialogImport->selectedFiles().value(0);
    const int position = selectedIndex() >= 0 ? selectedIndex() + 1 : listBoxFiles->count();
    if (descriptor->importSampledex(modelPath(path).constData(),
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

void SampledexDialog::displayDetails(int index)
{
    if (descriptor->getPacCount() == 0)
        return;
    sampleDescription entry;
    descriptor->getSampledex(entry, uint32_t(index));
    dataGridViewDetails->showSamples(entry.details);
}

ViewState SampledexDialog::viewState() const
{
    return {windowTitle(), selectedIndex(), dataGridViewDetails->currentRow(),
            dataGridViewDetails->currentColumn()};
}

// After Undo or Redo: the views show the descriptor again as they did when the
// step was taken, and the keyboard stays where it was (the window's own focus
// child, which it keeps also while another window is active).
void SampledexDialog::showState(const ViewState &state)
{
    const QPointer<QWidget> focused = focusWidget();
    displayFiles();
    if (state.entry >= 0)
        selectIndex(state.entry);
    dataGridViewDetails->setCurrentCell(state.row, state.column);
    setWindowTitle(state.title);
    if (focused)
        focused->setFocus();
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
    dataGridViewDetails->showSamples({});
}

void SampledexDialog::loadFile(const QString &path, bool compressed)
{
    if (descriptor->loadSampledex(modelPath(path).constData(), compressed))
        showAfterLoad(QFileInfo(path).fileName());
    else
        resetAfterFailedLoad();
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

// The grid is rebuilt only after the edit's notification has returned, while
// the cell editor is still closing; the user sees the message first.
void SampledexDialog::rejectRow(const QString &message)
{
    QTimer::singleShot(0, this, [this, message] {
        showMessage(message);
        // The same entry's rows come back where the user left them.
        const int down = dataGridViewDetails->verticalScrollBar()->value();
        const int across = dataGridViewDetails->horizontalScrollBar()->value();
        displayDetails(selectedIndex());
        dataGridViewDetails->verticalScrollBar()->setValue(down);
        dataGridViewDetails->horizontalScrollBar()->setValue(across);
    });
}

void SampledexDialog::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, this);
    box.exec();
}
