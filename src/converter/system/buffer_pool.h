// Buffers of about one size that come and go by the megabyte (a file's
// strips, raw and compressed, while they are written): one given back is
// taken again with its room and its pages, which the process has already
// faulted in, where a fresh one would cost a fault a page (over a
// microsecond on a virtual machine). A buffer's room is left as it is until
// written, so that only the pages written are the process's. The pool holds
// no more buffers than were out at once.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace kalvine {

struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0, room = 0;

    // Room for `n` bytes; what it held is dropped when it had less.
    void reserve(std::size_t n) {
        if (n <= room) return;
        data.reset(new char[n]);
        room = n;
        size = 0;
    }
    // Within its room.
    void append(const void* bytes, std::size_t n) {
        std::memcpy(data.get() + size, bytes, n);
        size += n;
    }
};

class BufferPool {
public:
    // An empty buffer, with the room it had.
    std::shared_ptr<Buffer> take() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (!free_.empty()) {
                std::shared_ptr<Buffer> b = std::move(free_.back());
                free_.pop_back();
                b->size = 0;
                return b;
            }
        }
        return std::make_shared<Buffer>();
    }

    void give(std::shared_ptr<Buffer> b) {
        if (!b) return;
        const std::lock_guard<std::mutex> hold(lock_);
        free_.push_back(std::move(b));
    }

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<Buffer>> free_;
};

}  // namespace kalvine
