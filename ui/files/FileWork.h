#pragma once

#include "sampledex.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Loads and saves of descriptor files as the window runs them: the model's
// reads and writes, their failures shown as its pinned load and save show them.

// A file's path as the model takes it: UTF-8 on every system (the model opens
// it in the system's wide form on Windows, whose 8-bit code page cannot hold
// every name).
QByteArray modelPath(const QString &path);

// Loads the file at `path` into `model`, in the form `compressed` gives or,
// without it, in the one the file's first bytes show; the form it was loaded
// in, or nothing when it failed. The failure is shown in the words of the
// model's loadSampledex, and one that it passes over in silence (a file it
// cannot open, bytes that hold no PRS stream) with the reason the read gives,
// so a failed load never looks like an empty descriptor. The file is read
// once, and the messages name it.
std::optional<bool> loadTellingEveryFailure(sampledex &model, const QString &path,
                                            std::optional<bool> compressed);

// Saves `model` to `path`; false when it failed, after the message of the
// model's saveSampledex.
bool saveTellingFailure(sampledex &model, const QString &path, bool compressed);
