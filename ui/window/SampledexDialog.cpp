#include "SampledexDialog.h"

#include "About.h"
#include "ChangedOnDiskBar.h"
#include "CloseGuard.h"
#include "CompareView.h"
#include "EntryMenu.h"
#include "ErrorMessageBox.h"
#include "FieldFit.h"
#include "FileDialogs.h"
#include "FileWork.h"
#include "GridClipboard.h"
#include "ImageResources.h"
#include "KeyTable.h"
#include "OpenFromOutside.h"
#include "OpenedFile.h"
#include "ProblemsView.h"
#include "ProgramName.h"
#include "ReadableMarks.h"
#include "RowCommands.h"
#include "SampleFinder.h"
#include "SampleGrid.h"
#include "SingleSelectionList.h"
#include "SystemCodePage.h"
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
#include <QPainter>
#include <QPointer>
#include <QShortcut>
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

QString shownName(const sampleDescription &entry)
{
    return QString::fromLocal8Bit(entry.fileName, qsizetype(qstrnlen(entry.fileName, sizeof entry.fileName)));
}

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
    buildChangeWatch();
    buildLayout();
    history_ = std::make_unique<UndoHistory>(static_cast<UndoTarget &>(*this));
    buildEditMenu();
    addShortcuts();
    connectHandlers();

    descriptor_ = std::make_unique<sampledex>();
    setDescriptionBox(QString::fromLocal8Bit(descriptor_->getDescription()));
    new ProblemsView(*this, *history_, listBoxFiles_, dataGridViewDetails_);
    new CompareView(*this, *history_, listBoxFiles_, dataGridViewDetails_);
}

// The controls outlive this part of the window: while the base class takes
// them down they still signal, and must not reach handlers that are gone.
SampledexDialog::~SampledexDialog()
{
    for (QObject *control : findChildren<QObject *>())
        disconnect(control, nullptr, this, nullptr);
    disconnect(&history_->stack(), nullptr, this, nullptr);
}

void SampledexDialog::buildMenus()
{
    menuBar()->setObjectName("menuStrip1");
    fileToolStripMenuItem_ = menuBar()->addMenu("File");
    fileToolStripMenuItem_->setObjectName("fileToolStripMenuItem");
    auto addItem = [](QMenu *menu, const char *name, const QString &text, bool withImage) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        if (withImage)
            action->setIcon(readableIcon(windowImagePath(QString(name) + ".Image")));
        return action;
    };
    newToolStripMenuItem_ = addItem(fileToolStripMenuItem_, "newToolStripMenuItem", "New", true);
    openToolStripMenuItem_ = addItem(fileToolStripMenuItem_, "openToolStripMenuItem", "Open", true);
    saveToolStripMenuItem_ = addItem(fileToolStripMenuItem_, "saveToolStripMenuItem", "Save", true);
    fileToolStripMenuItem_->addSeparator()->setObjectName("toolStripSeparator2");
    generateDefaultToolStripMenuItem_ =
        addItem(fileToolStripMenuItem_, "generateDefaultToolStripMenuItem", "Generate Default", false);
    fileToolStripMenuItem_->addSeparator()->setObjectName("toolStripSeparator1");
    exitToolStripMenuItem_ = addItem(fileToolStripMenuItem_, "exitToolStripMenuItem", "Exit", true);

    helpToolStripMenuItem_ = menuBar()->addMenu("Help");
    helpToolStripMenuItem_->setObjectName("helpToolStripMenuItem");
    aboutToolStripMenuItem_ = addItem(helpToolStripMenuItem_, "aboutToolStripMenuItem", "About", true);
}

void SampledexDialog::buildToolBar()
{
    // The title is the name a screen reader gives the bar; no menu shows it.
    toolStrip1_ = addToolBar("Tool bar");
    toolStrip1_->setObjectName("toolStrip1");
    toolStrip1_->setMovable(false);
    toolStrip1_->setFloatable(false);
    toolStrip1_->setIconSize(QSize(16, 16));
    toolStrip1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolStrip1_->toggleViewAction()->setVisible(false);
    auto addButton = [this](const char *name, const QString &text) {
        QAction *action =
            toolStrip1_->addAction(readableIcon(windowImagePath(QString(name) + ".Image")), text);
        action->setObjectName(name);
        toolStrip1_->widgetForAction(action)->setFixedSize(23, 22);
        return action;
    };
    toolStripButtonAdd_ = addButton("toolStripButtonAdd", "Add PAC");
    toolStripButtonRemove_ = addButton("toolStripButtonRemove", "Remove PAC");
    toolStripButtonCreateFromPac_ = addButton("toolStripButtonCreateFromPac", "Create from PAC");

    toolStripLabelDescription_ = new QLabel("Description:", toolStrip1_);
    toolStripLabelDescription_->setObjectName("toolStripLabelDescription");
    toolStrip1_->addWidget(toolStripLabelDescription_);
    toolStripTextBoxDescription_ = new QLineEdit(toolStrip1_);
    toolStripTextBoxDescription_->setObjectName("toolStripTextBoxDescription");
    toolStripTextBoxDescription_->setFixedWidth(300);
    limitTyping(toolStripTextBoxDescription_, descriptionTypingLimit);
    fitToField(toolStripTextBoxDescription_, descriptionLimit,
               "The description holds 39 bytes: what did not fit was left out.");
    toolStripLabelDescription_->setBuddy(toolStripTextBoxDescription_);
    toolStrip1_->addWidget(toolStripTextBoxDescription_);
}

