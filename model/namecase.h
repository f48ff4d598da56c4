#pragma once

#include <string>
#include <string_view>

// A name with its letters in one case, so that two names a Windows file
// system takes for one compare equal: ASCII letters, and in UTF-8 text the
// letters of Latin-1, Latin Extended-A, Greek and Cyrillic, each folded to
// its small letter. Other bytes stay as they are, so names that differ there
// stay apart.
std::string foldedName(std::string_view name);
