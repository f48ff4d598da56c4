#pragma once

#include "descriptorcheck.h"

#include <cstdint>
#include <span>
#include <vector>

// The checker's findings kept between edits, for an editor that shows them
// after every change: an update checks again only the entries whose samples
// changed since the last one, and the names and archives only when a name or
// a sample count changed, so an edit of one row of a large descriptor costs a
// look at its bytes rather than a whole check. The findings are those
// descriptorcheck::check gives, in its order.
class DescriptorChecker {
public:
    // Brings the findings in line with `model`; true when they changed.
    bool update(const sampledex &model, PacFolder *folder);
    // The same after a change of the rows of `entry` alone, which is all it
    // looks at (and, with a folder, the sample counts when the entry's
    // changed).
    bool updateEntry(const sampledex &model, uint32_t entry, PacFolder *folder);
    // The next update checks everything again, as after the folder changed.
    void forget();

    std::size_t size() const { return total_; }
    // The finding at `index` of all of them, in their order.
    const descriptorcheck::Finding &operator[](std::size_t index) const;

    // The findings of one entry: those of its name and archive, then those of
    // its samples (in row order); empty for an entry past the end.
    struct EntryFindings {
        std::span<const descriptorcheck::Finding> names;
        std::span<const descriptorcheck::Finding> samples;
    };
    EntryFindings ofEntry(uint32_t entry) const;
    // Where the entry's findings start among all of them.
    std::size_t firstOf(uint32_t entry) const;

private:
    struct Entry {
        uint64_t samplesHash = 0;
        std::size_t sampleCount = 0;
        std::vector<descriptorcheck::Finding> names;
        std::vector<descriptorcheck::Finding> samples;
    };

    bool updateNames(const sampledex &model, PacFolder *folder);
    void checkSamples(const sampledex &model, uint32_t index);
    void count();

    std::vector<Entry> entries_;
    std::vector<std::size_t> starts_; // each entry's first finding, and the total last
    uint64_t namesHash_ = 0;
    bool known_ = false;
    std::size_t total_ = 0;
};