void SampledexDialog::buildList()
{
    listBoxFiles_ = new SingleSelectionList;
    listBoxFiles_->setAccessibleName("PAC files");
    listBoxFiles_->setObjectName("listBoxFiles");
    listBoxFiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    listBoxFiles_->setFixedWidth(160 - 2 * 3);
    // Every item is one line of text: the list lays out tens of thousands of
    // them without measuring each.
    listBoxFiles_->setUniformItemSizes(true);
    // The move menu opens on the right button's release, for the selected entry.
    listBoxFiles_->setContextMenuPolicy(Qt::PreventContextMenu);
}

void SampledexDialog::buildGrid()
{
    dataGridViewDetails_ = new SampleGrid([this](QPainter &painter, const QRect &header, int row) {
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
    contextMenuStripDetails_ = new QMenu(this);
    contextMenuStripDetails_->setObjectName("contextMenuStripDetails");
    toolStripMenuItemAdd_ = addItem(contextMenuStripDetails_, "toolStripMenuItemAdd", "Add");
    toolStripMenuItemRemove_ = addItem(contextMenuStripDetails_, "toolStripMenuItemRemove", "Remove");
    toolStripMenuItemSetID_ = addItem(contextMenuStripDetails_, "toolStripMenuItemSetID", "Set to next ID");

    // Reached through the Entry menu alone.
    sortBySampleIdCommand_ = new QAction(this);
    sortBySampleIdCommand_->setObjectName("sortBySampleIdCommand");

    contextMenuStripMoveFile_ = new QMenu(this);
    contextMenuStripMoveFile_->setObjectName("contextMenuStripMoveFile");
    moveUpToolStripMenuItem_ = addItem(contextMenuStripMoveFile_, "moveUpToolStripMenuItem", "Move up");
    moveDownToolStripMenuItem_ = addItem(contextMenuStripMoveFile_, "moveDownToolStripMenuItem", "Move down");

    contextMenuStripAdd_ = new QMenu(this);
    contextMenuStripAdd_->setObjectName("contextMenuStripAdd");
    toolStripTextBoxAddFileName_ = new QLineEdit(contextMenuStripAdd_);
    toolStripTextBoxAddFileName_->setObjectName("toolStripTextBoxAddFileName");
    toolStripTextBoxAddFileName_->setAccessibleName("Add PAC");
    toolStripTextBoxAddFileName_->setMaxLength(nameLimit);
    fitToField(toolStripTextBoxAddFileName_, nameLimit,
               "A PAC name holds 31 bytes: what did not fit was left out.");
    toolStripTextBoxAddFileName_->setFixedWidth(150);
    auto *holder = new QWidgetAction(contextMenuStripAdd_);
    holder->setDefaultWidget(toolStripTextBoxAddFileName_);
    contextMenuStripAdd_->addAction(holder);
}

void SampledexDialog::buildDialogs()
{
    openFileDialogSampledex_ =
        fileDialog(this, "openFileDialogSampledex", "Load Sampledex File",
                   {{"PRS", "prs"}, {"BIN", "bin"}, {"All files", "*"}}, QFileDialog::AcceptOpen);
    saveFileDialogSampledex_ = fileDialog(this, "saveFileDialogSampledex", "Save Sampledex File",
                                          {{"PRS", "prs"}, {"BIN", "bin"}}, QFileDialog::AcceptSave);
    openFileDialogImport_ = fileDialog(this, "openFileDialogImport", "Import PAC File Details",
                                       {{"PAC", "pac"}}, QFileDialog::AcceptOpen);
}

void SampledexDialog::buildChangeWatch()
{
    openedFile_ = new OpenedFile;
    openedFile_->setParent(this);
    changedOnDiskBar_ = new ChangedOnDiskBar;
    connect(openedFile_, &OpenedFile::changedOutside, changedOnDiskBar_, &QWidget::setVisible);
    connect(changedOnDiskBar_, &ChangedOnDiskBar::reloadAsked, this, &SampledexDialog::reloadShownFile);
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
    layout->addWidget(listBoxFiles_, 0, 0);
    // The bar about a file changed elsewhere sits above the grid and takes
    // no room while hidden.
    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    gridColumn->addWidget(changedOnDiskBar_);
    gridColumn->addWidget(dataGridViewDetails_);
    layout->addLayout(gridColumn, 0, 1);
    layout->setColumnStretch(1, 1);
    setCentralWidget(tableLayoutPanel1);

    statusBar()->setObjectName("statusStrip1");
    statusBar()->setSizeGripEnabled(true);
    toolStripStatusLabelSampleCount_ = new QLabel("Samples: 0");
    toolStripStatusLabelSampleCount_->setObjectName("toolStripStatusLabelSampleCount");
    statusBar()->addWidget(toolStripStatusLabelSampleCount_);
}

// The Edit menu, between File and Help, with Undo and Redo naming the step
// they take back or make again.
void SampledexDialog::buildEditMenu()
{
    editToolStripMenuItem_ = new QMenu("Edit", this);
    editToolStripMenuItem_->setObjectName("editToolStripMenuItem");
    menuBar()->insertMenu(helpToolStripMenuItem_->menuAction(), editToolStripMenuItem_);
    QUndoStack &steps = history_->stack();
    undoToolStripMenuItem_ = steps.createUndoAction(editToolStripMenuItem_, "&Undo");
    undoToolStripMenuItem_->setObjectName("undoToolStripMenuItem");
    redoToolStripMenuItem_ = steps.createRedoAction(editToolStripMenuItem_, "&Redo");
    redoToolStripMenuItem_->setObjectName("redoToolStripMenuItem");
    editToolStripMenuItem_->addActions({undoToolStripMenuItem_, redoToolStripMenuItem_});
    editToolStripMenuItem_->addSeparator();
    addClipboardCommands();
    addEntryMenu(*this, helpToolStripMenuItem_);
    addMenuKeys(*this);
    // Opened from the keyboard too, File shows Save as a press would.
    connect(fileToolStripMenuItem_, &QMenu::aboutToShow, this,
            &SampledexDialog::fileToolStripMenuItem_MouseDown);
}

void SampledexDialog::addShortcuts()
{
    const std::initializer_list<std::pair<QAction *, QKeySequence::StandardKey>> shortcuts{
        {newToolStripMenuItem_, QKeySequence::New},
        {openToolStripMenuItem_, QKeySequence::Open},
        {saveToolStripMenuItem_, QKeySequence::Save},
        {undoToolStripMenuItem_, QKeySequence::Undo},
        {redoToolStripMenuItem_, QKeySequence::Redo}};
    for (const auto &[action, key] : shortcuts)
        action->setShortcuts(key);
    addRedoKeys(redoToolStripMenuItem_);
    // Save's key does what the item would do after a press on File: the item
    // keeps the key to show it, and takes it itself only while File is open.
    saveToolStripMenuItem_->setShortcutContext(Qt::WidgetShortcut);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] {
        fileToolStripMenuItem_MouseDown();
        if (saveToolStripMenuItem_->isEnabled())
            saveToolStripMenuItem_->trigger();
    });
    // Ctrl+Q on every system: the toolkit knows no Quit key on Windows, where
    // Alt+F4 closes the window as well.
    exitToolStripMenuItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Cut, Copy and Paste of whole rows with spreadsheets, and finding a sample.
void SampledexDialog::addClipboardCommands()
{
    SampleGrid *grid = dataGridViewDetails_;
    auto *finder = new SampleFinder(
        this, [this]() -> const sampledex & { return *descriptor_; }, listBoxFiles_, grid);
    auto cut = [this, grid] {
        if (copyRows(*grid))
            toolStripMenuItemRemove_Click();
    };
    auto paste = [this, grid](PasteMode mode) {
        return [this, grid, mode] {
            if (const auto refused = pasteRows(*grid, *descriptor_, selectedIndex(), mode))
                showMessage(*refused);
        };
    };
    addMenuCommands(
        editToolStripMenuItem_,
        {{"cutToolStripMenuItem", "Cu&t", QKeySequence::Cut, grid, recordedOnRows("Cut", cut)},
         {"copyToolStripMenuItem", "&Copy", QKeySequence::Copy, grid, [grid] { copyRows(*grid); }},
         {"pasteToolStripMenuItem", "&Paste", QKeySequence::Paste, grid,
          recordedOnRows("Paste", paste(PasteMode::Overwrite))},
         {"pasteAsNewRowsToolStripMenuItem", "Paste as Ne&w Rows", QKeySequence("Ctrl+Shift+V"), grid,
          recordedOnRows("Paste as New Rows", paste(PasteMode::AsNewRows))},
         {"findToolStripMenuItem", "&Find...", QKeySequence::Find, nullptr, [finder] { finder->ask(); }},
         {"findNextToolStripMenuItem", "Find &Next", QKeySequence::FindNext, nullptr,
          [finder] { finder->findNext(); }}});
}

// The handler run so that what it changes becomes the undo step `step`.
std::function<void()> SampledexDialog::recorded(const char *step, void (SampledexDialog::*handler)())
{
    return [this, step, handler] { history_->record(step, [this, handler] { (this->*handler)(); }); };
}

// The same for a command on the shown entry's rows, whose step keeps only the
// rows it changed.
std::function<void()> SampledexDialog::recordedOnRows(const char *step, const std::function<void()> &handler)
{
    return [this, step, handler] {
        history_->record(step, handler, ChangeScope::rowsOf(uint32_t(selectedIndex())));
    };
}

void SampledexDialog::connectHandlers()
{
    auto onTrigger = [this](QAction *action, const std::function<void()> &handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    auto plain = [this](void (SampledexDialog::*handler)()) {
        return [this, handler] { (this->*handler)(); };
    };
    onTrigger(newToolStripMenuItem_, recorded("New", &SampledexDialog::newToolStripMenuItem_Click));
    onTrigger(openToolStripMenuItem_, recorded("Open", &SampledexDialog::openToolStripMenuItem1_Click));
    onTrigger(saveToolStripMenuItem_, plain(&SampledexDialog::saveToolStripMenuItem_Click));
    onTrigger(generateDefaultToolStripMenuItem_,
              recorded("Generate Default", &SampledexDialog::generateDefaultToolStripMenuItem_Click));
    onTrigger(exitToolStripMenuItem_, plain(&SampledexDialog::exitToolStripMenuItem_Click));
    onTrigger(aboutToolStripMenuItem_, plain(&SampledexDialog::aboutToolStripMenuItem_Click));
    onTrigger(toolStripButtonAdd_, plain(&SampledexDialog::toolStripButtonAdd_Click));
    onTrigger(toolStripButtonRemove_, recorded("Remove PAC", &SampledexDialog::toolStripButtonRemove_Click));
    onTrigger(toolStripButtonCreateFromPac_,
              recorded("Create from PAC", &SampledexDialog::toolStripButtonCreateFromPac_Click));
    onTrigger(moveUpToolStripMenuItem_, recorded("Move up", &SampledexDialog::moveUpToolStripMenuItem_Click));
    onTrigger(moveDownToolStripMenuItem_,
              recorded("Move down", &SampledexDialog::moveDownToolStripMenuItem_Click));
    onTrigger(toolStripMenuItemAdd_,
              recordedOnRows("Add Sample", plain(&SampledexDialog::toolStripMenuItemAdd_Click)));
    onTrigger(toolStripMenuItemRemove_,
              recordedOnRows("Remove Sample", plain(&SampledexDialog::toolStripMenuItemRemove_Click)));
    onTrigger(toolStripMenuItemSetID_,
              recordedOnRows("Set to next ID", plain(&SampledexDialog::toolStripMenuItemSetID_Click)));
    onTrigger(sortBySampleIdCommand_,
              recordedOnRows("Sort by Sample ID", plain(&SampledexDialog::sortBySampleId)));

    connect(toolStripTextBoxDescription_, &QLineEdit::textChanged, this, [this](const QString &text) {
        history_->record(
            "Edit Description", [this, &text] { toolStripTextBoxDescription_TextChanged(text); },
            UndoHistory::descriptionTyping, ChangeScope::descriptionOnly());
    });
    connect(listBoxFiles_, &QListWidget::itemSelectionChanged, this,
            &SampledexDialog::listBox1_SelectedIndexChanged);
    connect(dataGridViewDetails_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        const QString step = "Edit " + dataGridViewDetails_->horizontalHeaderItem(item->column())->text();
        history_->record(
            step, [this, item] { dataGridViewDetails_CellValueChanged(item); },
            ChangeScope::rowsOf(uint32_t(selectedIndex()), uint32_t(item->row()), 1));
    });
    // The grid's model reports rows also while the grid's own signals are
    // blocked during a fill, so the count follows every fill.
    connect(dataGridViewDetails_->model(), &QAbstractItemModel::rowsInserted, this,
            &SampledexDialog::dataGridViewDetails_RowsAdded);
    connect(dataGridViewDetails_->model(), &QAbstractItemModel::rowsRemoved, this,
            &SampledexDialog::dataGridViewDetails_RowsRemoved);

    for (QObject *watched :
         std::initializer_list<QObject *>{menuBar(), listBoxFiles_->viewport(), toolStripTextBoxAddFileName_})
        watched->installEventFilter(this);
    for (QObject *watched : dataGridViewDetails_->pointerAreas())
        watched->installEventFilter(this);
    // Undo and Redo in the description box take back the window's steps.
    claimKeys(toolStripTextBoxDescription_, triggering({undoToolStripMenuItem_, redoToolStripMenuItem_}));
    openMenuFromKeyboard(listBoxFiles_, contextMenuStripMoveFile_,
                         [this](const QMouseEvent &press) { listBoxFiles_MouseDown(press); });
    openMenuFromKeyboard(dataGridViewDetails_, contextMenuStripDetails_,
                         [this](const QMouseEvent &) { dataGridViewDetails_MouseDown(); });
    // The text boxes would take a dropped file's name as text; the window
    // opens the file wherever it is dropped.
    auto *drops = new FileDropFilter(
        this, {[this](const QString &path) { history_->record("Create from PAC", [&] { importPac(path); }); },
               [this](const QString &path, sampledex &loaded, bool compressed) {
                   history_->record("Open", [&] { takeLoaded(path, loaded, compressed); });
               }});
    toolStripTextBoxDescription_->installEventFilter(drops);
    toolStripTextBoxAddFileName_->installEventFilter(drops);
    new CloseGuard(this, history_->stack(), [this] { saveToolStripMenuItem_Click(); });
}

bool SampledexDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menuBar()) {
        if (event->type() == QEvent::MouseButtonPress &&
            menuBar()->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint()) ==
                fileToolStripMenuItem_->menuAction())
            fileToolStripMenuItem_MouseDown();
        return false;
    }
    if (watched == listBoxFiles_->viewport())
        return filterListEvent(event);
    if (watched == toolStripTextBoxAddFileName_)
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
        contextMenuStripMoveFile_->popup(mouse.globalPosition().toPoint());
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
        const int row = dataGridViewDetails_->rowAtPointer(watched, mouse.position().toPoint());
        dataGridViewDetails_CellMouseUp(mouse.button(), row);
    }
    if (mouse.button() != Qt::RightButton)
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        contextMenuStripDetails_->popup(mouse.globalPosition().toPoint());
    return true;
}

