/*
 * Installs a reporter that decodes each message from the local 8-bit encoding and waits until its
 * box is closed.
 */
#include "ErrorMessageBox.h"

#include "errorreport.h"

#include <QMessageBox>

void installErrorMessageBox()
{
    setErrorReporter([](const std::string &text) {
        QMessageBox box(QMessageBox::Critical, QString(), QString::fromLocal8Bit(text), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
}
