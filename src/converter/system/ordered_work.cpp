/*
 * Runs queued pieces on a set of threads and hands over their results in the order they were
 * added. add() puts a piece at the back, serve() works the first one not started, and takeDone()
 * empties the front as far as it is done. One mutex guards the queue and its flags, but is let go
 * while a piece's own functions run on those threads. The first failure is kept for finish() to
 * throw.
 */
#include "converter/system/ordered_work.h"

#include <system_error>

namespace kalvine {

// A limit of 0 becomes 1, or add() would wait for ever.
OrderedWork::OrderedWork(unsigned threads, std::size_t mostWaiting) : mostWaiting_(mostWaiting ? mostWaiting : 1) {
    // A thread that cannot be started leaves its share to the others, or to add().
    try {
        for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
    }
}

OrderedWork::~OrderedWork() {
    {
        // Pieces not yet taken are dropped here, so finish() must come first if all are wanted.
        const std::lock_guard<std::mutex> hold(lock_);
        closing_ = true;
        pieces_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void OrderedWork::fail(std::exception_ptr failure) {
    if (!failure_) failure_ = failure;
    // The pieces not yet started are dropped; those being worked end on their own.
    std::erase_if(pieces_, [](const Piece& p) { return !p.started; });
}

// Takes the pieces at the front that are done, in order, one thread at a time.
void OrderedWork::takeDone(std::unique_lock<std::mutex>& hold) {
    // The thread already taking looks at the front again after each take, so a piece marked done
    // meanwhile is not missed.
    if (taking_) return;
    taking_ = true;
    while (!pieces_.empty() && pieces_.front().done) {
        std::function<void()> take = std::move(pieces_.front().take);
        pieces_.pop_front();
        if (failure_) continue;
        hold.unlock();
        std::exception_ptr failed;
        try {
            if (take) take();
        } catch (...) {
            failed = std::current_exception();
        }
        hold.lock();
        if (failed) fail(failed);
    }
    taking_ = false;
    wake_.notify_all();
}

void OrderedWork::serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        Piece* next = nullptr;
        wake_.wait(hold, [&] {
            for (Piece& p : pieces_)
                if (!p.started) {
                    next = &p;
                    return true;
                }
            return closing_;
        });
        if (!next) return;
        next->started = true;
        const std::size_t number = next->number;
        // Moved out before unlocking, since the queue may change meanwhile; the piece is found
        // again by its number, if it is still there.
        std::function<void()> work = std::move(next->work);
        hold.unlock();
        std::exception_ptr failed;
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        hold.lock();
        for (Piece& p : pieces_)
            if (p.number == number) {
                p.done = true;
                break;
            }
        if (failed) fail(failed);
        takeDone(hold);
    }
}

void OrderedWork::add(std::function<void()> work, std::function<void()> take) {
    if (threads_.empty()) {
        if (failure_) return;
        try {
            work();
            take();
        } catch (...) {
            failure_ = std::current_exception();
        }
        return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [&] { return failure_ || pieces_.size() < mostWaiting_; });
    if (failure_) return;
    pieces_.push_back(Piece{std::move(work), std::move(take), added_++});
    wake_.notify_all();
}

void OrderedWork::finish() {
    std::unique_lock<std::mutex> hold(lock_);
    // A piece leaves the queue before its take runs, so an empty queue alone does not mean the
    // last take has ended.
    wake_.wait(hold, [&] { return pieces_.empty() && !taking_; });
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace kalvine
