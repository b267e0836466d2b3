// Rows that depend on the row above, run on several threads at once as a
// wave: each row a little behind the one above it, as far behind as the
// work says it must be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kalvine {

struct RowWaveState;

// One row of a wave: its number, the thread it runs on, and its handshake
// with the rows above and below.
class WaveRow {
public:
    // Every column: what a finished row has reached.
    static constexpr std::size_t kWhole = SIZE_MAX;

    std::size_t y() const { return y_; }
    unsigned thread() const { return thread_; }
    // Returns once the row above has reached `columns`; at once for the first row.
    void waitAbove(std::size_t columns) const;
    // Tells the row below that this row has reached `columns`.
    void reached(std::size_t columns) const;

private:
    friend struct RowWaveState;
    WaveRow(RowWaveState& wave, std::size_t y, unsigned thread) : wave_(wave), y_(y), thread_(thread) {}
    RowWaveState& wave_;
    std::size_t y_;
    unsigned thread_;
};

// Calls work(row) for each row of [0, rows) on up to `threads` threads: row y
// on thread y % threads (a thread that cannot be started leaves its rows to
// the first), each thread taking its rows in order, so the lowest unfinished
// row can always go on. A row has reached every column once work returns. An
// exception in a row ends its thread's rows, each counted finished so that
// no row below waits for ever, and is thrown again here.
void forRowWave(std::size_t rows, unsigned threads, const std::function<void(const WaveRow&)>& work);

}  // namespace kalvine
