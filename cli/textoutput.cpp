/*
 * Gathers text and passes it to stdout in blocks, remembering a failed write until finish reports
 * it.
 */
#include "textoutput.h"

#include "messages.h"

#include <cstdio>

namespace {

// Text for standard output goes out in blocks of this size.
constexpr std::size_t block = 1 << 16;

} // namespace

void TextOutput::write(std::string_view text)
{
    pending_ += text;
    if (pending_.size() >= block)
        flush();
}

bool TextOutput::finish()
{
    flush();
    if (!failed_ && std::fflush(stdout) == 0)
        return true;
    printFailure("standard output", "cannot write: " + systemReason());
    return false;
}

void TextOutput::flush()
{
    // After a failure nothing more is written, but pending text is still dropped.
    if (!failed_ && std::fwrite(pending_.data(), 1, pending_.size(), stdout) != pending_.size())
        failed_ = true;
    pending_.clear();
}
