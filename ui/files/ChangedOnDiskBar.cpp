#include "ChangedOnDiskBar.h"

#include "ProgramName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char *const changedText = "The file has changed on disk since it was opened.";

} // namespace

ChangedOnDiskBar::ChangedOnDiskBar(QWidget *parent) : QFrame(parent)
{
    setObjectName("changedOnDiskBar");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    auto *text = new QLabel(changedText, this);
    text->setForegroundRole(QPalette::ToolTipText);
    layout->addWidget(text, 1);
    auto *reload = new QPushButton("&Reload", this);
    reload->setObjectName("reloadButton");
    layout->addWidget(reload);
    connect(reload, &QPushButton::clicked, this, &ChangedOnDiskBar::reloadAsked);
    setAccessibleName(changedText);
    hide();
}

ChangedFileAnswer askAboutChangedFile(QWidget *window)
{
    QMessageBox box(QMessageBox::Warning, programName, changedText, QMessageBox::NoButton, window);
    box.setObjectName("changedOnDiskBox");
    QPushButton *overwrite = box.addButton("&Overwrite", QMessageBox::AcceptRole);
    QPushButton *reload = box.addButton("&Reload", QMessageBox::ResetRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedFileAnswer::overwrite;
    if (box.clickedButton() == reload)
        return ChangedFileAnswer::reload;
    return ChangedFileAnswer::cancel;
}
