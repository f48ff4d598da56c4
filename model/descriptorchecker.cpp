/*
 * Keeps each entry's findings with a digest of its samples, and one digest over the names, so that
 * unchanged parts are skipped. update goes through the entries, then the names, then has count lay
 * out starts_, from which operator[] and firstOf read positions in the whole list. updateEntry
 * shifts those positions instead where it can; it builds on an earlier update and hands over to
 * update when there was none.
 */
#include "descriptorchecker.h"

#include <algorithm>
#include <cstring>

namespace {

using descriptorcheck::Finding;

// A 64-bit digest of bytes, eight at a time: equal bytes, equal digests, and
// a changed field changes the digest but with a negligible chance.
uint64_t digest(const void *data, std::size_t size, uint64_t seed)
{
    constexpr uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    const auto *bytes = static_cast<const unsigned char *>(data);
    uint64_t hash = seed ^ (size * multiplier);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    // The size mixed in at the start tells a zero-padded tail from real zeros. The test also keeps
    // memcpy off the null pointer an empty range may have.
    if (i < size)
        std::memcpy(&tail, bytes + i, size - i);
    return ((hash ^ tail) * multiplier) ^ (hash >> 31);
}

uint64_t samplesDigest(const sampleDescription &entry)
{
    return digest(entry.details.data(), entry.details.size() * sizeof(sampleDetails), 1);
}

// The names and, when the archives are looked at, the sample counts: all the
// names' and archives' findings depend on.
uint64_t namesDigest(const std::vector<sampleDescription> &entries, bool withCounts)
{
    // The seed tells 3 entries with a folder (7) from 3 without (6), so adding or dropping the
    // folder renews the findings.
    uint64_t hash = digest(nullptr, 0, entries.size() * 2 + withCounts);
    for (const sampleDescription &entry : entries) {
        const uint64_t count = withCounts ? entry.details.size() : 0;
        hash = digest(entry.fileName, sizeof entry.fileName, hash) ^ digest(&count, sizeof count, hash);
    }
    return hash;
}

} // namespace

bool DescriptorChecker::update(const sampledex &model, PacFolder *folder)
{
    const std::vector<sampleDescription> &entries = model.entries();
    bool changed = entries.size() != entries_.size();
    entries_.resize(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) {
        // The entry's position is part of its findings.
        const bool moved = !entries_[i].samples.empty() && entries_[i].samples.front().entry != i;
        if (known_ && samplesDigest(entries[i]) == entries_[i].samplesHash && !moved)
            continue;
        checkSamples(model, i);
        changed = true;
    }
    // updateNames stands first so that || cannot skip it when an entry has changed. It needs
    // entries_ already resized, and known_ as it was before this update.
    changed = updateNames(model, folder) || changed;
    known_ = true;
    if (changed)
        count();
    return changed;
}

bool DescriptorChecker::updateEntry(const sampledex &model, uint32_t entry, PacFolder *folder)
{
    if (!known_ || entry >= entries_.size() || model.entries().size() != entries_.size())
        return update(model, folder);
    const std::size_t countBefore = entries_[entry].sampleCount;
    const std::size_t findingsBefore = entries_[entry].samples.size();
    checkSamples(model, entry);
    if (folder && countBefore != entries_[entry].sampleCount && updateNames(model, folder)) {
        count();
        return true;
    }
    // The entries after this one move by as many findings as it gained.
    const std::size_t gained = entries_[entry].samples.size() - findingsBefore;
    // gained may have wrapped: going from 5 findings to 3, adding it still takes 2 off, as
    // unsigned sums wrap back. The loop's last step adjusts the total.
    if (gained != 0)
        for (std::size_t i = entry + 1; i < starts_.size(); ++i)
            starts_[i] += gained;
    total_ = starts_.back();
    return true;
}

void DescriptorChecker::checkSamples(const sampledex &model, uint32_t index)
{
    const sampleDescription &entry = model.entries()[index];
    entries_[index].samplesHash = samplesDigest(entry);
    entries_[index].sampleCount = entry.details.size();
    entries_[index].samples = descriptorcheck::checkSamples(entry, index);
}

void DescriptorChecker::count()
{
    // Entries with 2, 0 and 3 findings give 0, 2, 2, 5.
    starts_.assign(1, 0);
    for (const Entry &entry : entries_)
        starts_.push_back(starts_.back() + entry.names.size() + entry.samples.size());
    total_ = starts_.back();
}

bool DescriptorChecker::updateNames(const sampledex &model, PacFolder *folder)
{
    // A name's findings depend on the other names, so one change redoes them all. A change inside
    // the folder does not show in this digest; forget is for that.
    const uint64_t hash = namesDigest(model.entries(), folder != nullptr);
    if (known_ && hash == namesHash_)
        return false;
    namesHash_ = hash;
    for (Entry &entry : entries_)
        entry.names.clear();
    for (Finding &finding : descriptorcheck::checkNames(model, folder))
        entries_[finding.entry].names.push_back(std::move(finding));
    return true;
}

void DescriptorChecker::forget()
{
    known_ = false;
}

const Finding &DescriptorChecker::operator[](std::size_t index) const
{
    // With starts 0, 2, 2, 5, index 2 lands on the later 2, the third entry, so an entry without
    // findings is passed over. The index must be below size().
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    const auto entry = std::size_t(after - starts_.begin()) - 1;
    const Entry &found = entries_[entry];
    const std::size_t within = index - starts_[entry];
    return within < found.names.size() ? found.names[within] : found.samples[within - found.names.size()];
}

DescriptorChecker::EntryFindings DescriptorChecker::ofEntry(uint32_t entry) const
{
    if (entry >= entries_.size())
        return {};
    // Views of the stored findings, to be dropped before the next update or updateEntry.
    return {entries_[entry].names, entries_[entry].samples};
}

std::size_t DescriptorChecker::firstOf(uint32_t entry) const
{
    return entry < starts_.size() ? starts_[entry] : total_;
}
