// The converter's program: parse, plan, convert (one file or a batch), report.
#pragma once

#include <iosfwd>

namespace kalvine {

int run(int argc, char** argv);
// The same with the streams given, for the tests.
int run(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace kalvine
