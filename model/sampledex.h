#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One sound sample. The same 20 bytes, field by field and little-endian, are a
// sample entry of a descriptor file. A new sample has every field 0.
struct sampleDetails {
    uint32_t sampleID = 0;
    uint8_t category = 0;
    uint8_t subID = 0;
    uint16_t loop = 0;   // 0 = no loop, 1 = loop
    uint32_t offset = 0; // byte offset of the sample in its PAC archive
    uint32_t startLoop = 0;
    uint32_t endLoop = 0;

    bool operator==(const sampleDetails &) const = default;
};
static_assert(sizeof(sampleDetails) == 20, "a sample entry is 20 bytes without gaps");

// One PAC entry: an archive's file name (at most 31 bytes, always NUL-terminated
// when filled by this program) and its samples in archive order.
struct sampleDescription {
    char fileName[32] = {};
    std::vector<sampleDetails> details;

    // Byte for byte, the whole name field included, as a save writes them.
    bool operator==(const sampleDescription &) const = default;
};

// The in-memory descriptor: a description and an ordered list of PAC entries.
// Positions count from 0. Editing operations never report errors: a position
// they cannot use makes them do nothing, or clamp where stated. The file
// operations and the PAC import report what failed through reportError
// (errorreport.h) in the words they have always used; descriptorfile.h and
// pacimport.h have the same ones silent, saying what failed and why in a
// FileResult.
class sampledex {
public:
    // The description of a descriptor made from nothing.
    static constexpr const char *newDescription = "New Sampledex";

    sampledex();
    ~sampledex();
    sampledex(const sampledex &) = default;
    sampledex(sampledex &&) = default;
    sampledex &operator=(const sampledex &) = default;
    sampledex &operator=(sampledex &&) = default;

    void clearSampledex();

    const char *getDescription();
    void setDescription(const char *set);

    int32_t getPacCount();
    // Copies the entry at index (the last one when index is past the end) into
    // `in`; does nothing on an empty descriptor.
    void getSampledex(sampleDescription &in, uint32_t index);
    // Inserts a copy at index; an index past the end appends.
    void addSampledex(const sampleDescription &descriptor, uint32_t index);
    void addSampledex(sampleDescription &&descriptor, uint32_t index);
    void setSampledex(uint32_t index, const sampleDescription &descriptor);
    void setSampledex(uint32_t index, sampleDescription &&descriptor);
    void removeSampledex(uint32_t index);
    // Position of the first entry named exactly `filename` (case matters), or -1.
    int32_t findPac(const char *filename);
    void moveUp(uint32_t index);
    void moveDown(uint32_t index);

    int32_t getSampleDetailCount(uint32_t descIdx);
    // The stored sample itself, or nullptr when either position is invalid.
    sampleDetails *getSampleDetail(uint32_t descIdx, uint32_t sampIdx);
    // Overwrites a stored sample; its offset becomes 0 whatever `sample` holds.
    void setSampleDetail(uint32_t descIdx, uint32_t sampIdx, const sampleDetails &sample);
    // Inserts a copy (offset included) at sampIdx, at most the sample count.
    void addSampleDetail(uint32_t descIdx, uint32_t sampIdx, const sampleDetails &sample);
    void removeSampleDetail(uint32_t descIdx, uint32_t sampIdx);

    // maxID becomes the highest sampleID present (unsigned), 0 without samples.
    void CalcMaxID();
    // The next free identifier: CalcMaxID, then maxID + 1 (wrapping to 0).
    int32_t getMaxID();

    // Replaces the content with a descriptor file's. Returns the file's length,
    // or 0 when the load failed.
    uint32_t loadSampledex(const char *filename, bool compressed);
    // Replaces the content with a descriptor image in memory. Returns the end of
    // the last record read, or 0 when the load failed.
    uint32_t loadSampledex(const uint8_t *data, uint32_t length);
    // Writes the descriptor to a file, replacing an existing one only once the
    // new content is completely on disk.
    void saveSampledex(const char *filename, bool compressed);

    // Brings the entry named `filename` in line with the PAC archive at
    // `fullFilename`, or inserts a new entry at index. Returns 1 when an entry
    // was inserted, 0 after an update or a failure.
    uint32_t importSampledex(const char *fullFilename, const char *filename, uint32_t index);
    // Makes room for `count` entries in all, for a reader that knows how many
    // come.
    void reserveEntries(size_t count) { pacs.reserve(count); }

    // Read-only view of the entries, for code that walks the whole descriptor.
    const std::vector<sampleDescription> &entries() const { return pacs; }
    const std::string &descriptionText() const { return description; }

private:
    bool hasEntry(uint32_t index) const { return index < pacs.size(); }

    std::string description;
    uint32_t maxID = 0;
    std::vector<sampleDescription> pacs;
};
