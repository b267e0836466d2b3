// A PNG chunk as a file holds it: its data's length, its type, the data and
// the CRC of the type and the data.
#pragma once

#include "converter/formats/writers/bytes.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvine {

inline std::string pngChunk(std::string_view type, std::string_view data) {
    std::string out;
    out.reserve(12 + data.size());
    bytes::appendBig(out, static_cast<std::uint32_t>(data.size()), 4);
    out.append(type);
    out.append(data);
    uLong crc = ::crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    crc = ::crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), data.size());
    bytes::appendBig(out, static_cast<std::uint32_t>(crc), 4);
    return out;
}

}  // namespace kalvine
