#include "converter/system/row_wave.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace kalvine {

// A row waits for the row above: spinning while that row moves on, as it
// does every few microseconds, then asleep, as on a busy machine the thread
// above may not be running at all. The row above belongs to the thread
// before, which wakes this one only when it sleeps.
struct RowWaveState {
    struct Sleeper {
        std::mutex lock;
        std::condition_variable wake;
        std::atomic<bool> asleep{false};
    };

    RowWaveState(std::size_t rowCount, unsigned threadCount)
        : rows(rowCount),
          threads(threadCount),
          reached(new std::atomic<std::size_t>[rowCount]),
          sleepers(new Sleeper[threadCount]),
          owner(threadCount) {
        for (std::size_t y = 0; y < rows; ++y) reached[y].store(0, std::memory_order_relaxed);
        std::iota(owner.begin(), owner.end(), 0u);
    }

    Sleeper& sleeperOf(std::size_t y) { return sleepers[y % threads]; }

    void waitFor(std::size_t y, std::size_t columns) {
        std::atomic<std::size_t>& above = reached[y];
        for (int spins = 0; spins < 4000; ++spins) {
            if (above.load() >= columns) return;
            if (spins % 64 == 63) std::this_thread::yield();
        }
        Sleeper& me = sleeperOf(y + 1);
        std::unique_lock<std::mutex> hold(me.lock);
        me.asleep.store(true);
        while (above.load() < columns) me.wake.wait_for(hold, std::chrono::milliseconds(5));
        me.asleep.store(false);
    }

    void publish(std::size_t y, std::size_t columns) {
        reached[y].store(columns);
        Sleeper& below = sleeperOf(y + 1);
        if (below.asleep.load()) {
            const std::lock_guard<std::mutex> hold(below.lock);
            below.wake.notify_one();
        }
    }

    // Every row of the thread `me`, in order.
    void runRows(unsigned me, const std::function<void(const WaveRow&)>& work) {
        while (!go.load()) std::this_thread::yield();
        for (std::size_t y = 0; y < rows; ++y) {
            if (owner[y % threads] != me) continue;
            work(WaveRow(*this, y, me));
            publish(y, WaveRow::kWhole);
        }
    }

    void guarded(unsigned me, const std::function<void(const WaveRow&)>& work) {
        try {
            runRows(me, work);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            for (std::size_t y = 0; y < rows; ++y)
                if (owner[y % threads] == me) publish(y, WaveRow::kWhole);
        }
    }

    const std::size_t rows;
    const unsigned threads;
    const std::unique_ptr<std::atomic<std::size_t>[]> reached;  // columns each row has reached
    const std::unique_ptr<Sleeper[]> sleepers;                  // one per residue of the row number
    std::vector<unsigned> owner;                                // the thread of each residue
    std::atomic<bool> go{false};                                // every thread started, or given up
    std::exception_ptr failure;
    std::mutex failureLock;
};

void WaveRow::waitAbove(std::size_t columns) const {
    if (y_ > 0) wave_.waitFor(y_ - 1, columns);
}

void WaveRow::reached(std::size_t columns) const { wave_.publish(y_, columns); }

void forRowWave(std::size_t rows, unsigned threads, const std::function<void(const WaveRow&)>& work) {
    if (rows == 0) return;
    threads = unsigned(std::clamp<std::size_t>(threads, 1, rows));
    RowWaveState wave(rows, threads);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back([&wave, &work, t] { wave.guarded(t, work); });
        } catch (const std::system_error&) {
            wave.owner[t] = 0;
        }
    }
    wave.go.store(true);
    wave.guarded(0, work);
    for (std::thread& t : pool) t.join();
    if (wave.failure) std::rethrow_exception(wave.failure);
}

}  // namespace kalvine
