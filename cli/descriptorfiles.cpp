#include "descriptorfiles.h"

#include "descriptorfile.h"
#include "progress.h"

#include <vector>

std::optional<Form> loadDescriptor(sampledex &model, const std::string &path, std::optional<Form> form)
{
    // The form is decided, and checked, from the first bytes, before the rest
    // is read: a file that cannot be a descriptor is never read whole.
    Form read = Form::Plain;
    std::vector<uint8_t> head;
    const auto checkHead = [&](std::span<const uint8_t> first) {
        head.assign(first.begin(), first.end());
        read = form.value_or(descriptorfile::isPlain(first) ? Form::Plain : Form::Compressed);
        return descriptorfile::checkHead(first, read == Form::Compressed);
    };
    // Bytes that hold no PRS stream are worded from the first ones.
    const auto worded = [&](const FileResult &failed, const std::string &otherwise) {
        return failed.failure == FileFailure::NotCompressed
                   ? "cannot load: " + noStreamProblem(head, form.has_value())
                   : otherwise;
    };
    const std::optional<std::vector<uint8_t>> file =
        readInputChecked(path, descriptorfile::headLength, checkHead,
                         [&](const FileResult &failed) { return worded(failed, readProblem(failed)); });
    if (!file)
        return std::nullopt;
    const FileResult loaded = descriptorfile::readImage(model, *file, read == Form::Compressed);
    if (loaded)
        return read;
    printFailure(inputName(path), worded(loaded, loaded.message()));
    return std::nullopt;
}

bool saveDescriptor(sampledex &model, Output &output, std::optional<Form> form)
{
    const bool compressed = form.value_or(formByName(output.path())) == Form::Compressed;
    const Progress progress((compressed ? "compressing " : "writing ") + output.name());
    const FileResult saved = descriptorfile::writeImage(
        model, [&output](std::span<const uint8_t> bytes) { return output.write(bytes); }, compressed);
    if (!saved)
        printFailure(output.name(), saved.message());
    return bool(saved);
}
