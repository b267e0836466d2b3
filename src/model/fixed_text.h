// A zero-terminated text in a buffer of fixed capacity (bytes, terminator
// included). Setting or appending never writes past the buffer; a text that
// does not fit is cut at a UTF-8 character boundary.
#pragma once

#include "base/utf8.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace model {

template <std::size_t Capacity>
class FixedText {
    static_assert(Capacity >= 1);

public:
    static constexpr std::size_t capacity = Capacity;

    FixedText() { buf_[0] = '\0'; }
    FixedText(std::string_view s) { set(s); }  // NOLINT: texts are assigned from literals freely

    void set(std::string_view s) { len_ = base::copyText(buf_, Capacity, s); }
    void append(std::string_view s) { len_ += base::copyText(buf_ + len_, Capacity - len_, s); }
    void append(char c) { append(std::string_view(&c, 1)); }
    void clear() {
        buf_[0] = '\0';
        len_ = 0;
    }
    // Ends the text at position i (when i is within it).
    void truncate(std::size_t i) {
        if (i < len_) {
            buf_[i] = '\0';
            len_ = i;
        }
    }

    FixedText& operator=(std::string_view s) {
        set(s);
        return *this;
    }

    const char* c_str() const { return buf_; }
    std::string_view view() const { return {buf_, len_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    char operator[](std::size_t i) const { return i < Capacity && i < len_ ? buf_[i] : '\0'; }
    bool operator==(std::string_view s) const { return view() == s; }

private:
    char buf_[Capacity];
    std::size_t len_ = 0;
};

}  // namespace model
