#include "commandline.h"
#include "endingsignals.h"
#include "screenerase.h"
#include "system.h"
#include "terminal.h"

int main(int argc, char **argv)
{
    endingsignals::install();
    screenerase::install();
    // The same bytes on every system: no line end becomes CR LF, and no
    // Ctrl-Z byte ends the input.
    for (std::FILE *stream : {stdin, stdout, stderr})
        terminal::useBinary(stream);
    std::vector<std::string> arguments = commandLineArguments(argc, argv);
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return runCommandLine(static_cast<int>(arguments.size()), pointers.data());
}
