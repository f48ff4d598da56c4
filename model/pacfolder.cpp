#include "pacfolder.h"

#include "namecase.h"
#include "pacarchive.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// A name that could lead out of the folder, or to it, is no archive in it.
bool isFileName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool exists(const std::string &path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path(path), ignored);
}

} // namespace

PacFolder::PacFolder(std::string folder) : folder_(std::move(folder)) {}

std::string PacFolder::pathOf(const std::string &name) const
{
    if (folder_.empty() || folder_.back() == '/' || folder_.back() == '\\')
        return folder_ + name;
    return folder_ + "/" + name;
}

const PacFolder::Archive &PacFolder::find(const std::string &name)
{
    auto known = archives_.find(name);
    if (known == archives_.end())
        known = archives_.emplace(name, lookUp(name)).first;
    return known->second;
}

PacFolder::Archive PacFolder::lookUp(const std::string &name) const
{
    using State = Archive::State;
    if (!isFileName(name))
        return {State::notAName, 0, {}};
    const std::string path = pathOf(name);
    std::vector<uint32_t> offsets;
    const FileResult walked = pacarchive::fileOffsets(path.c_str(), true, offsets);
    if (walked)
        return {State::found, offsets.size(), {}};
    if (std::string other = otherCaseOf(name); !other.empty())
        return {State::caseDiffers, 0, std::move(other)};
    if (exists(path))
        return {State::unreadable, 0, {}};
    return {State::missing, 0, {}};
}

// A file in the folder whose name differs from `name` in letter case alone;
// empty when there is none or the folder cannot be listed.
std::string PacFolder::otherCaseOf(const std::string &name) const
{
    const std::string folded = foldedName(name);
    std::error_code error;
    try {
        for (std::filesystem::directory_iterator it(std::filesystem::path(folder_), error), end;
             !error && it != end; it.increment(error)) {
            const std::string file = it->path().filename().string();
            if (file != name && foldedName(file) == folded)
                return file;
        }
    } catch (const std::exception &) {
        // A name the narrow form cannot hold (Windows) is no name an entry has.
    }
    return {};
}
