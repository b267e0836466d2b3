// Rows run as a wave: each row sees the row above as far as it waited for,
// so many threads give what one gives; every row runs once, on the thread of
// its residue; and an exception in a row comes back without a row below
// waiting for ever.
#include "converter/system/row_wave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t kRows = 64, kColumns = 300, kBlock = 16;

// Each cell from the cells of the row above to its left and right, a block
// at a time: a row may take a block only once the row above has gone one
// column past it.
std::vector<unsigned> wave(unsigned threads, std::vector<unsigned>* threadOfRow = nullptr) {
    std::vector<unsigned> cells(kRows * kColumns, 0);
    kalvine::forRowWave(kRows, threads, [&](const kalvine::WaveRow& row) {
        const std::size_t y = row.y();
        if (threadOfRow) (*threadOfRow)[y] = row.thread();
        for (std::size_t from = 0; from < kColumns; from += kBlock) {
            const std::size_t to = std::min(kColumns, from + kBlock);
            row.waitAbove(to == kColumns ? kalvine::WaveRow::kWhole : to + 1);
            for (std::size_t x = from; x < to; ++x) {
                unsigned v = unsigned(x * 7 + y);
                if (y > 0) {
                    const unsigned* above = &cells[(y - 1) * kColumns];
                    v += above[x] * 3 + (x > 0 ? above[x - 1] : 0) + (x + 1 < kColumns ? above[x + 1] : 0);
                }
                cells[y * kColumns + x] = v;
            }
            if (to < kColumns) row.reached(to);
        }
    });
    return cells;
}

TEST(RowWave, ManyThreadsGiveWhatOneGivesEachRowOnItsResiduesThread) {
    const std::vector<unsigned> one = wave(1);
    for (const unsigned threads : {2u, 3u, 8u}) {
        std::vector<unsigned> threadOfRow(kRows, 99);
        EXPECT_EQ(wave(threads, &threadOfRow), one) << threads << " threads";
        for (std::size_t y = 0; y < kRows; ++y) EXPECT_EQ(threadOfRow[y], y % threads) << "row " << y;
    }
}

TEST(RowWave, EveryRowRunsOnceAndNoThreadsAreMoreThanRows) {
    std::vector<std::atomic<int>> runs(3);
    std::atomic<unsigned> highestThread{0};
    kalvine::forRowWave(3, 16, [&](const kalvine::WaveRow& row) {
        ++runs[row.y()];
        unsigned seen = highestThread.load();
        while (row.thread() > seen && !highestThread.compare_exchange_weak(seen, row.thread())) {
        }
        row.waitAbove(kalvine::WaveRow::kWhole);
    });
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    EXPECT_LE(highestThread.load(), 2u);
    kalvine::forRowWave(0, 4, [](const kalvine::WaveRow&) { ADD_FAILURE() << "no rows, no work"; });
}

TEST(RowWave, AnExceptionInARowComesBackAndTheRowsBelowStillEnd) {
    std::atomic<int> ran{0};
    EXPECT_THROW(kalvine::forRowWave(40, 4,
                                     [&](const kalvine::WaveRow& row) {
                                         row.waitAbove(kalvine::WaveRow::kWhole);
                                         if (row.y() == 5) throw std::runtime_error("row 5");
                                         ++ran;
                                     }),
                 std::runtime_error);
    // Row 5's thread gives up its rows 9, 13, ...; every other row runs.
    EXPECT_EQ(ran.load(), 40 - 1 - 8);
}

}  // namespace
