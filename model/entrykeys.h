#pragma once

#include "sampledex.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Entries of several descriptors matched as the import matches them, by
// name; an entry whose name appears more than once is matched by its place
// among its namesakes (the second "a.pac" with the second "a.pac").
namespace entrykeys {

constexpr std::size_t none = SIZE_MAX;

// The name's bytes, up to its NUL.
std::string_view nameOf(const sampleDescription &entry);

class EntryKeys {
public:
    // One key per entry, in order: a key given before for an entry of
    // another list with the same name and place, a new one otherwise. Keys
    // count from 0.
    std::vector<std::size_t> keysOf(const std::vector<sampleDescription> &entries);
    std::size_t count() const { return count_; }

private:
    std::unordered_map<std::string, std::vector<std::size_t>> byName_;
    std::size_t count_ = 0;
};

// Where each key stands in a list of keys, `none` where it is absent.
std::vector<std::size_t> positionsOf(const std::vector<std::size_t> &keys, std::size_t count);

} // namespace entrykeys
