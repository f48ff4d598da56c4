#pragma once

#include "descriptorcheck.h"
#include "textencoding.h"

#include <string>

// The check's findings as the tool writes them: one line each in the form
// compilers and linters use, or one JSON object each for scripts; and the
// summary of a run.
namespace checkreport {

// "FILE: entry NAME (I), row R: error: message [code]", the row left out for
// a finding about the whole entry, with nothing in it that could drive a
// terminal.
std::string textLine(const std::string &file, const sampledex &model,
                     const descriptorcheck::Finding &finding);

// {"file": ..., "entry": I, "fileName": ..., "row": R or null, "field":
// "endLoop" or null, "severity": ..., "code": ..., "message": ...} on one
// line; the name is the text it is in the encoding, or {"bytes": "<hex>"}.
std::string jsonObject(const std::string &file, const sampledex &model,
                       const descriptorcheck::Finding &finding, const TextEncoding &encoding);

struct Tally {
    std::size_t files = 0;
    std::size_t read = 0;
    std::size_t errors = 0;
    std::size_t warnings = 0;
    bool archivesChecked = false;

    void count(const descriptorcheck::Finding &finding);
};

// "checked 2 files: 1 error, 3 warnings; PAC archives not checked (no
// --pac-dir)".
std::string summary(const Tally &tally);

} // namespace checkreport
