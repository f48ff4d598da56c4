#pragma once

#include <string>

// What a load or a save of a descriptor file could not do.
enum class FileFailure {
    None,
    CannotOpen,         // the file cannot be opened for reading, or is no plain file
    OutOfMemory,        // its bytes, or what they decode to, cannot be held in memory
    NotCompressed,      // a compressed file that holds no PRS stream
    TooLargeToCompress, // an image of 2 GiB or more, which a PRS stream cannot hold, or
                        // other bytes beyond what the codec takes
    CompressedWrongly,  // the PRS stream made for a save does not decode back to its image
    Invalid,            // the bytes are no descriptor image, or one cut short
    CannotCreate,       // the new file cannot be made at the path
    CannotWrite,        // writing or flushing the new file failed
    CannotReplace,      // the new file cannot take the old one's place
    CannotRead,         // the file opened but could not be read whole
};

// The outcome of a load or a save: success, or what failed and why. `reason`
// is the system's text for the error (strerror) or the model's own message.
struct FileResult {
    FileFailure failure = FileFailure::None;
    std::string reason;

    explicit operator bool() const { return failure == FileFailure::None; }

    // "<what failed>: <reason>" in lowercase words, such as
    // "cannot open: No such file or directory" or "cannot load: Invalid
    // file format"; only what failed when there is no reason; empty on success.
    std::string message() const;
};
