/*
 * Loads libtiff on first use into a table of its functions, and opens TIFFs for writing through
 * the caller's procedures or into a TiffMemory. The memory procedures share one position, `at`, so
 * each read or write continues where the last call left it. Messages take another path: a
 * TiffMessages object installs keepMessage as the error handler, and last() returns what it
 * stored.
 */
#include "converter/formats/writers/libtiff.h"

#include "converter/system/shared_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kalvine {
namespace {

tsize_t readMemory(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<TiffMemory*>(h);
    // At or past the end nothing is available and the read returns 0; near the end it returns a
    // short count.
    const std::size_t available = m->at < m->bytes.size() ? m->bytes.size() - m->at : 0;
    const std::size_t count = std::min(available, static_cast<std::size_t>(n));
    std::memcpy(data, m->bytes.data() + m->at, count);
    m->at += count;
    return static_cast<tsize_t>(count);
}

tsize_t writeMemory(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<TiffMemory*>(h);
    // Grows only when the write passes the end, so rewriting earlier bytes keeps the size. A gap
    // left by a seek fills with zeros: with 8 bytes held and `at` 10, writing 4 makes 14.
    if (m->at + static_cast<std::size_t>(n) > m->bytes.size()) m->bytes.resize(m->at + static_cast<std::size_t>(n));
    std::memcpy(m->bytes.data() + m->at, data, static_cast<std::size_t>(n));
    m->at += static_cast<std::size_t>(n);
    return n;
}

toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(h);
    const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    m->at = base + offset;
    return m->at;
}

int closeNothing(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
// Returning 0 tells libtiff there is no mapping, so it uses the read procedure.
int mapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapNothing(thandle_t, tdata_t, toff_t) {}

thread_local std::string message;
void keepMessage(const char*, const char* format, va_list arguments) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    message = buffer;
}

}  // namespace

const Libtiff& libtiff() {
    static const Libtiff* const loaded = []() -> const Libtiff* {
        // The library's own TIFF coder loads the same one.
        void* library = ::dlopen(KALVINE_LIBTIFF, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static because the pointer outlives the lambda. The initialiser runs once, so a failed
        // load or lookup stays null and later calls do not retry.
        static Libtiff t;
        if (!findFunction(library, "TIFFSetErrorHandler", t.setErrorHandler) ||
            !findFunction(library, "TIFFSetWarningHandler", t.setWarningHandler) ||
            !findFunction(library, "TIFFClientOpen", t.clientOpen) ||
            !findFunction(library, "TIFFSetField", t.setField) ||
            !findFunction(library, "TIFFDefaultStripSize", t.defaultStripSize) ||
            !findFunction(library, "TIFFWriteScanline", t.writeScanline) ||
            !findFunction(library, "TIFFWriteEncodedStrip", t.writeEncodedStrip) ||
            !findFunction(library, "TIFFWriteBufferSetup", t.writeBufferSetup) ||
            !findFunction(library, "TIFFGetStrileByteCount", t.strileByteCount) ||
            !findFunction(library, "TIFFGetStrileOffset", t.strileOffset) ||
            !findFunction(library, "TIFFWriteDirectory", t.writeDirectory) ||
            !findFunction(library, "TIFFCleanup", t.cleanup) || !findFunction(library, "TIFFClose", t.close))
            return nullptr;
        return &t;
    }();
    if (!loaded) notLoaded("libtiff", KALVINE_LIBTIFF);
    return *loaded;
}

TIFF* openTiffWriting(const Libtiff& t, thandle_t handle, TIFFReadWriteProc read, TIFFReadWriteProc write,
                      TIFFSeekProc seek, TIFFSizeProc size) {
    return t.clientOpen("kalvine", "w", handle, read, write, seek, closeNothing, size, mapNothing, unmapNothing);
}

// `memory` must outlive the TIFF, which holds its address as the handle.
TIFF* openTiffInMemory(const Libtiff& t, TiffMemory& memory) {
    return openTiffWriting(t, &memory, readMemory, writeMemory, seekMemory, sizeOfMemory);
}

// Each setter returns the previous handler, kept for the destructor. The null handler silences
// warnings, so only errors reach last(). Handlers are process-wide, so nested objects must end in
// reverse order.
TiffMessages::TiffMessages(const Libtiff& t)
    : t_(t), error_(t.setErrorHandler(keepMessage)), warning_(t.setWarningHandler(nullptr)) {
    message.clear();
}

TiffMessages::~TiffMessages() {
    t_.setErrorHandler(error_);
    t_.setWarningHandler(warning_);
}

std::string TiffMessages::last() { return message; }

}  // namespace kalvine
