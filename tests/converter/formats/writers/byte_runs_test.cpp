// The byte-run coding of CUT and WPG rows: what a few rows code to, and
// random rows read back through a decoder of the coding as its readers read it.
#include "converter/formats/writers/byte_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::string coded(const std::vector<std::uint8_t>& row) {
    std::string out;
    kalvine::appendByteRuns(out, row.data(), row.size());
    return out;
}

std::vector<std::uint8_t> decoded(const std::string& in) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < in.size();) {
        const auto head = static_cast<std::uint8_t>(in[i++]);
        const std::size_t n = head & 0x7f;
        if (n == 0) ADD_FAILURE() << "an empty run or stretch at " << i - 1;
        if (head & 0x80) {
            out.insert(out.end(), n, static_cast<std::uint8_t>(in.at(i++)));
        } else {
            for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(in.at(i++)));
        }
    }
    return out;
}

TEST(ByteRuns, RowsCodeToRunsAndStretches) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> row;
        std::string expected;
    } cases[] = {
        {"empty", {}, ""},
        {"one byte", {7}, std::string("\x01\x07", 2)},
        {"two alike are a run", {5, 5}, std::string("\x82\x05", 2)},
        {"a stretch ends where a run begins", {1, 2, 3, 3}, std::string("\x02\x01\x02\x82\x03", 5)},
        {"a run of 130 is 127 and 3", std::vector<std::uint8_t>(130, 9), std::string("\xff\x09\x83\x09", 4)},
        {"a run of 128 leaves one as it is", std::vector<std::uint8_t>(128, 0), std::string("\xff\x00\x01\x00", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coded(c.row), c.expected);
    }
}

TEST(ByteRuns, RandomRowsReadBackAsTheyWere) {
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        // Few values make runs, many make stretches; lengths cross the 127 limit.
        const auto values = unsigned(1 + random() % (round % 2 ? 3 : 256));
        std::vector<std::uint8_t> row(random() % 700);
        for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random() % values);
        const std::string c = coded(row);
        ASSERT_EQ(decoded(c), row) << "round " << round;
    }
}

}  // namespace
