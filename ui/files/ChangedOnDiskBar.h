#pragma once

#include <QFrame>

// The bar above the grid that says the shown file was changed by someone
// else, with the way to read it again. Hidden while the file is as the
// window opened or saved it.
class ChangedOnDiskBar : public QFrame {
    Q_OBJECT

public:
    explicit ChangedOnDiskBar(QWidget *parent = nullptr);

signals:
    void reloadAsked();
};

// The question a Save onto a changed file asks, after the save dialog.
enum class ChangedFileAnswer { overwrite, reload, cancel };
ChangedFileAnswer askAboutChangedFile(QWidget *window);
