/*
 * Puts a value in single quotes for messages, after descriptortext::printablePath has rendered it.
 */
#include "usage.h"

#include "descriptortext.h"

namespace usage {

std::string quotedValue(const std::string &value)
{
    std::string quoted(1, '\'');
    quoted += descriptortext::printablePath(value);
    return quoted + '\'';
}

} // namespace usage
