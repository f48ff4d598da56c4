#include "FileWork.h"

#include "ErrorMessageBox.h"
#include "descriptorfile.h"
#include "errorreport.h"

#include <string>

namespace {

// The message box the model's reporter shows, naming the file.
void showMessage(const std::string &text, const QString &path)
{
    const FileNamedInMessages naming(path);
    reportError(text);
}

} // namespace

QByteArray modelPath(const QString &path)
{
    return path.toUtf8();
}

// One read: a failure the pinned load would report is worded as it words
// it, one it passes over in silence by what the read says.
std::optional<bool> loadTellingEveryFailure(sampledex &model, const QString &path,
                                            std::optional<bool> compressed)
{
    const QByteArray file = modelPath(path);
    bool read = compressed.value_or(true);
    std::optional<uint32_t> parsedLength;
    const FileResult loaded =
        compressed ? descriptorfile::read(model, file.constData(), read, parsedLength)
                   : descriptorfile::readEitherForm(model, file.constData(), read, parsedLength);
    if (loaded)
        return read;
    showMessage(descriptorfile::loadFailureMessage(loaded, parsedLength)
                    .value_or("Error loading file: " + loaded.message()),
                path);
    return std::nullopt;
}

bool saveTellingFailure(sampledex &model, const QString &path, bool compressed)
{
    const FileResult saved = descriptorfile::write(model, modelPath(path).constData(), compressed);
    if (!saved)
        showMessage(descriptorfile::saveFailureMessage(saved), path);
    return bool(saved);
}
