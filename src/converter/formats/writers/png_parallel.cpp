// The PNG coder's file with its image data compressed on every core. The
// coder writes the file as it always does (every chunk, colour type and
// depth its own) but with its image data stored, not compressed; on the way
// to the file that data is cut into bands of rows, each filtered and
// compressed by zlib on a thread of its own with the 32 KiB before it as its
// dictionary, and the bands joined as one zlib stream (each but the last
// ended by a flush to a byte's edge, the Adler-32 of the whole made from the
// bands'), as pigz joins a gzip file's. The filters and the compression are
// those the coder itself would have used: its level, an adaptive choice of
// filter per row by the least sum of the filtered bytes (none for a palette
// or fewer than 8 bits a sample), zlib's strategy for filtered data.
#include "converter/formats/writers/bytes.h"
#include "converter/formats/writers/png_chunk.h"
#include "converter/formats/writers/writers.h"

#include "converter/system/failure.h"
#include "converter/system/ordered_work.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/whole_io.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace kalvine {
namespace {

constexpr std::size_t kWindow = 32768;          // deflate's window: the dictionary a band starts from
constexpr std::size_t kSmallImage = 64 * 1024;  // pixels: less than a band of 128 KiB of grey or colour

std::uint32_t big32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void putBig32(std::string& out, std::uint32_t v) { bytes::appendBig(out, v, 4); }

// ---------------------------------------------------------------- filtering

inline unsigned char paeth(unsigned char a, unsigned char b, unsigned char c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The sum libpng's adaptive choice weighs a filtered row by: each byte as a
// signed number, its size.
std::size_t weight(const unsigned char* f, std::size_t n) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += f[i] < 128 ? f[i] : 256 - f[i];
    return sum;
}

// Filters a row (`prev` the row above, zeros for the first) into out: its
// filter type, then its bytes; adaptive picks the type of the least weight.
class Filter {
public:
    Filter(std::size_t rowBytes, std::size_t pixelBytes, bool adaptive)
        : n_(rowBytes), bpp_(pixelBytes), adaptive_(adaptive) {
        if (adaptive)
            for (auto& t : trial_) t.resize(rowBytes);
    }

    void row(const unsigned char* raw, const unsigned char* prev, unsigned char* out) {
        if (!adaptive_) {
            out[0] = 0;
            std::memcpy(out + 1, raw, n_);
            return;
        }
        const std::size_t n = n_, bpp = std::min(bpp_, n);
        unsigned char* sub = trial_[0].data();
        unsigned char* up = trial_[1].data();
        unsigned char* avg = trial_[2].data();
        unsigned char* pae = trial_[3].data();
        for (std::size_t i = 0; i < bpp; ++i) {
            sub[i] = raw[i];
            up[i] = static_cast<unsigned char>(raw[i] - prev[i]);
            avg[i] = static_cast<unsigned char>(raw[i] - (prev[i] >> 1));
            pae[i] = static_cast<unsigned char>(raw[i] - prev[i]);  // paeth(0, b, 0) is b
        }
        for (std::size_t i = bpp; i < n; ++i) {
            sub[i] = static_cast<unsigned char>(raw[i] - raw[i - bpp]);
            up[i] = static_cast<unsigned char>(raw[i] - prev[i]);
            avg[i] = static_cast<unsigned char>(raw[i] - ((raw[i - bpp] + prev[i]) >> 1));
        }
        for (std::size_t i = bpp; i < n; ++i)
            pae[i] = static_cast<unsigned char>(raw[i] - paeth(raw[i - bpp], prev[i], prev[i - bpp]));
        // Ties go to the earlier type, as libpng's choice has it.
        std::size_t best = weight(raw, n), type = 0;
        for (std::size_t t = 0; t < 4; ++t)
            if (const std::size_t w = weight(trial_[t].data(), n); w < best) best = w, type = t + 1;
        out[0] = static_cast<unsigned char>(type);
        std::memcpy(out + 1, type == 0 ? raw : trial_[type - 1].data(), n);
    }

private:
    std::size_t n_, bpp_;
    bool adaptive_;
    std::array<std::vector<unsigned char>, 4> trial_;
};

// ---------------------------------------------------------------- the recoder

// What the coder's image header says.
struct Header {
    std::uint32_t width = 0, height = 0;
    unsigned depth = 0, colourType = 0, interlace = 0;
    std::size_t rowBytes = 0, pixelBytes = 0;
};

bool readHeader(const std::string& data, Header& h) {
    if (data.size() != 13) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    h.width = big32(p);
    h.height = big32(p + 4);
    h.depth = p[8];
    h.colourType = p[9];
    h.interlace = p[12];
    unsigned channels = 0;
    switch (h.colourType) {
    case 0:
    case 3:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return false;
    }
    if (h.width == 0 || h.height == 0 || h.interlace != 0 ||
        (h.depth != 1 && h.depth != 2 && h.depth != 4 && h.depth != 8 && h.depth != 16))
        return false;
    h.rowBytes = (std::size_t(h.width) * channels * h.depth + 7) / 8;
    h.pixelBytes = std::max<std::size_t>(1, channels * h.depth / 8);
    return true;
}

// A band of rows: their raw bytes, with the rows before it that its filters
// and its dictionary need.
struct Band {
    std::vector<unsigned char> rows;    // `count` raw rows
    std::vector<unsigned char> before;  // up to `context` + 1 raw rows above them
    std::size_t count = 0, contextRows = 0;
    bool last = false;
    std::string compressed;  // the deflate data, then as an IDAT chunk
    uLong adler = 1;
    std::size_t filteredBytes = 0;
};

class Recoder {
public:
    // `alwaysAdaptive`: rows are filtered whatever the colour type and depth.
    Recoder(int fd, unsigned threads, int level, bool alwaysAdaptive)
        : fd_(fd), threads_(threads), level_(level), always_(alwaysAdaptive) {}

