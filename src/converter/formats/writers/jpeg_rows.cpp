// A JPEG written from rows of 8-bit samples by libjpeg as the library's JPEG
// coder writes the image: the coder itself writes a small stand-in of the
// image (its properties, profiles, settings; pixels of its kind), and from
// that file come the markers before the image data (JFIF, comment,
// profiles, as the coder writes them), the sampling, the kind of coding and
// the restart interval, the quantization tables checked against ours; the
// DCT is the coder's (the fast integer one up to quality 90, the accurate
// one above). Every row then goes to libjpeg as it comes.
#include "converter/formats/writers/bytes.h"
#include "converter/formats/writers/writers.h"

#include "converter/system/failure.h"
#include "converter/system/whole_io.h"

#include <jpeglib.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kalvine {

// JPEG's zigzag order: the natural place of the kth coefficient of a table in a file.
constexpr std::array<int, 64> kNatural = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                          12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                          35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                          58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct JpegRowWriter::State {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf escape;
    std::vector<JOCTET> buffer;
    int fd = -1;
    bool writeFailed = false;
    bool created = false;
};

namespace {

struct Segment {
    int marker;
    std::string data;
};

// What the coder's file says before its image data.
struct CodersHeader {
    std::vector<Segment> markers;  // APPn and COM, in order
    std::array<std::array<unsigned, 64>, 4> tables{};
    std::array<bool, 4> haveTable{};
    int frame = 0;  // the SOF marker
    struct Component {
        int id, h, v, table;
    };
    std::vector<Component> components;
    unsigned restart = 0;
};

unsigned be16(const std::string& b, std::size_t at) { return bytes::getBig(b, at, 2); }

bool readCodersHeader(const std::string& b, CodersHeader& h) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return false;
    for (std::size_t at = 2; at + 4 <= b.size();) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
        const int marker = static_cast<unsigned char>(b[at + 1]);
        const std::size_t length = be16(b, at + 2);
        if (length < 2 || at + 2 + length > b.size()) return false;
        const std::string data = b.substr(at + 4, length - 2);
        if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            h.markers.push_back({marker, data});
        } else if (marker == 0xDB) {
            for (std::size_t i = 0; i < data.size();) {
                const unsigned pq = static_cast<unsigned char>(data[i]) >> 4,
                               tq = static_cast<unsigned char>(data[i]) & 15;
                if (pq != 0 || tq > 3 || i + 65 > data.size()) return false;
                for (int k = 0; k < 64; ++k)
                    h.tables[tq][kNatural[std::size_t(k)]] = static_cast<unsigned char>(data[i + 1 + std::size_t(k)]);
                h.haveTable[tq] = true;
                i += 65;
            }
        } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            h.frame = marker;
            if (data.size() < 6 || data[0] != 8) return false;
            const unsigned n = static_cast<unsigned char>(data[5]);
            if (data.size() < 6 + 3 * n) return false;
            for (unsigned c = 0; c < n; ++c) {
                const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + 6 + 3 * c;
                h.components.push_back({p[0], p[1] >> 4, p[1] & 15, p[2]});
            }
        } else if (marker == 0xDD) {
            if (data.size() < 2) return false;
            h.restart = be16(data, 0);
        } else if (marker == 0xDA) {
            return h.frame != 0;
        } else if (marker != 0xC4) {
            return false;  // arithmetic coding, a hierarchy, anything this writer does not make
        }
        at += 2 + length;
    }
    return false;
}

[[noreturn]] void escape(j_common_ptr info) {
    auto* state = static_cast<JpegRowWriter::State*>(info->client_data);
    std::longjmp(state->escape, 1);
}

void ignoreMessage(j_common_ptr, int) {}

void startDestination(j_compress_ptr info) {
    auto* state = static_cast<JpegRowWriter::State*>(info->client_data);
    info->dest->next_output_byte = state->buffer.data();
    info->dest->free_in_buffer = state->buffer.size();
}

boolean flushDestination(j_compress_ptr info) {
    auto* state = static_cast<JpegRowWriter::State*>(info->client_data);
    if (!writeAll(state->fd,
                  std::string_view(reinterpret_cast<const char*>(state->buffer.data()), state->buffer.size()))) {
        state->writeFailed = true;
        escape(reinterpret_cast<j_common_ptr>(info));
    }
    startDestination(info);
    return TRUE;
}

