#pragma once

#include "sampledex.h"

#include <QByteArray>
#include <QString>

// Loads and saves of descriptor files as the window runs them, through the
// model's loadSampledex and saveSampledex, which show their own messages.

// A file's path as the model takes it: UTF-8 on every system (the model opens
// it in the system's wide form on Windows, whose 8-bit code page cannot hold
// every name).
QByteArray modelPath(const QString &path);

// Loads the file at `path` into `model`; false when it failed. A failure the
// model passes over in silence (a file it cannot open, bytes that hold no PRS
// stream) is reported too, with the reason its reader gives, so a failed load
// never looks like an empty descriptor. The messages name the file.
bool loadTellingEveryFailure(sampledex &model, const QString &path, bool compressed);

// Saves `model` to `path`; false when the save reported a failure.
bool saveTellingFailure(sampledex &model, const QString &path, bool compressed);
