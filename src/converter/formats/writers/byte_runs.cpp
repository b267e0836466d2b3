/*
 * Packs bytes into the run coding by a greedy scan from the left, adding to whatever the string
 * already holds; no end mark is added, so a caller that needs one appends it.
 */
#include "converter/formats/writers/byte_runs.h"

namespace kalvine {

void appendByteRuns(std::string& out, const std::uint8_t* bytes, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = 1;
        while (i + run < n && run < 127 && bytes[i + run] == bytes[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<char>(0x80 | run));
            out.push_back(static_cast<char>(bytes[i]));
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // A literal stops before the next pair: 5 5 5 7 8 8 becomes 83 05, 01 07, 82 08.
        while (i + literal < n && literal < 127 &&
               !(i + literal + 1 < n && bytes[i + literal] == bytes[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<char>(literal));
        out.append(reinterpret_cast<const char*>(bytes + i), literal);
        i += literal;
    }
}

}  // namespace kalvine
