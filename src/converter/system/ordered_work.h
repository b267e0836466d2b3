// Pieces of work made one after another (the rows of a file as its coder
// writes them) done on several threads at once, and what each gives taken in
// the order the pieces came: a file's compressed parts written in their order
// while the next ones are still being compressed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kalvine {

class OrderedWork {
public:
    // Up to `threads` threads do the work (none: add() does each piece
    // itself); add() waits while `mostWaiting` pieces are not yet taken.
    OrderedWork(unsigned threads, std::size_t mostWaiting);
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // A piece: `work` runs on one of the threads, then `take` on the thread
    // that finds it next in order, one take at a time. After a failure the
    // pieces still waiting are dropped, and add() does nothing.
    void add(std::function<void()> work, std::function<void()> take);

    // Waits until every piece is taken; throws the first failure of a work or a take.
    void finish();

private:
    struct Piece {
        std::function<void()> work, take;
        std::size_t number;
        bool started = false, done = false;
    };
    void serve();
    void takeDone(std::unique_lock<std::mutex>& hold);
    void fail(std::exception_ptr failure);

    std::mutex lock_;
    std::condition_variable wake_;  // a piece to work, or one done
    std::deque<Piece> pieces_;      // from the next to take on
    std::size_t mostWaiting_, added_ = 0;
    bool taking_ = false, closing_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace kalvine
