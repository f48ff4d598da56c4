#pragma once

#include <QFileDialog>

// The toolkit's file dialogs keep their history, last folder and panel sizes
// in the user's settings: read when a dialog is made, written when it goes.
// The editor keeps nothing between runs: a dialog made here reads and writes
// settings that do not outlive the process.
QFileDialog *newDialogKeepingNoSettings(QWidget *parent, const QString &title);