bool SampledexDialog::filterAddFileNameEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        history_->record("Add PAC", [this] { toolStripTextBox1_KeyPress(carriageReturn); });
    else if (key == Qt::Key_Escape)
        toolStripTextBox1_KeyPress(escape);
    else
        return false;
    return true;
}

// ---- File menu ----

void SampledexDialog::fileToolStripMenuItem_MouseDown()
{
    saveToolStripMenuItem_->setEnabled(descriptor_->getPacCount() > 0);
}

void SampledexDialog::newToolStripMenuItem_Click()
{
    openedFile_->show({});
    descriptor_->clearSampledex();
    emptyViews();
    setWindowTitle(programName);
    descriptor_->setDescription(sampledex::newDescription);
    setDescriptionBox(sampledex::newDescription);
}

void SampledexDialog::openToolStripMenuItem1_Click()
{
    if (openFileDialogSampledex_->exec() != QDialog::Accepted)
        return;
    loadFile(openFileDialogSampledex_->selectedFiles().value(0), firstFilterChosen(openFileDialogSampledex_));
}

void SampledexDialog::openFile(const QString &path)
{
    loadFile(path, std::nullopt);
}

// A Save onto the shown file that someone else changed since it was opened
// or saved asks first, so their work is not undone without a word.
void SampledexDialog::saveToolStripMenuItem_Click()
{
    if (saveFileDialogSampledex_->exec() != QDialog::Accepted)
        return;
    const QString path = saveFileDialogSampledex_->selectedFiles().value(0);
    const bool compressed = firstFilterChosen(saveFileDialogSampledex_);
    if (openedFile_->isShownFile(path) && openedFile_->changedOnDisk()) {
        const ChangedFileAnswer answer = askAboutChangedFile(this);
        if (answer == ChangedFileAnswer::reload)
            reloadShownFile();
        if (answer != ChangedFileAnswer::overwrite)
            return;
    }
    if (saveTellingFailure(*descriptor_, path, compressed)) {
        history_->markClean();
        openedFile_->remember(path, compressed);
    }
}

