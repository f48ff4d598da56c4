#include "messages.h"

#include "descriptortext.h"
#include "progress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void printError(const std::string &text)
{
    std::fflush(stdout);
    Progress::printLine("sampledex: " + text);
}

void printFailure(const std::string &name, const std::string &problem)
{
    printError(descriptortext::printablePath(name) + ": " + problem);
}

bool namesStandardStream(const std::string &path)
{
    return path == "-";
}

std::string inputName(const std::string &path)
{
    return namesStandardStream(path) ? "standard input" : path;
}

std::string outputName(const std::string &path)
{
    return namesStandardStream(path) ? "standard output" : path;
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

std::string systemReason()
{
    return reasonOf(errno);
}
