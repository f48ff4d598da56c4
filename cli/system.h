#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The arguments the tool was started with, program name first, as UTF-8 text,
// the form in which the tool and the model pass file names on (each system
// has its own: system_posix.cpp and system_windows.cpp; terminal.h holds what
// the tool asks of the system about its streams).
std::vector<std::string> commandLineArguments(int argc, char **argv);

// Opens the file at `path`, a name in the form above, as std::fopen does. A
// folder fails with EISDIR on every system (POSIX opens it, then fails to
// read it; Windows refuses to open it).
std::FILE *openFile(const std::string &path, const char *mode);

// What stands at a path that output is to go to, links followed.
enum class OutputPlace {
    Nothing,   // no file yet
    PlainFile, // a regular file, replaced whole
    Folder,
    Stream,   // a pipe, a named pipe or a character device (a terminal, the null device)
    Unusable, // a path that cannot be looked at (errno says why), or anything else, such as
              // a socket or a block device (errno is 0)
};
OutputPlace outputPlaceAt(const std::string &path);

// Opens the stream at `path` for writing as it is: nothing is created or
// truncated. errno tells why it cannot be opened.
std::FILE *openStream(const std::string &path);

// 0 when a new file may be made in `folder` (a name in the form above, empty
// for the current folder), or else the error number saying why not.
int creationErrorIn(const std::string &folder);

// 0 when the plain file at `path` may be replaced by the user, or else the
// error number saying why not.
int replacementErrorOf(const std::string &path);