    // The coder's bytes, as it writes them.
    bool take(const char* data, std::size_t n) {
        taken_ += n;
        if (failed_) return false;
        try {
            parse(reinterpret_cast<const unsigned char*>(data), n);
        } catch (...) {
            failed_ = true;
        }
        return !failed_;
    }

    std::size_t taken() const { return taken_; }

    // The work given up: nothing more is written once this returns.
    void abandon() {
        failed_ = true;
        try {
            if (work_) work_->finish();
        } catch (...) {
        }
    }

    // After the coder's last byte: the file is whole and right, or nothing is kept.
    bool close() {
        if (failed_ || state_ != State::End || !zlibEnded_ || rowsSeen_ != header_.height) return false;
        try {
            if (work_) work_->finish();
        } catch (...) {
            return false;
        }
        // The stream's Adler-32, as an IDAT of its own, then the chunks after the image data.
        std::string end;
        putBig32(end, std::uint32_t(adler_));
        return !failed_ && writeChunk("IDAT", end) && writeAll(after_);
    }

private:
    enum class State { Signature, ChunkHead, ChunkData, Idat, Crc, End };

    bool writeAll(const std::string& s) { return kalvine::writeAll(fd_, s); }

    bool writeChunk(const char* type, const std::string& data) { return writeAll(pngChunk({type, 4}, data)); }

    void fail() { failed_ = true; }

    void parse(const unsigned char* p, std::size_t n) {
        while (n > 0 && !failed_) {
            switch (state_) {
            case State::Signature: {
                const std::size_t k = std::min(n, 8 - pending_.size());
                pending_.append(reinterpret_cast<const char*>(p), k);
                p += k, n -= k;
                if (pending_.size() == 8) {
                    if (pending_ != "\x89PNG\r\n\x1a\n" || !writeAll(pending_)) return fail();
                    pending_.clear();
                    state_ = State::ChunkHead;
                }
                break;
            }
            case State::ChunkHead: {
                const std::size_t k = std::min(n, 8 - pending_.size());
                pending_.append(reinterpret_cast<const char*>(p), k);
                p += k, n -= k;
                if (pending_.size() < 8) break;
                const auto* h = reinterpret_cast<const unsigned char*>(pending_.data());
                left_ = big32(h);
                type_.assign(pending_, 4, 4);
                pending_.clear();
                if (type_ == "IDAT") {
                    if (!haveHeader_ || seenAfterIdat_) return fail();
                    state_ = left_ ? State::Idat : State::Crc;
                    crcLeft_ = 4;
                } else {
                    if (seenIdat_) seenAfterIdat_ = true;
                    chunkData_.clear();
                    state_ = State::ChunkData;
                }
                if (state_ == State::ChunkData && left_ == 0) finishChunk();
                break;
            }
            case State::ChunkData: {
                const std::size_t k = std::min<std::size_t>(n, left_);
                chunkData_.append(reinterpret_cast<const char*>(p), k);
                p += k, n -= k, left_ -= k;
                if (left_ == 0) finishChunk();
                break;
            }
            case State::Idat: {
                seenIdat_ = true;
                const std::size_t k = std::min<std::size_t>(n, left_);
                zlibData(p, k);
                p += k, n -= k, left_ -= k;
                if (left_ == 0) state_ = State::Crc;
                break;
            }
            case State::Crc: {  // an IDAT's, dropped with it
                const std::size_t k = std::min<std::size_t>(n, crcLeft_);
                p += k, n -= k, crcLeft_ -= k;
                if (crcLeft_ == 0) state_ = State::ChunkHead;
                break;
            }
            case State::End:
                return fail();  // bytes after IEND
            }
        }
    }

