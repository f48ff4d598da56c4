#include "SystemCodePage.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QString codePageName()
{
#ifdef Q_OS_WIN
    return QString("code page %1").arg(GetACP());
#else
    return "UTF-8";
#endif
}

// A character is held when its 8-bit form reads back as itself.
bool held(const QString &character)
{
    return QString::fromLocal8Bit(character.toLocal8Bit()) == character;
}

} // namespace

QString charactersNotHeld(const QString &text)
{
    QString notHeld;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(at, length);
        if (!held(character) && !notHeld.contains(character))
            notHeld += character;
        at += length;
    }
    return notHeld;
}

// The characters come last, with nothing after them: a font that shows them
// need not have the punctuation that would follow.
QString notHeldMessage(const QString &what, const QString &characters)
{
    return QString("%1 cannot be stored: the system's %2 has no form for %3")
        .arg(what, codePageName(), characters);
}
