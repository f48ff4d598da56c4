#pragma once

#include <QString>

// Names and the description are stored as bytes in the system's 8-bit code
// page (UTF-8 outside Windows). A character the code page has no byte form
// for would be stored as a stand-in ("?" or a look-alike) and be lost, so a
// text holding one is refused instead.

// The characters of `text` that the code page cannot hold, each once in the
// order they come; empty when it holds them all.
QString charactersNotHeld(const QString &text);

// The refusal of such a text: `what` ("The description") cannot be stored,
// and which characters the code page has no form for.
QString notHeldMessage(const QString &what, const QString &characters);
