#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small frameless box naming the program, its version, author, web
// address and release date beside the program's picture. It closes only by its
// "Ok" button.
class About : public QDialog {
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buttonOk_Click();
    void linkLabelURL_LinkClicked();

    int addCaptions();
    QLabel *addLabel(const char *name, const QString &text, QPoint position);
};
