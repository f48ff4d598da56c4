/*
 * Turns the outcome of a load or a save into text for the user: a fixed phrase for the kind of
 * failure, then the stored reason where it adds something.
 */
#include "fileresult.h"

namespace {

const char *whatFailed(FileFailure failure)
{
    // Without a default label, compilers that warn about unhandled enumerators can point out a new
    // one.
    switch (failure) {
    case FileFailure::None:
        return "";
    case FileFailure::CannotOpen:
        return "cannot open";
    case FileFailure::OutOfMemory:
        return "cannot hold it in memory";
    case FileFailure::NotCompressed:
        return "not PRS-compressed data";
    case FileFailure::TooLargeToCompress:
        return "too large for PRS";
    case FileFailure::CompressedWrongly:
        return "compressed wrongly";
    case FileFailure::Invalid:
        return "cannot load";
    case FileFailure::CannotCreate:
        return "cannot create";
    case FileFailure::CannotWrite:
        return "cannot write";
    case FileFailure::CannotReplace:
        return "cannot replace";
    case FileFailure::CannotRead:
        return "cannot read";
    }
    // Reached only by a value outside the enumerators, such as a cast can make.
    return "";
}

// Failures whose name says it all: a reason beside it only repeats the
// system's words for the same thing.
bool reasonAddsNothing(FileFailure failure)
{
    return failure == FileFailure::OutOfMemory || failure == FileFailure::NotCompressed ||
           failure == FileFailure::TooLargeToCompress;
}

} // namespace

std::string FileResult::message() const
{
    std::string text = whatFailed(failure);
    // CannotWrite with "No space left" gives "cannot write: No space left"; OutOfMemory stays
    // "cannot hold it in memory" whatever its reason.
    if (!reason.empty() && !reasonAddsNothing(failure))
        text += ": " + reason;
    return text;
}
