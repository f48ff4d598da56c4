#include "system.h"

#include <cerrno>
#include <sys/stat.h>

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    return {argv, argv + argc};
}

std::FILE *openFile(const std::string &path, const char *mode)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}
