#pragma once

// Shows the descriptor's error messages in a modal message box: no owner
// window, an empty title, the critical icon and one OK button.
void installErrorMessageBox();
