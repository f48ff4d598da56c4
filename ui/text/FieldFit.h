#pragma once

#include <QByteArray>
#include <QString>

class QLineEdit;

// Text stored in a descriptor's fixed fields: the 8-bit form of the code page
// in use, cut where it would not fit, never inside a character.

// The 8-bit form of the longest start of `text` that takes at most `bytes`
// bytes.
QByteArray fittedBytes(const QString &text, qsizetype bytes);

// Keeps what is typed or pasted into `edit` within `bytes` bytes, so the box
// shows what will be stored: the end of an insertion that would not fit is
// left out, and a tool tip at the box says so with `cutMessage`.
void fitToField(QLineEdit *edit, qsizetype bytes, const QString &cutMessage);
