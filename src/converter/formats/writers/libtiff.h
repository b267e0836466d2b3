// libtiff for the TIFF writers of our own, loaded when one first writes (by
// its soname, as the library's TIFF coder loads it), not at every start of
// the converter; and a TIFF file held in memory.
#pragma once

#include <tiffio.h>

#include <cstdarg>
#include <string>

namespace kalvine {

// The functions of libtiff the writers call.
struct Libtiff {
    decltype(&TIFFSetErrorHandler) setErrorHandler;
    decltype(&TIFFSetWarningHandler) setWarningHandler;
    decltype(&TIFFClientOpen) clientOpen;
    decltype(&TIFFSetField) setField;
    decltype(&TIFFDefaultStripSize) defaultStripSize;
    decltype(&TIFFWriteScanline) writeScanline;
    decltype(&TIFFWriteEncodedStrip) writeEncodedStrip;
    decltype(&TIFFWriteBufferSetup) writeBufferSetup;
    decltype(&TIFFGetStrileByteCount) strileByteCount;
    decltype(&TIFFGetStrileOffset) strileOffset;
    decltype(&TIFFWriteDirectory) writeDirectory;
    decltype(&TIFFCleanup) cleanup;
    decltype(&TIFFClose) close;
};

// Throws Failure when libtiff cannot be loaded.
const Libtiff& libtiff();

// A TIFF file libtiff writes into memory.
struct TiffMemory {
    std::string bytes;
    toff_t at = 0;
};
TIFF* openTiffInMemory(const Libtiff& t, TiffMemory& memory);
// A TIFF libtiff writes through these procedures of `handle`'s (nothing to
// close, nothing mapped).
TIFF* openTiffWriting(const Libtiff& t, thandle_t handle, TIFFReadWriteProc read, TIFFReadWriteProc write,
                      TIFFSeekProc seek, TIFFSizeProc size);

// While it lives, libtiff's messages are kept (the last, on each thread)
// instead of printed.
class TiffMessages {
public:
    explicit TiffMessages(const Libtiff& t);
    ~TiffMessages();
    TiffMessages(const TiffMessages&) = delete;
    TiffMessages& operator=(const TiffMessages&) = delete;
    static std::string last();

private:
    const Libtiff& t_;
    TIFFErrorHandler error_, warning_;
};

}  // namespace kalvine