    // A whole chunk other than IDAT (its CRC still to come, read as data).
    void finishChunk() {
        if (crcPending_) {
            // chunkData_ holds the CRC: the chunk goes on as the coder wrote it.
            std::string whole;
            putBig32(whole, std::uint32_t(held_.size()));
            whole += type_;
            whole += held_;
            whole += chunkData_;
            crcPending_ = false;
            if (type_ == "IHDR") {
                if (!readHeader(held_, header_)) return fail();
                haveHeader_ = true;
                setUp();
            }
            if (seenIdat_) {
                if (!zlibEnded_) return fail();  // a chunk within the image data
                after_ += whole;
            } else if (!writeAll(whole)) {
                return fail();
            }
            state_ = type_ == "IEND" ? State::End : State::ChunkHead;
            if (type_ == "IEND") flushBand(true);
            return;
        }
        held_ = std::move(chunkData_);
        chunkData_.clear();
        crcPending_ = true;
        left_ = 4;
        state_ = State::ChunkData;
    }

    void setUp() {
        const std::size_t stride = header_.rowBytes + 1;
        // Bands of about a quarter of a thread's share, and at least 128 KiB.
        const std::size_t total = stride * header_.height;
        const std::size_t bandBytes = std::max<std::size_t>(128 << 10, total / (std::size_t(threads_) * 4 + 1));
        rowsPerBand_ = std::max<std::size_t>(1, bandBytes / stride);
        contextRows_ = (kWindow + stride - 1) / stride;
        adaptive_ = always_ || (header_.colourType != 3 && header_.depth >= 8);
        // No more threads than bands: an image of one band is compressed as it comes.
        const std::size_t bands = (header_.height + rowsPerBand_ - 1) / rowsPerBand_;
        const unsigned threads = bands > 1 ? unsigned(std::min<std::size_t>(threads_, bands)) : 0;
        work_.emplace(threads, 2 * std::size_t(threads) + 2);
        row_.reserve(stride);
        newBand();
    }

    void newBand() {
        band_ = std::make_unique<Band>();
        band_->rows.reserve(rowsPerBand_ * header_.rowBytes);
    }

    // ---- the zlib stream of stored blocks the coder wrote

    void zlibData(const unsigned char* p, std::size_t n) {
        while (n > 0 && !failed_) {
            if (zlibEnded_) return fail();
            if (zlibHead_ < 2) {
                zlibHeader_[zlibHead_++] = *p++, --n;
                if (zlibHead_ == 2 && ((zlibHeader_[0] & 0x0F) != 8 || (zlibHeader_[1] & 0x20) ||
                                       (zlibHeader_[0] * 256u + zlibHeader_[1]) % 31 != 0))
                    return fail();
            } else if (finalSeen_) {
                // The Adler-32 of what the coder stored: the rows' count checks
                // that stream, and the one written is made anew.
                const std::size_t k = std::min<std::size_t>(n, 4 - adlerSeen_);
                p += k, n -= k, adlerSeen_ += k;
                if (adlerSeen_ == 4) zlibEnded_ = true;
            } else if (!inBlock_) {
                // A stored block's head: its type byte, then LEN and NLEN.
                blockHead_[blockHeadSeen_++] = *p++, --n;
                if (blockHeadSeen_ < 5) continue;
                blockHeadSeen_ = 0;
                if ((blockHead_[0] & 0x06) != 0) return fail();  // compressed after all
                finalBlock_ = blockHead_[0] & 1;
                blockLeft_ = std::size_t(blockHead_[1]) | std::size_t(blockHead_[2]) << 8;
                if ((blockLeft_ ^ (std::size_t(blockHead_[3]) | std::size_t(blockHead_[4]) << 8)) != 0xFFFF)
                    return fail();
                inBlock_ = true;
                if (blockLeft_ == 0) endBlock();
            } else {
                const std::size_t k = std::min(n, blockLeft_);
                rawBytes(p, k);
                p += k, n -= k, blockLeft_ -= k;
                if (blockLeft_ == 0) endBlock();
            }
        }
    }

