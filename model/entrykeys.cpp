/*
 * Turns entry names into numeric keys that lists share: one EntryKeys must process all the lists,
 * because byName_ carries keys between calls, and positionsOf then inverts a key list.
 */
#include "entrykeys.h"

#include <cstring>

namespace entrykeys {

std::string_view nameOf(const sampleDescription &entry)
{
    return {entry.fileName, strnlen(entry.fileName, sizeof entry.fileName)};
}

std::vector<std::size_t> EntryKeys::keysOf(const std::vector<sampleDescription> &entries)
{
    std::unordered_map<std::string_view, std::size_t> seen; // namesakes so far in this list
    std::vector<std::size_t> keys;
    keys.reserve(entries.size());
    for (const sampleDescription &entry : entries) {
        const std::string_view name = nameOf(entry);
        std::vector<std::size_t> &namesakes = byName_[std::string(name)];
        const std::size_t place = seen[name]++;
        // After a list with one "a.pac", a second "a.pac" here has place 1, equals the size and
        // gets a new key.
        if (place == namesakes.size())
            namesakes.push_back(count_++);
        keys.push_back(namesakes[place]);
    }
    return keys;
}

std::vector<std::size_t> positionsOf(const std::vector<std::size_t> &keys, std::size_t count)
{
    // Each key must be below count, or the write below falls outside the vector.
    std::vector<std::size_t> positions(count, none);
    for (std::size_t i = 0; i < keys.size(); ++i)
        positions[keys[i]] = i;
    return positions;
}

} // namespace entrykeys