void endDestination(j_compress_ptr info) {
    auto* state = static_cast<JpegRowWriter::State*>(info->client_data);
    const std::size_t used = state->buffer.size() - info->dest->free_in_buffer;
    if (!writeAll(state->fd, std::string_view(reinterpret_cast<const char*>(state->buffer.data()), used))) {
        state->writeFailed = true;
        escape(reinterpret_cast<j_common_ptr>(info));
    }
}


}  // namespace

namespace {

// libjpeg set up as the coder sets it up for this file; false where its
// tables or components are not the coder's. Between setjmp and the calls
// that may return to it, nothing with a destructor.
bool configure(JpegRowWriter::State& s, const CodersHeader& h, int quality, bool optimise, unsigned channels) {
    if (setjmp(s.escape)) return false;
    jpeg_set_defaults(&s.info);
    jpeg_set_quality(&s.info, quality, TRUE);
    s.info.optimize_coding = optimise ? TRUE : FALSE;
    s.info.dct_method = quality > 90 ? JDCT_ISLOW : JDCT_IFAST;
    s.info.write_JFIF_header = FALSE;
    s.info.write_Adobe_marker = FALSE;
    s.info.restart_interval = h.restart;
    for (unsigned c = 0; c < channels; ++c) {
        jpeg_component_info& ci = s.info.comp_info[c];
        const CodersHeader::Component& coder = h.components[c];
        ci.h_samp_factor = coder.h;
        ci.v_samp_factor = coder.v;
        // The tables as the coder's: the same numbers, for the same components.
        const JQUANT_TBL* ours = s.info.quant_tbl_ptrs[ci.quant_tbl_no];
        if (ci.component_id != coder.id || ci.quant_tbl_no != coder.table || !ours ||
            !h.haveTable[std::size_t(coder.table)])
            return false;
        for (int k = 0; k < 64; ++k)
            if (ours->quantval[k] != h.tables[std::size_t(coder.table)][std::size_t(k)]) return false;
    }
    if (h.frame == 0xC2) jpeg_simple_progression(&s.info);
    jpeg_start_compress(&s.info, TRUE);
    for (const Segment& m : h.markers)
        jpeg_write_marker(&s.info, m.marker, reinterpret_cast<const JOCTET*>(m.data.data()), unsigned(m.data.size()));
    return true;
}

}  // namespace

JpegRowWriter::JpegRowWriter(Magick::Image& standIn, std::size_t width, std::size_t height, unsigned channels, int fd)
    : RowWriter(width, channels), state_(std::make_unique<State>()) {
    CodersHeader h;
    if (!readCodersHeader(codersFile(standIn), h) || h.components.size() != channels || width > 65500 || height > 65500)
        return;
    State& s = *state_;
    s.fd = fd;
    s.buffer.resize(1 << 20);
    s.info.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = escape;
    s.errors.emit_message = ignoreMessage;
    s.info.client_data = &s;
    jpeg_create_compress(&s.info);
    s.created = true;
    s.destination.init_destination = startDestination;
    s.destination.empty_output_buffer = flushDestination;
    s.destination.term_destination = endDestination;
    s.info.dest = &s.destination;
    s.info.image_width = JDIMENSION(width);
    s.info.image_height = JDIMENSION(height);
    s.info.input_components = int(channels);
    s.info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    const int quality = standIn.quality() ? int(standIn.quality()) : 75;
    ready_ = configure(s, h, quality, standIn.defineValue("jpeg", "optimize-coding") == "true", channels);
}

JpegRowWriter::~JpegRowWriter() {
    if (state_->created) jpeg_destroy_compress(&state_->info);
}

namespace {

[[noreturn]] void writeFailure(const JpegRowWriter::State& s) {
    if (s.writeFailed) outputNotWritten(errno);
    char message[JMSG_LENGTH_MAX] = "";
    (*s.info.err->format_message)(reinterpret_cast<j_common_ptr>(const_cast<jpeg_compress_struct*>(&s.info)), message);
    throw Failure(kExitFailure, std::string("libjpeg could not write the image: ") + message);
}

}  // namespace

void JpegRowWriter::write(const unsigned char* row) {
    State& s = *state_;
    noteGreys(row);
    if (setjmp(s.escape)) writeFailure(s);
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
    jpeg_write_scanlines(&s.info, rows, 1);
}

void JpegRowWriter::finish() {
    State& s = *state_;
    if (setjmp(s.escape)) writeFailure(s);
    jpeg_finish_compress(&s.info);
}

}  // namespace kalvine
