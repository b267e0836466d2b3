// PCL's run-length raster mode (ESC*b1M): each row a series of pairs, a
// count of repeats (0 for one byte, 255 for 256) and the byte. The library's
// PCL writer codes rows in modes 0, 2 and 3 only; its uncompressed rows
// (ESC*b#W and the bytes) are coded here, the rest of the job kept as written.
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"

#include <string_view>

namespace kalvine {
namespace {

std::string runLength(std::string_view row) {
    std::string out;
    for (std::size_t i = 0; i < row.size();) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 256 && row[i + run] == row[i]) ++run;
        out.push_back(static_cast<char>(run - 1));
        out.push_back(row[i]);
        i += run;
    }
    return out;
}

// At `at`, an escape ESC * b, a number and `letter`: the number and where it ends.
bool rasterEscape(std::string_view bytes, std::size_t at, char letter, std::size_t& number, std::size_t& end) {
    if (bytes.substr(at, 3) != "\x1b*b") return false;
    std::size_t i = at + 3;
    number = 0;
    const std::size_t digits = i;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - digits < 9)
        number = number * 10 + static_cast<std::size_t>(bytes[i++] - '0');
    if (i == digits || i >= bytes.size() || bytes[i] != letter) return false;
    end = i + 1;
    return true;
}

}  // namespace

void finishPclRunLength(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view) {
    std::string out;
    out.reserve(bytes.size());
    bool moded = false;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 0, end = 0;
        if (rasterEscape(bytes, i, 'M', n, end) && n == 0) {
            out += "\x1b*b1M";
            moded = true;
            i = end;
        } else if (rasterEscape(bytes, i, 'W', n, end)) {
            if (end + n > bytes.size()) throw Failure(kExitFailure, "the library's PCL raster row is cut short");
            const std::string row = runLength(std::string_view(bytes).substr(end, n));
            out += "\x1b*b" + std::to_string(row.size()) + "W" + row;
            i = end + n;
        } else {
            out.push_back(bytes[i++]);
        }
    }
    if (!moded) throw Failure(kExitFailure, "the library's PCL job has no uncompressed raster to code");
    bytes.swap(out);
}

}  // namespace kalvine
