#pragma once

#include <cstddef>
#include <map>
#include <string>

// A folder of PAC archives, as the game keeps them beside its descriptor. An
// archive is looked up by an entry's name as the platform's file system
// looks up names (so letter case matters where it matters there), and once:
// what the folder held when first asked is kept until `forget`.
class PacFolder {
public:
    // `folder` is a path in the form the model's file operations take.
    explicit PacFolder(std::string folder);

    struct Archive {
        enum class State {
            found,       // `items` tells how many the archive holds
            missing,     // no file of that name
            caseDiffers, // none, but `other` differs only in letter case
            notAName,    // the name holds a folder separator or is . or ..
            unreadable,  // there, but it cannot be opened for reading
        };
        State state = State::missing;
        std::size_t items = 0;
        std::string other;
    };

    // The archive named `name` in the folder. Its items are counted as an
    // import that updates an entry counts them: up to the first item of
    // length 0.
    const Archive &find(const std::string &name);
    // The archive's path, for an import of it.
    std::string pathOf(const std::string &name) const;
    const std::string &folder() const { return folder_; }
    // Looks at the folder afresh at the next `find`, as after it changed.
    void forget() { archives_.clear(); }

private:
    Archive lookUp(const std::string &name) const;
    std::string otherCaseOf(const std::string &name) const;

    std::string folder_;
    std::map<std::string, Archive> archives_;
};