    void endBlock() {
        inBlock_ = false;
        if (finalBlock_) {
            if (!row_.empty()) return fail();  // a part of a row
            finalSeen_ = true;
        }
    }

    // Filter bytes and rows as the coder stored them: each row's filter type
    // must be none, as it was asked.
    void rawBytes(const unsigned char* p, std::size_t n) {
        const std::size_t stride = header_.rowBytes + 1;
        while (n > 0 && !failed_) {
            if (rowsSeen_ >= header_.height) return fail();
            const std::size_t k = std::min(n, stride - row_.size());
            row_.insert(row_.end(), p, p + k);
            p += k, n -= k;
            if (row_.size() < stride) continue;
            if (row_[0] != 0) return fail();
            band_->rows.insert(band_->rows.end(), row_.begin() + 1, row_.end());
            ++band_->count;
            ++rowsSeen_;
            row_.clear();
            if (band_->count == rowsPerBand_ || rowsSeen_ == header_.height) flushBand(rowsSeen_ == header_.height);
        }
    }

    // ---- the bands

    void flushBand(bool last) {
        if (!band_ || band_->count == 0) return;
        std::shared_ptr<Band> band(band_.release());
        band->last = last;
        // The raw rows above it: the one its first row's filter looks at, and
        // those whose filtered bytes are its dictionary.
        const std::size_t rb = header_.rowBytes;
        band->contextRows = std::min(contextRows_, tail_.size() / rb);
        band->before = tail_;
        // The tail the next band needs: this band's last rows (with the older tail before them).
        const std::size_t keep = (contextRows_ + 1) * rb;
        if (band->rows.size() >= keep) {
            tail_.assign(band->rows.end() - std::ptrdiff_t(keep), band->rows.end());
        } else {
            tail_.insert(tail_.end(), band->rows.begin(), band->rows.end());
            if (tail_.size() > keep) tail_.erase(tail_.begin(), tail_.end() - std::ptrdiff_t(keep));
        }
        const bool first = bandsAdded_ == 0;
        ++bandsAdded_;
        work_->add([this, band, first] { compress(*band, first); },
                   [this, band] {
                       if (!writeAll(band->compressed)) throw std::runtime_error("write");
                       adler_ = adler32_combine(adler_, band->adler, z_off_t(band->filteredBytes));
                   });
        if (!last) newBand();
    }

