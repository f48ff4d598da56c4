// Windows ends a program from the console without a signal the program could
// clean up after; what a save leaves then goes with the next save into the
// folder, as after any end that cannot be caught.
#include "endingsignals.h"

void endingsignals::install(FirstSignal) {}
