/*
 * Row y lies in slot y % capacity_, and the counters made_ and released_ only grow, so their
 * difference is the number of slots in use. The maker repeats room(), writing, made(); users call
 * row(), then release(). Each side sleeps on its own condition variable.
 */
#include "converter/system/row_ring.h"

#include <algorithm>
#include <cstdint>

namespace kalvine {

RowRing::RowRing(std::size_t rowBytes, std::size_t capacity)
    : rowBytes_(rowBytes),
      capacity_(capacity ? capacity : 1),
      rows_(std::make_unique_for_overwrite<unsigned char[]>(rowBytes_ * capacity_)) {}

unsigned char* RowRing::room() {
    const std::size_t next = made_.load();
    std::unique_lock<std::mutex> hold(lock_);
    // The subtraction is unsigned: were released_ ahead of made_, it would wrap and the maker
    // would wait.
    freedOne_.wait(hold, [&] { return !using_ || next - released_ < capacity_; });
    if (!using_) throw Stopped();
    return rows_.get() + (next % capacity_) * rowBytes_;
}

void RowRing::made() {
    bool wake = false;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // Users are woken only when one of them may go on: not once a row for each.
        wake = made_.fetch_add(1) + 1 > wanted_;
        // With users waiting for rows 5 and 7, wanted_ is 5; the sixth made() wakes both, and the
        // one still short enters 7 again.
        if (wake) wanted_ = SIZE_MAX;
    }
    if (wake) madeOne_.notify_all();
}

void RowRing::stopMaking() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        making_ = false;
    }
    madeOne_.notify_all();
}

const unsigned char* RowRing::row(std::size_t y) {
    if (made_.load() <= y) {
        std::unique_lock<std::mutex> hold(lock_);
        madeOne_.wait(hold, [&] {
            if (made_.load() > y || !making_) return true;
            wanted_ = std::min(wanted_, y);
            return false;
        });
        // Rows made before stopMaking() are still handed out.
        if (made_.load() <= y) throw Stopped();
    }
    return rows_.get() + (y % capacity_) * rowBytes_;
}

void RowRing::release(std::size_t below) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (below <= released_) return;
        released_ = below;
    }
    freedOne_.notify_all();
}

void RowRing::stopUsing() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        using_ = false;
    }
    freedOne_.notify_all();
}

}  // namespace kalvine
