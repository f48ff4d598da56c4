#pragma once

#include <QLineEdit>
#include <QObject>

#include <algorithm>

// How much the user may type into the window's text boxes. A PAC name field
// holds 32 bytes and the description 40, each with its closing zero, so 31
// and 39 bytes of text; the description box also stops at 31 characters, as
// it always has.
constexpr int nameLimit = 31;
constexpr int descriptionLimit = 39;
constexpr int descriptionTypingLimit = 31;

// Typing stops at `limit` characters, but text put there by the program is
// shown whole and can only be shortened; a plain maximum length would cut it.
inline void limitTyping(QLineEdit *edit, int limit)
{
    edit->setMaxLength(limit);
    // Setting the length puts the text in anew, which drops the box's undo
    // history: only a text shortened below its length changes it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString &text) {
        if (const int length = std::max<int>(limit, int(text.size())); length != edit->maxLength())
            edit->setMaxLength(length);
    });
}

inline void setUncutText(QLineEdit *edit, const QString &text, int limit)
{
    edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}
