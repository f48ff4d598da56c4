#pragma once

#include "UndoCommands.h"
#include "sampledex.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class ChangedOnDiskBar;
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
    sampledex &model() override { return *descriptor_; }

    // Opens a descriptor file as File, Open does, in the form its first bytes
    // show (descriptorfile::isPlain).
    void openFile(const QString &path);

signals:
    // The views show the whole descriptor anew, as after a load or New.
    void descriptorShown();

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
    void buildChangeWatch();
    void buildLayout();
    void buildEditMenu();
    void addShortcuts();
    void addClipboardCommands();
    void connectHandlers();
    std::function<void()> recordedOnRows(const char *step, const std::function<void()> &handler);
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
    void sortBySampleId();

    void toolStripButtonCreateFromPac_Click();
    void importPac(const QString &path);

    // Views.
    void displayFiles();
    void displayDetails(int index);
    ViewState viewState() const override;
    void showState(const ViewState &state, const ShownChange &change) override;
    void showChangedEntries(const ShownChange &change, int selected);
    void showChangedRows(const ShownChange &change, int selected);

    // Helpers shared by the handlers.
    int selectedIndex() const;
    void selectIndex(int index);
    QListWidgetItem *takeListItem(int index);
    void emptyViews();
    void loadFile(const QString &path, std::optional<bool> compressed);
    void takeLoaded(const QString &path, sampledex &loaded, bool compressed);
    void reloadShownFile();
    void resetAfterFailedLoad();
    void showAfterLoad(const QString &titleName);
    void setDescriptionBox(const QString &text);
    void showSampleCount();
    void rejectRow(const QString &message);
    void showMessage(const QString &text);
    bool refusedAsNotHeld(const QString &what, const QString &text);
    bool filterListEvent(QEvent *event);
    bool filterGridEvent(QObject *watched, QEvent *event);
    bool filterAddFileNameEvent(QEvent *event);

    std::unique_ptr<sampledex> descriptor_;
    std::unique_ptr<UndoHistory> history_;

    QMenu *fileToolStripMenuItem_ = nullptr;
    QAction *newToolStripMenuItem_ = nullptr;
    QAction *openToolStripMenuItem_ = nullptr;
    QAction *saveToolStripMenuItem_ = nullptr;
    QAction *generateDefaultToolStripMenuItem_ = nullptr;
    QAction *exitToolStripMenuItem_ = nullptr;
    QMenu *editToolStripMenuItem_ = nullptr;
    QAction *undoToolStripMenuItem_ = nullptr;
    QAction *redoToolStripMenuItem_ = nullptr;
    QMenu *helpToolStripMenuItem_ = nullptr;
    QAction *aboutToolStripMenuItem_ = nullptr;

    QToolBar *toolStrip1_ = nullptr;
    QAction *toolStripButtonAdd_ = nullptr;
    QAction *toolStripButtonRemove_ = nullptr;
    QAction *toolStripButtonCreateFromPac_ = nullptr;
    QLabel *toolStripLabelDescription_ = nullptr;
    QLineEdit *toolStripTextBoxDescription_ = nullptr;

    QListWidget *listBoxFiles_ = nullptr;
    SampleGrid *dataGridViewDetails_ = nullptr;
    QLabel *toolStripStatusLabelSampleCount_ = nullptr;

    QMenu *contextMenuStripDetails_ = nullptr;
    QAction *toolStripMenuItemAdd_ = nullptr;
    QAction *toolStripMenuItemRemove_ = nullptr;
    QAction *toolStripMenuItemSetID_ = nullptr;
    QAction *sortBySampleIdCommand_ = nullptr;
    QMenu *contextMenuStripMoveFile_ = nullptr;
    QAction *moveUpToolStripMenuItem_ = nullptr;
    QAction *moveDownToolStripMenuItem_ = nullptr;
    QMenu *contextMenuStripAdd_ = nullptr;
    QLineEdit *toolStripTextBoxAddFileName_ = nullptr;

    QFileDialog *openFileDialogSampledex_ = nullptr;
    QFileDialog *saveFileDialogSampledex_ = nullptr;
    QFileDialog *openFileDialogImport_ = nullptr;

    // The file the title names, watched while it is shown.
    OpenedFile *openedFile_ = nullptr;
    ChangedOnDiskBar *changedOnDiskBar_ = nullptr;
};
