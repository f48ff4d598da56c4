#pragma once

#include "UndoCommands.h"
#include "sampledex.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMouseEvent;
class QPainter;
class QTableWidgetItem;
class QToolBar;
class SampleGrid;

// The editor's main window: the PAC list on the left, the selected entry's
// samples in the grid on the right, the File, Edit and Help menus and the tool
// bar above. It owns the program's one descriptor; every command changes the
// descriptor and then brings the two views in step with it, and leaves a step
// that Edit, Undo takes back.
class SampledexDialog : public QMainWindow, private UndoTarget {
    Q_OBJECT

public:
    SampledexDialog();
    ~SampledexDialog() override;

    // The descriptor the window edits.
    sampledex &model() override { return *descriptor; }

    // Opens a descriptor file as File, Open does, read as plain when it begins
    // with "SDEX" and as PRS otherwise.
    void openFile(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the window.
    void buildMenus();
    void buildToolBar();
    void buildList();
    void buildGrid();
    void buildContextMenus();
    void buildDialogs();
    void buildLayout();
    void buildEditMenu();
    void addShortcuts();
    void connectHandlers();
    std::function<void()> recorded(const char *step, void (SampledexDialog::*handler)());

    // File menu.
    void fileToolStripMenuItem_MouseDown();
    void newToolStripMenuItem_Click();
    void openToolStripMenuItem1_Click();
    void saveToolStripMenuItem_Click();
    void generateDefaultToolStripMenuItem_Click();
    void exitToolStripMenuItem_Click();
    void aboutToolStripMenuItem_Click();

    // PAC list and description.
    void toolStripButtonAdd_Click();
    void toolStripTextBox1_KeyPress(QChar typed);
    void toolStripButtonRemove_Click();
    void toolStripTextBoxDescription_TextChanged(const QString &text);
    void listBox1_SelectedIndexChanged();
    void listBoxFiles_MouseDown(const QMouseEvent &press);
    void moveUpToolStripMenuItem_Click();
    void moveDownToolStripMenuItem_Click();

    // Sample grid.
    void dataGridViewDetails_MouseDown();
    void dataGridViewDetails_CellMouseUp(Qt::MouseButton button, int row);
    void dataGridViewDetails_CellValueChanged(QTableWidgetItem *item);
    void dataGridViewDetails_RowsAdded();
    void dataGridViewDetails_RowsRemoved();
    void dataGridViewDetails_RowPostPaint(QPainter &painter, const QRect &header, int row) const;
    void toolStripMenuItemAdd_Click();
    void toolStripMenuItemRemove_Click();
    void toolStripMenuItemSetID_Click();

    void toolStripButtonCreateFromPac_Click();

    // Views.
    void displayFiles();
    void displayDetails(int index);
    ViewState viewState() const override;
    void showState(const ViewState &state) override;

    // Helpers shared by the handlers.
    int selectedIndex() const;
    void selectIndex(int index);
    QListWidgetItem *takeListItem(int index);
    void emptyViews();
    void loadFile(const QString &path, bool compressed);
    void resetAfterFailedLoad();
    void showAfterLoad(const QString &titleName);
    void setDescriptionBox(const QString &text);
    void showSampleCount();
    void rejectRow(const QString &message);
    void showMessage(const QString &text);
    bool filterListEvent(QEvent *event);
    bool filterGridEvent(QObject *watched, QEvent *event);
    bool filterAddFileNameEvent(QEvent *event);
    bool filterDescriptionEvent(QEvent *event);

    std::unique_ptr<sampledex> descriptor;
    std::unique_ptr<UndoHistory> history;

    QMenu *fileToolStripMenuItem = nullptr;
    QAction *newToolStripMenuItem = nullptr;
    QAction *openToolStripMenuItem = nullptr;
    QAction *saveToolStripMenuItem = nullptr;
    QAction *generateDefaultToolStripMenuItem = nullptr;
    QAction *exitToolStripMenuItem = nullptr;
    QMenu *editToolStripMenuItem = nullptr;
    QAction *undoToolStripMenuItem = nullptr;
    QAction *redoToolStripMenuItem = nullptr;
    QMenu *helpToolStripMenuItem = nullptr;
    QAction *aboutToolStripMenuItem = nullptr;

    QToolBar *toolStrip1 = nullptr;
    QAction *toolStripButtonAdd = nullptr;
    QAction *toolStripButtonRemove = nullptr;
    QAction *toolStripButtonCreateFromPac = nullptr;
    QLabel *toolStripLabelDescription = nullptr;
    QLineEdit *toolStripTextBoxDescription = nullptr;

    QListWidget *listBoxFiles = nullptr;
    SampleGrid *dataGridViewDetails = nullptr;
    QLabel *toolStripStatusLabelSampleCount = nullptr;

    QMenu *contextMenuStripDetails = nullptr;
    QAction *toolStripMenuItemAdd = nullptr;
    QAction *toolStripMenuItemRemove = nullptr;
    QAction *toolStripMenuItemSetID = nullptr;
    QMenu *contextMenuStripMoveFile = nullptr;
    QAction *moveUpToolStripMenuItem = nullptr;
    QAction *moveDownToolStripMenuItem = nullptr;
    QMenu *contextMenuStripAdd = nullptr;
    QLineEdit *toolStripTextBoxAddFileName = nullptr;

    QFileDialog *openFileDialogSampledex = nullptr;
    QFileDialog *saveFileDialogSampledex = nullptr;
    QFileDialog *openFileDialogImport = nullptr;
};
