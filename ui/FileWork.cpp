/*
 * Runs the model's loads and saves with their messages held back, then reports those messages
 * again with the file's name attached. A load is judged by the model's result, a save by whether
 * it reported anything.
 */
#include "FileWork.h"

#include "ErrorMessageBox.h"
#include "descriptorfile.h"
#include "errorreport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `work` while the messages it reports are held back, and gives them.
std::vector<std::string> heldMessages(const std::function<void()> &work)
{
    std::vector<std::string> messages;
    // The hold ends when this function returns, so showMessages() reaches the reporter that was in
    // place before.
    const ScopedErrorReporter hold([&messages](const std::string &text) { messages.push_back(text); });
    work();
    return messages;
}

void showMessages(const std::vector<std::string> &messages, const QString &path)
{
    const FileNamedInMessages naming(path);
    for (const std::string &text : messages)
        reportError(text);
}

} // namespace

QByteArray modelPath(const QString &path)
{
    return path.toUtf8();
}

bool loadTellingEveryFailure(sampledex &model, const QString &path, bool compressed)
{
    const QByteArray file = modelPath(path);
    bool loaded = false;
    std::vector<std::string> messages =
        heldMessages([&] { loaded = model.loadSampledex(file.constData(), compressed) != 0; });
    // Only a silent failure is read a second time, for its reason; otherwise the user would be
    // told twice.
    if (!loaded && messages.empty())
        messages.push_back("Error loading file: " +
                           descriptorfile::read(model, file.constData(), compressed).message());
    showMessages(messages, path);
    return loaded;
}

bool saveTellingFailure(sampledex &model, const QString &path, bool compressed)
{
    const std::vector<std::string> messages =
        heldMessages([&] { model.saveSampledex(modelPath(path).constData(), compressed); });
    showMessages(messages, path);
    return messages.empty();
}
