#pragma once

// For the editor's main(), once the application exists and before the window
// is made: an interrupt, a termination or a hang-up ends the editor through
// its event loop, so a save in progress ends first and what the editor keeps
// in the temporary folder (the file dialogs' settings) is removed as at any
// other end. The program then ends by that signal, as before; a second one
// ends it at once (endingsignals.h), and one ignored at start stays ignored.
void endCleanlyOnSignals();
