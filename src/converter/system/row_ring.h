// The rows of an image passed from the thread that makes them (a decoder) to
// the threads that use them, through a ring of a fixed number of rows: the
// maker waits while the ring is full of rows still wanted, a user while the
// row it wants is not yet made.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace kalvine {

class RowRing {
public:
    // What room() and row() throw once the other side has given up.
    struct Stopped : std::runtime_error {
        Stopped() : std::runtime_error("the rows stopped") {}
    };

    RowRing(std::size_t rowBytes, std::size_t capacity);
    RowRing(const RowRing&) = delete;
    RowRing& operator=(const RowRing&) = delete;

    std::size_t capacity() const { return capacity_; }

    // The maker: the room of the next row, once a row before it is let go;
    // made() when it is written.
    unsigned char* room();
    void made();
    // The maker will make no more rows: a user waiting for one throws.
    void stopMaking();

    // A user: row y, once made. Valid until release() lets it go.
    const unsigned char* row(std::size_t y);
    // No user wants the rows before `below` any more.
    void release(std::size_t below);
    // The users want no more rows: the maker's room() throws.
    void stopUsing();

private:
    std::size_t rowBytes_, capacity_;
    std::unique_ptr<unsigned char[]> rows_;
    std::mutex lock_;
    std::condition_variable madeOne_, freedOne_;
    std::atomic<std::size_t> made_{0};
    std::size_t released_ = 0;
    std::size_t wanted_ = SIZE_MAX;  // the first row a waiting user wants

    bool making_ = true, using_ = true;
};

}  // namespace kalvine
