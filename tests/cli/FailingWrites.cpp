// Preloaded into the tool by a test, this makes the writes to one file fail
// half way, as a disk that fails under a save does: the first write to the
// file named by SAMPLEDEX_FAILING_FILE puts down half of its bytes, and each
// later one fails with EIO. Every other write goes through as it is.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

bool writesTo(int descriptor, const char *name)
{
    char link[32], path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return std::strcmp(path, name) == 0;
}

} // namespace

extern "C" ssize_t write(int descriptor, const void *bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void *, size_t);
    static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static bool failing = false;
    const char *name = std::getenv("SAMPLEDEX_FAILING_FILE");
    if (!name || !writesTo(descriptor, name))
        return next(descriptor, bytes, count);
    if (failing) {
        errno = EIO;
        return -1;
    }
    failing = true;
    return next(descriptor, bytes, count / 2);
}
