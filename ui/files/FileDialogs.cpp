#include "FileDialogs.h"
#include "DialogSettings.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>

#include <cstring>
#include <memory>

namespace {

// On Windows the system's own dialogs, as Windows programs have; elsewhere the
// toolkit's, whose filters and suffixes behave the same on every desktop.
#ifdef Q_OS_WIN
constexpr QFileDialog::Options dialogOptions = QFileDialog::HideNameFilterDetails;
#else
constexpr QFileDialog::Options dialogOptions =
    QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
#endif

// The dialog opens wide enough for the file list's Size, Type and Date
// columns, and sizes them to what each folder holds once it is listed.
void showColumnsWhole(QFileDialog *dialog, QTreeView *files)
{
    dialog->resize(dialog->sizeHint().expandedTo(QSize(760, 480)));
    auto *model = qobject_cast<QFileSystemModel *>(files->model());
    QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [files] {
        for (int column = 1; column < files->model()->columnCount(); ++column)
            files->resizeColumnToContents(column);
    });
}

// The file list keeps watching every folder it has listed, the ones of a
// typed path too, and reads a busy folder anew on each change: a dialog that
// is not open watches none, and one that opens watches its folder anew.
class WatchWhileOpen : public QObject {
public:
    WatchWhileOpen(QFileDialog *dialog, QFileSystemModel *files) : QObject(dialog), files_(files)
    {
        files_->setOption(QFileSystemModel::DontWatchForChanges); // made, the dialog is not open yet
        dialog->installEventFilter(this);
        connect(dialog, &QDialog::finished, this,
                [this] { files_->setOption(QFileSystemModel::DontWatchForChanges); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && files_->testOption(QFileSystemModel::DontWatchForChanges))
            watchAgain(static_cast<QFileDialog *>(watched));
        return false;
    }

private:
    // The list reads a folder again only when it becomes the root anew; the
    // dialog would count the passing root as a folder visited.
    void watchAgain(QFileDialog *dialog)
    {
        files_->setOption(QFileSystemModel::DontWatchForChanges, false);
        const QString folder = files_->rootPath();
        QObject::disconnect(files_, SIGNAL(rootPathChanged(QString)), dialog, SLOT(_q_pathChanged(QString)));
        files_->setRootPath(QString());
        QObject::connect(files_, SIGNAL(rootPathChanged(QString)), dialog, SLOT(_q_pathChanged(QString)));
        dialog->setDirectory(folder);
    }

    QFileSystemModel *files_;
};

void stopWatchingWhileClosed(QFileDialog *dialog, QFileSystemModel *files)
{
    new WatchWhileOpen(dialog, files);
}

// The toolkit's own dialog, where it shows instead of the system's: its
// widgets are made only then. Whether it is that one.
bool fitOwnDialog(QFileDialog *dialog)
{
    auto *files = dialog->findChild<QTreeView *>("treeView");
    if (!files)
        return false;
    showColumnsWhole(dialog, files);
    // The name box's completion list is a window of its own: it would outlive
    // the dialog on screen, taking the next click.
    QObject::connect(dialog, &QDialog::finished,
                     dialog->findChild<QLineEdit *>("fileNameEdit")->completer()->popup(), &QWidget::hide);
    stopWatchingWhileClosed(dialog, qobject_cast<QFileSystemModel *>(files->model()));
    return true;
}

// The toolkit's own dialog opens again where it was left, in the folder the
// user went to last and with the filter chosen. The system's own dialog
// opens where it is told each time (its registry key is put back as it
// goes), so it is told as it closes: the folder of the file chosen or, when
// none was, the one the user went to last, and the filter.
void keepPlace(QFileDialog *dialog)
{
    auto folder = std::make_shared<QString>();
    QObject::connect(dialog, &QFileDialog::directoryEntered, dialog,
                     [folder](const QString &entered) { *folder = entered; });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, folder](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            *folder = QFileInfo(chosen.first()).absolutePath();
        if (!folder->isEmpty())
            dialog->setDirectory(*folder);
        dialog->selectNameFilter(dialog->selectedNameFilter());
    });
}

} // namespace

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
    QFileDialog *dialog = newDialogKeepingNoSettings(parent, title);
    dialog->setObjectName(name);
    dialog->setOptions(dialogOptions);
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
    if (!fitOwnDialog(dialog))
        keepPlace(dialog);
    return dialog;
}
