#pragma once

#include "fileresult.h"
#include "sampledex.h"

#include <cstdint>

namespace pacimport {

// The PAC import of sampledex::importSampledex, silent, saying what failed
// and why instead: brings the entry named `filename` in line with the PAC
// archive at `fullFilename`, or inserts a new entry at index; `inserted`
// tells whether it did. A failed import changes nothing.
FileResult import(sampledex &model, const char *fullFilename, const char *filename, uint32_t index,
                  bool &inserted);

} // namespace pacimport
