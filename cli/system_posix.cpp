/*
 * Answers questions about paths through stat, access and realpath, with failures told by errno or
 * as an error number. The checks look at a path only at that moment, so a later open can still
 * fail. replacementErrorOf ends in creationErrorIn, because replacing a file also needs a folder
 * that takes new entries.
 */
#include "system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    return {argv, argv + argc};
}

std::FILE *openFile(const std::string &path, const char *mode)
{
    struct stat status;
    // A failed stat is not reported here: the path may be a file that fopen is about to create.
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}

OutputPlace outputPlaceAt(const std::string &path)
{
    struct stat status;
    // ENOENT also covers a missing parent folder and a link that leads nowhere.
    if (stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? OutputPlace::Nothing : OutputPlace::Unusable;
    if (S_ISREG(status.st_mode))
        return OutputPlace::PlainFile;
    if (S_ISDIR(status.st_mode))
        return OutputPlace::Folder;
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
        return OutputPlace::Stream;
    // stat succeeded, so errno may still hold an older failure.
    errno = 0;
    return OutputPlace::Unusable;
}

std::FILE *openStream(const std::string &path)
{
    // Without O_NOCTTY, opening a terminal could make it the controlling one. A named pipe blocks
    // here until it has a reader.
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    std::FILE *stream = fdopen(descriptor, "wb");
    // Once fdopen succeeds the stream owns the descriptor; until then it must be closed here.
    if (!stream)
        close(descriptor);
    return stream;
}

int creationErrorIn(const std::string &folder)
{
    const char *name = folder.empty() ? "." : folder.c_str();
    struct stat status;
    if (stat(name, &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    // A new entry needs both write and search permission on the folder.
    return access(name, W_OK | X_OK) == 0 ? 0 : errno;
}

// The file itself, and the folder of the file the links lead to, which the
// new file is made in.
int replacementErrorOf(const std::string &path)
{
    if (access(path.c_str(), W_OK) != 0)
        return errno;
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return errno;
    // For a link out.prs leading to /data/a.prs, the folder asked about is /data, not the link's
    // own.
    return creationErrorIn(std::filesystem::path(real.get()).parent_path().string());
}
