#pragma once

#include <ostream>
#include <string_view>

// A case of a table of tests is shown by its `name` in the test's own name
// and in its failures, instead of as bytes: a test file brings this in with
// `using testcases::PrintTo;` beside its case types, where GoogleTest looks
// for a printer.
namespace testcases {

template <class Case>
requires requires(const Case &c)
{
    std::string_view(c.name);
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

} // namespace testcases
