#pragma once

// Parses the arguments, runs the chosen subcommand and gives the exit code:
// 0 when the work was done, 1 when it failed, 2 for a command line that makes
// no sense (help and the version are shown with 0).
int runCommandLine(int argc, char **argv);
