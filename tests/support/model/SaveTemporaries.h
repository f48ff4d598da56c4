#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The temporary files of saves (named ".sampledex-..." beside their target)
// anywhere below `folder`, by their paths from it: what a save left behind.
inline std::vector<std::string> saveTemporariesBelow(const std::filesystem::path &folder)
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".sampledex-"))
            found.push_back(entry.path().lexically_relative(folder).string());
    return found;
}
