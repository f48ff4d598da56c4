#include "FileDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>

#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstring>

namespace {

// The toolkit's file dialogs keep their history, last folder and panel sizes
// in a settings file of the user's, read when a dialog is made and written
// when it goes. The editor keeps nothing between runs, so this process's user
// settings live in a folder of its own, which goes when the process ends.
void keepSettingsInThisProcess()
{
    static const QTemporaryDir folder;
    if (!folder.isValid()) // no temporary folder at all: the toolkit's own place
        return;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder.path());
}

// The dialog opens wide enough for the file list's Size, Type and Date
// columns, and sizes them to what each folder holds once it is listed.
void showColumnsWhole(QFileDialog *dialog)
{
    dialog->resize(dialog->sizeHint().expandedTo(QSize(760, 480)));
    auto *files = dialog->findChild<QTreeView *>("treeView");
    auto *model = qobject_cast<QFileSystemModel *>(files->model());
    QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [files] {
        for (int column = 1; column < files->model()->columnCount(); ++column)
            files->resizeColumnToContents(column);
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
    keepSettingsInThisProcess();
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
    showColumnsWhole(dialog);
    // The name box's completion list is a window of its own: it would outlive
    // the dialog on screen, taking the next click.
    QObject::connect(dialog, &QDialog::finished,
                     dialog->findChild<QLineEdit *>("fileNameEdit")->completer()->popup(), &QWidget::hide);
    return dialog;
}