    void compress(Band& band, bool first) const {
        const std::size_t rb = header_.rowBytes, stride = rb + 1;
        Filter filter(rb, header_.pixelBytes, adaptive_);
        const std::vector<unsigned char> zeros(rb, 0);
        // The rows above: `before` holds up to contextRows + 1 raw rows, the
        // last `contextRows` of which are filtered for the dictionary.
        const std::size_t aboveRows = band.before.size() / rb;
        std::vector<unsigned char> dictionary(band.contextRows * stride);
        for (std::size_t r = aboveRows - band.contextRows; r < aboveRows; ++r) {
            // Row 0 of `before` is the image's first when there is none above it.
            const unsigned char* prev = r == 0 ? zeros.data() : band.before.data() + (r - 1) * rb;
            filter.row(band.before.data() + r * rb, prev,
                       dictionary.data() + (r - (aboveRows - band.contextRows)) * stride);
        }
        std::vector<unsigned char> filtered(band.count * stride);
        for (std::size_t r = 0; r < band.count; ++r) {
            const unsigned char* prev = r > 0           ? band.rows.data() + (r - 1) * rb
                                        : aboveRows > 0 ? band.before.data() + (aboveRows - 1) * rb
                                                        : zeros.data();
            filter.row(band.rows.data() + r * rb, prev, filtered.data() + r * stride);
        }
        band.rows = {};
        band.before = {};
        band.filteredBytes = filtered.size();
        band.adler = adler32_z(1, filtered.data(), filtered.size());

        z_stream z{};
        // Raw deflate: the stream's header is the first band's, its trailer written at the end.
        if (deflateInit2(&z, level_, Z_DEFLATED, -15, 9, adaptive_ ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        struct End {
            z_stream* z;
            ~End() { deflateEnd(z); }
        } end{&z};
        if (!dictionary.empty()) {
            const std::size_t d = std::min(dictionary.size(), kWindow);
            deflateSetDictionary(&z, dictionary.data() + dictionary.size() - d, uInt(d));
        }
        std::string out;
        if (first) {
            // CMF: deflate, a 32 KiB window; FLG: the level zlib names, and the check.
            const unsigned flevel = level_ <= 1 ? 0 : level_ <= 5 ? 1 : level_ == 6 ? 2 : 3;
            unsigned flg = flevel << 6;
            flg += 31 - (0x78 * 256 + flg) % 31;
            out.push_back(char(0x78));
            out.push_back(char(flg));
        }
        const std::size_t head = out.size();
        out.resize(head + deflateBound(&z, uLong(filtered.size())) + 16);
        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data() + head);
        z.avail_out = uInt(out.size() - head);
        // Every band but the last ends at a byte's edge with the stream still open.
        const int r = deflate(&z, band.last ? Z_FINISH : Z_SYNC_FLUSH);
        if (r != (band.last ? Z_STREAM_END : Z_OK) || z.avail_in != 0) throw std::runtime_error("deflate");
        out.resize(out.size() - z.avail_out);
        band.compressed = pngChunk("IDAT", out);
    }

    int fd_;
    unsigned threads_;
    int level_;
    bool always_, adaptive_ = false;

    State state_ = State::Signature;
    std::string pending_, type_, chunkData_, held_, after_;
    std::size_t left_ = 0, crcLeft_ = 0;
    bool crcPending_ = false, haveHeader_ = false, seenIdat_ = false, seenAfterIdat_ = false;
    Header header_;

    unsigned char zlibHeader_[2] = {}, blockHead_[5] = {};
    std::size_t zlibHead_ = 0, blockHeadSeen_ = 0, blockLeft_ = 0, adlerSeen_ = 0;
    bool inBlock_ = false, finalBlock_ = false, finalSeen_ = false, zlibEnded_ = false;

    std::vector<unsigned char> row_, tail_;
    std::size_t rowsSeen_ = 0, rowsPerBand_ = 1, contextRows_ = 1, bandsAdded_ = 0;
    std::unique_ptr<Band> band_;
    uLong adler_ = 1;
    std::size_t taken_ = 0;
    bool failed_ = false;
    std::optional<OrderedWork> work_;  // last: its threads end before what they use
};

ssize_t recoderWrite(void* cookie, const char* data, std::size_t n) {
    return static_cast<Recoder*>(cookie)->take(data, n) ? ssize_t(n) : -1;
}

// The library asks where a file stands before it lets a coder write it
// directly; it may stand only where it is.
int recoderSeek(void* cookie, off64_t* offset, int whence) {
    const off64_t at = off64_t(static_cast<Recoder*>(cookie)->taken());
    if ((whence == SEEK_CUR && *offset == 0) || (whence == SEEK_SET && *offset == at)) {
        *offset = at;
        return 0;
    }
    return -1;
}

}  // namespace

bool streamPngOnCores(Magick::Image& image, int fd) {
    const unsigned threads = conversionThreads();
    // One core, or an image of one band: the coder's own compression is as fast.
    if (threads < 2 || image.columns() * image.rows() < kSmallImage) return false;
    // The level and filters the coder takes from its quality (75 unless set):
    // the tens the level, the units the filters, 5 adaptive but for a palette
    // or fewer than 8 bits, 6 adaptive always; any other it is left to do.
    const std::size_t q = image.constImageInfo()->quality ? image.constImageInfo()->quality : 75;
    if (q < 10 || q % 10 < 5 || q % 10 > 6) return false;
    for (const char* option : {"png:compression-level", "png:compression-filter", "png:compression-strategy"})
        if (MagickCore::GetImageOption(image.constImageInfo(), option)) return false;
    Recoder recoder(fd, threads, int(std::min<std::size_t>(q / 10, 9)), q % 10 == 6);
    cookie_io_functions_t io{};
    io.write = recoderWrite;
    io.seek = recoderSeek;
    std::FILE* file = ::fopencookie(&recoder, "w", io);
    if (!file) return false;
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    // (The coder takes "1" for no filter: every row is checked to have none.)
    static constexpr CoderOption kStored[] = {{"png:compression-level", "0"}, {"png:compression-filter", "1"}};
    const bool written = coderWritesTo(image, file, kStored);
    const bool flushed = std::fclose(file) == 0;
    if (written && flushed && recoder.close()) return true;
    recoder.abandon();
    // Not as expected: the file is left empty for the coder to write as it would.
    MagickCore::ClearMagickException(&image.image()->exception);
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) outputNotWritten(errno);
    return false;
}

}  // namespace kalvine