// Reads the shown file again as it was opened, as a step Undo takes back.
void SampledexDialog::reloadShownFile()
{
    const ShownFile file = openedFile_->shown();
    history_->record("Reload", [this, &file] { loadFile(file.path, file.compressed); });
}

void SampledexDialog::generateDefaultToolStripMenuItem_Click()
{
    openedFile_->show({});
    const std::span<const uint8_t> image = defaultSampledexImage();
    if (descriptor_->loadSampledex(image.data(), uint32_t(image.size())))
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

// Asked for from the keyboard, the name box opens below Add PAC, where a
// click on it would put it, rather than wherever the pointer rests.
void SampledexDialog::toolStripButtonAdd_Click()
{
    const QWidget *button = toolStrip1_->widgetForAction(toolStripButtonAdd_);
    const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
    contextMenuStripAdd_->popup(onScreen.contains(QCursor::pos())
                                    ? QCursor::pos()
                                    : button->mapToGlobal(QPoint(0, button->height())));
    toolStripTextBoxAddFileName_->setFocus();
}

void SampledexDialog::toolStripTextBox1_KeyPress(QChar typed)
{
    if (typed == escape) {
        toolStripTextBoxAddFileName_->clear();
        contextMenuStripAdd_->close();
        return;
    }
    const QString name = toolStripTextBoxAddFileName_->text();
    if (typed != carriageReturn || name.isEmpty())
        return;
    contextMenuStripAdd_->close();
    if (refusedAsNotHeld("The name", name))
        return;
    sampleDescription entry;
    const QByteArray bytes = fittedBytes(name, nameLimit);
    std::memcpy(entry.fileName, bytes.constData(), size_t(bytes.size()));
    const int position = selectedIndex() >= 0 ? selectedIndex() + 1 : listBoxFiles_->count();
    descriptor_->addSampledex(std::move(entry), uint32_t(position));
    listBoxFiles_->insertItem(position, shownName(descriptor_->entries()[size_t(position)]));
    selectIndex(position);
    toolStripTextBoxAddFileName_->clear();
}

void SampledexDialog::toolStripButtonRemove_Click()
{
    if (listBoxFiles_->count() == 0)
        return;
    const int index = selectedIndex() >= 0 ? selectedIndex() : listBoxFiles_->count() - 1;
    descriptor_->removeSampledex(uint32_t(index));
    delete takeListItem(index);
    if (listBoxFiles_->count() > 0)
        selectIndex(std::min(index, listBoxFiles_->count() - 1));
    else
        dataGridViewDetails_->showSamples({});
}

// A text put into the box from the descriptor is not stored again: its 8-bit
// form may not survive the round trip through the box unchanged. A text the
// code page cannot hold gives way to the stored one.
void SampledexDialog::toolStripTextBoxDescription_TextChanged(const QString &text)
{
    const QString stored = QString::fromLocal8Bit(descriptor_->getDescription());
    if (text == stored)
        return;
    if (const QString notHeld = charactersNotHeld(text); !notHeld.isEmpty()) {
        setDescriptionBox(stored);
        return showMessage(notHeldMessage("The description", notHeld));
    }
    descriptor_->setDescription(text.toLocal8Bit().constData());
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
    const bool movable = listBoxFiles_->count() > 1 && index >= 0;
    moveUpToolStripMenuItem_->setEnabled(movable && index > 0);
    moveDownToolStripMenuItem_->setEnabled(movable && index < listBoxFiles_->count() - 1);
}

void SampledexDialog::moveUpToolStripMenuItem_Click()
{
    const int index = selectedIndex();
    if (index <= 0)
        return;
    listBoxFiles_->insertItem(index - 1, takeListItem(index));
    descriptor_->moveUp(uint32_t(index));
    selectIndex(index - 1);
}

void SampledexDialog::moveDownToolStripMenuItem_Click()
{
    const int index = selectedIndex();
    if (index < 0 || index >= listBoxFiles_->count() - 1)
        return;
    listBoxFiles_->insertItem(index + 1, takeListItem(index));
    descriptor_->moveDown(uint32_t(index));
    selectIndex(index + 1);
}

// ---- Sample grid ----

void SampledexDialog::dataGridViewDetails_MouseDown()
{
    // Without entries every item is unavailable; the menu itself stays
    // enabled, so that it still takes Escape.
    const bool hasEntries = listBoxFiles_->count() > 0;
    const bool hasRows = dataGridViewDetails_->rowCount() > 0;
    toolStripMenuItemAdd_->setEnabled(hasEntries);
    toolStripMenuItemRemove_->setEnabled(hasEntries && hasRows);
    toolStripMenuItemSetID_->setEnabled(hasEntries && hasRows);
}

// A right-click inside a selection of several rows keeps them, so the menu's
// commands act on them all.
void SampledexDialog::dataGridViewDetails_CellMouseUp(Qt::MouseButton button, int row)
{
    if (button != Qt::RightButton || row < 0)
        return;
    const std::vector<int> selected = dataGridViewDetails_->selectedRowNumbers();
    if (selected.size() > 1 && std::binary_search(selected.begin(), selected.end(), row))
        dataGridViewDetails_->setCurrentCell(row, SampleGrid::SampleID, QItemSelectionModel::NoUpdate);
    else
        dataGridViewDetails_->setCurrentCell(row, SampleGrid::SampleID);
}

// A committed value: the whole row is checked and written, or the user is told
// why not and the row shows the stored sample again.
void SampledexDialog::dataGridViewDetails_CellValueChanged(QTableWidgetItem *item)
{
    dataGridViewDetails_->syncLoopValue(item);
    const std::variant<sampleDetails, QString> checked =
        checkedSample(dataGridViewDetails_->rowTexts(item->row()));
    if (const auto *message = std::get_if<QString>(&checked))
        return rejectRow(*message);
    const sampleDetails &sample = std::get<sampleDetails>(checked);
    descriptor_->setSampleDetail(uint32_t(selectedIndex()), uint32_t(item->row()), sample);
    // The cells read as the stored values, as they will after a reload.
    dataGridViewDetails_->setRow(item->row(), sample);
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

// With several rows selected, Add inserts as many below the last of them.
void SampledexDialog::toolStripMenuItemAdd_Click()
{
    const int entry = selectedIndex();
    if (entry < 0)
        return showMessage("Error adding sample detail. No PAC file selected.");
    if (const std::vector<int> rows = dataGridViewDetails_->selectedRowNumbers(); rows.size() > 1)
        return addSampleRows(*dataGridViewDetails_, *descriptor_, entry, rows.back() + 1, int(rows.size()));
    const int current = dataGridViewDetails_->currentRow();
    const int row = current >= 0 ? current + 1 : descriptor_->getSampleDetailCount(uint32_t(entry));
    descriptor_->addSampleDetail(uint32_t(entry), uint32_t(row), sampleDetails{});
    dataGridViewDetails_->insertRow(row);
    dataGridViewDetails_->setRow(row, sampleDetails{});
}

void SampledexDialog::toolStripMenuItemRemove_Click()
{
    const int entry = selectedIndex();
    const int rows = dataGridViewDetails_->rowCount();
    if (entry < 0 || rows == 0)
        return;
    if (const std::vector<int> selected = dataGridViewDetails_->selectedRowNumbers(); selected.size() > 1)
        return removeSampleRows(*dataGridViewDetails_, *descriptor_, entry, selected);
    const int current = dataGridViewDetails_->currentRow();
    const int row = current >= 0 ? current : rows - 1;
    descriptor_->removeSampleDetail(uint32_t(entry), uint32_t(row));
    dataGridViewDetails_->removeRows({row});
}

// With several rows selected, they are numbered one after another from the
// next free ID.
void SampledexDialog::toolStripMenuItemSetID_Click()
{
    const int rows = dataGridViewDetails_->rowCount();
    if (rows == 0)
        return;
    if (const std::vector<int> selected = dataGridViewDetails_->selectedRowNumbers(); selected.size() > 1) {
        if (selectedIndex() < 0)
            return;
        const uint32_t first = uint32_t(descriptor_->getMaxID());
        if (const auto refused =
                numberSampleRows(*dataGridViewDetails_, *descriptor_, selectedIndex(), selected, first))
            showMessage(*refused);
        return;
    }
    const int current = dataGridViewDetails_->currentRow();
    dataGridViewDetails_->item(current >= 0 ? current : rows - 1, SampleGrid::SampleID)
        ->setText(QString::number(descriptor_->getMaxID()));
}

void SampledexDialog::sortBySampleId()
{
    if (selectedIndex() >= 0)
        sortSamplesById(*dataGridViewDetails_, *descriptor_, selectedIndex());
}

void SampledexDialog::toolStripButtonCreateFromPac_Click()
{
    if (openFileDialogImport_->exec() == QDialog::Accepted)
        importPac(openFileDialogImport_->selectedFiles().value(0));
}

void SampledexDialog::importPac(const QString &path)
{
    if (refusedAsNotHeld("The file name", QFileInfo(path).fileName()))
        return;
    const FileNamedInMessages naming(path);
    const int position = selectedIndex() >= 0 ? selectedIndex() + 1 : listBoxFiles_->count();
    if (descriptor_->importSampledex(modelPath(path).constData(),
                                     QFileInfo(path).fileName().toLocal8Bit().constData(),
                                     uint32_t(position))) {
        listBoxFiles_->insertItem(position, shownName(descriptor_->entries()[size_t(position)]));
        selectIndex(position);
    }
    displayDetails(selectedIndex());
}

// ---- Views ----

void SampledexDialog::displayFiles()
{
    emptyViews();
    setDescriptionBox(QString::fromLocal8Bit(descriptor_->getDescription()));
    QStringList names; // put in at once: one signal for the list, not one an item
    names.reserve(qsizetype(descriptor_->entries().size()));
    for (const sampleDescription &entry : descriptor_->entries())
        names << shownName(entry);
    listBoxFiles_->addItems(names);
    if (listBoxFiles_->count() > 0) {
        selectIndex(0);
        listBoxFiles_->setFocus();
    }
    descriptor_->CalcMaxID();
    emit descriptorShown();
}

void SampledexDialog::displayDetails(int index)
{
    if (descriptor_->getPacCount() == 0)
        return;
    sampleDescription entry;
    descriptor_->getSampledex(entry, uint32_t(index));
    size_t largest = 0;
    for (const sampleDescription &each : descriptor_->entries())
        largest = std::max(largest, each.details.size());
    dataGridViewDetails_->numberRowsUpTo(int(largest));
    dataGridViewDetails_->showSamples(entry.details);
}

ViewState SampledexDialog::viewState() const
{
    return {windowTitle(), selectedIndex(), dataGridViewDetails_->currentRow(),
            dataGridViewDetails_->currentColumn(), openedFile_->shown()};
}

// After Undo or Redo: the views show the descriptor again as they did when the
// step was taken, and the keyboard stays where it was (the window's own focus
// child, which it keeps also while another window is active).
void SampledexDialog::showState(const ViewState &state, const ShownChange &change)
{
    const QPointer<QWidget> focused = focusWidget();
    setDescriptionBox(QString::fromLocal8Bit(descriptor_->getDescription()));
    if (change.entry >= 0)
        showChangedRows(change, state.entry);
    else
        showChangedEntries(change, state.entry);
    if (state.row >= 0 && state.row < dataGridViewDetails_->rowCount())
        dataGridViewDetails_->setCurrentCell(state.row, state.column);
    setWindowTitle(state.title);
    if (state.file != openedFile_->shown())
        openedFile_->show(state.file);
    if (focused)
        focused->setFocus();
}

// The list's items of the changed run are made anew without a signal each;
// the grid is filled again when the entry it shows is among them.
void SampledexDialog::showChangedEntries(const ShownChange &change, int selected)
{
    const bool shownChanged = selectedIndex() >= int(change.first) &&
                              selectedIndex() < int(change.first + std::max(change.removed, change.added));
    {
        const QSignalBlocker blocker(listBoxFiles_);
        for (uint32_t i = 0; i < change.removed; ++i)
            delete listBoxFiles_->takeItem(int(change.first));
        QStringList names;
        for (uint32_t i = 0; i < change.added; ++i)
            names << shownName(descriptor_->entries()[change.first + i]);
        listBoxFiles_->insertItems(int(change.first), names);
        listBoxFiles_->clearSelection();
    }
    if (listBoxFiles_->count() == 0) {
        dataGridViewDetails_->showSamples({});
        showSampleCount();
    } else if (selected >= 0) {
        const QSignalBlocker blocker(listBoxFiles_);
        selectIndex(selected);
    }
    if (shownChanged || selected >= 0)
        listBox1_SelectedIndexChanged();
}

// Rows of the entry shown are written again where they are when as many came
// as went; otherwise that entry's grid is filled again.
void SampledexDialog::showChangedRows(const ShownChange &change, int selected)
{
    if (selected != selectedIndex() || change.entry != selected) {
        selectIndex(selected);
        return;
    }
    if (change.removed != change.added) {
        listBox1_SelectedIndexChanged();
        return;
    }
    for (uint32_t i = 0; i < change.added; ++i)
        dataGridViewDetails_->setRow(int(change.first + i),
                                     *descriptor_->getSampleDetail(uint32_t(change.entry), change.first + i));
}

// ---- Helpers ----

void SampledexDialog::setDescriptionBox(const QString &text)
{
    setUncutText(toolStripTextBoxDescription_, text, descriptionTypingLimit);
}

void SampledexDialog::showSampleCount()
{
    toolStripStatusLabelSampleCount_->setText(QString("Samples: %1").arg(dataGridViewDetails_->rowCount()));
}

int SampledexDialog::selectedIndex() const
{
    const QModelIndexList selected = listBoxFiles_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SampledexDialog::selectIndex(int index)
{
    listBoxFiles_->setCurrentRow(index);
}

// Left to itself the list would move the selection to a neighbour while the
// item goes, and show that entry while list and descriptor still disagree.
// The selection is left empty instead; the caller selects what comes next.
QListWidgetItem *SampledexDialog::takeListItem(int index)
{
    QListWidgetItem *item = nullptr;
    {
        const QSignalBlocker blocker(listBoxFiles_);
        item = listBoxFiles_->takeItem(index);
        listBoxFiles_->clearSelection();
    }
    listBox1_SelectedIndexChanged();
    return item;
}

void SampledexDialog::emptyViews()
{
    listBoxFiles_->clear();
    dataGridViewDetails_->showSamples({});
}

void SampledexDialog::loadFile(const QString &path, std::optional<bool> compressed)
{
    if (const std::optional<bool> loaded = loadTellingEveryFailure(*descriptor_, path, compressed)) {
        openedFile_->remember(path, *loaded);
        showAfterLoad(QFileInfo(path).fileName());
    } else {
        resetAfterFailedLoad();
    }
}

// A descriptor loaded already, as a dropped file is: shown as if loaded here.
void SampledexDialog::takeLoaded(const QString &path, sampledex &loaded, bool compressed)
{
    *descriptor_ = std::move(loaded);
    openedFile_->remember(path, compressed);
    showAfterLoad(QFileInfo(path).fileName());
}

// What a failed load leaves is no edit of the user's, so closing does not
// ask to save it; Undo still brings back what was open before.
void SampledexDialog::resetAfterFailedLoad()
{
    openedFile_->show({});
    descriptor_->clearSampledex();
    emptyViews();
    setWindowTitle(programName);
    setDescriptionBox(QString());
    history_->markClean();
}

void SampledexDialog::showAfterLoad(const QString &titleName)
{
    emptyViews();
    displayFiles();
    displayDetails(0);
    // One pass over all three, so a '%' in the file name is shown as typed.
    setWindowTitle(QString("%1 - %2 : %3 files")
                       .arg(programName, titleName, QString::number(descriptor_->getPacCount())));
    history_->markClean();
}

// The grid is rebuilt only after the edit's notification has returned, while
// the cell editor is still closing; the user sees the message first. The
// same entry's rows come back where the user left them.
void SampledexDialog::rejectRow(const QString &message)
{
    QTimer::singleShot(0, this, [this, message, place = dataGridViewDetails_->place()] {
        showMessage(message);
        displayDetails(selectedIndex());
        dataGridViewDetails_->restorePlace(place);
    });
}

// Whether `text` holds characters the code page cannot, which the user is
// then told.
bool SampledexDialog::refusedAsNotHeld(const QString &what, const QString &text)
{
    const QString notHeld = charactersNotHeld(text);
    if (!notHeld.isEmpty())
        showMessage(notHeldMessage(what, notHeld));
    return !notHeld.isEmpty();
}

void SampledexDialog::showMessage(const QString &text)
{
    showErrorBox(this, text);
}
