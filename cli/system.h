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
