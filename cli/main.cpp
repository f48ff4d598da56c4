#include "commandline.h"
#include "fileio.h"

int main(int argc, char **argv)
{
    fileio::removeTemporariesOnSignals();
    return runCommandLine(argc, argv);
}
