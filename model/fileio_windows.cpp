#include "fileplatform.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fileio::platform {

FileResult openForReading(const char *path, File &file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status))
        return {FileFailure::CannotOpen, std::strerror(EISDIR)};
    if (fs::exists(status) && !fs::is_regular_file(status))
        return {FileFailure::CannotOpen, "not a plain file"};
    file.reset(std::fopen(path, "rb"));
    if (!file)
        return {FileFailure::CannotOpen, std::strerror(errno)};
    return {};
}

} // namespace fileio::platform
