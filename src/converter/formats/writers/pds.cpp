// The Planetary Data System's image (PDS3): a text label of fixed-length
// records, then the image, one line of one band a record, the bands one
// after the other. Nobody writes it; GDAL's PDS driver reads it.
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/writers.h"

namespace kalvine {
namespace {

std::string label(std::size_t recordBytes, std::size_t labelRecords, std::size_t width, std::size_t height,
                  std::size_t bands) {
    const auto line = [](const std::string& key, const std::string& value) { return key + " = " + value + "\r\n"; };
    return line("PDS_VERSION_ID", "PDS3") + line("RECORD_TYPE", "FIXED_LENGTH") +
           line("RECORD_BYTES", std::to_string(recordBytes)) +
           line("FILE_RECORDS", std::to_string(labelRecords + height * bands)) +
           line("LABEL_RECORDS", std::to_string(labelRecords)) + line("^IMAGE", std::to_string(labelRecords + 1)) +
           line("OBJECT", "IMAGE") + line("  LINES", std::to_string(height)) +
           line("  LINE_SAMPLES", std::to_string(width)) + line("  SAMPLE_TYPE", "MSB_UNSIGNED_INTEGER") +
           line("  SAMPLE_BITS", "8") + line("  BANDS", std::to_string(bands)) +
           line("  BAND_STORAGE_TYPE", "BAND_SEQUENTIAL") + line("END_OBJECT", "IMAGE") + "END\r\n";
}

}  // namespace

std::string writePds(const Magick::Image& image, const OutputPlan&, Report&) {
    const RgbPixels p = rgbPixels(image);
    bool grey = true;
    for (std::size_t i = 0; grey && i + 2 < p.rgb.size(); i += 3)
        grey = p.rgb[i] == p.rgb[i + 1] && p.rgb[i] == p.rgb[i + 2];
    const std::size_t bands = grey ? 1 : 3;
    // A record holds one line; the label takes as many as it needs, its
    // numbers' widths settled by trying (they grow with the count).
    const std::size_t record = p.width;
    std::size_t labelRecords = 1;
    std::string text;
    for (;;) {
        text = label(record, labelRecords, p.width, p.height, bands);
        const std::size_t needed = (text.size() + record - 1) / record;
        if (needed <= labelRecords) break;
        labelRecords = needed;
    }
    text.resize(labelRecords * record, ' ');
    std::string out = text;
    out.reserve(text.size() + p.rgb.size());
    for (std::size_t band = 0; band < bands; ++band)
        for (std::size_t i = band; i < p.rgb.size(); i += 3) out.push_back(static_cast<char>(p.rgb[i]));
    return out;
}

}  // namespace kalvine
