#include "system.h"

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    return {argv, argv + argc};
}
