// Erdas LAN/GIS and ER Mapper Raster, written by GDAL's gdal_translate (run
// by its full path, in a folder of the run's private folder, on a PNM of ours), the
// maintained writer of both in Debian. A program rather than GDAL's library:
// linking the library would load some hundred libraries at every start of
// the converter, for two formats.
#include "converter/formats/writers/pixels.h"
#include "converter/formats/writers/program.h"
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"
#include "converter/system/private_folder.h"

namespace kalvine {
namespace {

constexpr const char* kGdalTranslate = "/usr/bin/gdal_translate";

// A PGM when every pixel is grey (one band), else a PPM (three).
std::string pnmOf(const Magick::Image& image) {
    const RgbPixels p = rgbPixels(image);
    bool grey = true;
    for (std::size_t i = 0; grey && i + 2 < p.rgb.size(); i += 3)
        grey = p.rgb[i] == p.rgb[i + 1] && p.rgb[i] == p.rgb[i + 2];
    std::string out = std::string(grey ? "P5" : "P6") + "\n" + std::to_string(p.width) + " " +
                      std::to_string(p.height) + "\n255\n";
    if (grey)
        for (std::size_t i = 0; i < p.rgb.size(); i += 3) out.push_back(static_cast<char>(p.rgb[i]));
    else
        out.append(reinterpret_cast<const char*>(p.rgb.data()), p.rgb.size());
    return out;
}

// Runs gdal_translate from our PNM to `name` in the directory, in the driver's format.
void translate(const PrivateSubfolder& dir, const Magick::Image& image, const char* driver, const std::string& name) {
    dir.write("in.pnm", pnmOf(image));
    // No side files (.aux.xml) and no configuration of the user's.
    runProgram(kGdalTranslate, {"-q", "-of", driver, dir.file("in.pnm"), dir.file(name)}, "",
               {"GDAL_PAM_ENABLED=NO", "GDAL_DISABLE_READDIR_ON_OPEN=EMPTY_DIR"});
}

}  // namespace

std::string writeErdasLan(const Magick::Image& image, const OutputPlan&, Report&) {
    PrivateSubfolder dir;
    translate(dir, image, "LAN", "out.lan");
    return dir.read("out.lan");
}

std::string writeErMapper(const Magick::Image& image, const OutputPlan&, std::vector<Companion>& companions, Report&) {
    PrivateSubfolder dir;
    translate(dir, image, "ERS", "out.ers");
    // The raster lies beside its header, named as the header without ".ers".
    companions.push_back({"", dir.read("out")});
    return dir.read("out.ers");
}

// The header names its dataset: the output's own name, its quotes kept out.
void finishErMapperName(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view outputName) {
    const std::size_t slash = outputName.rfind('/');
    std::string name(slash == std::string_view::npos ? outputName : outputName.substr(slash + 1));
    for (char& c : name)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20) c = '_';
    const std::string written = "\"out.ers\"";
    const std::size_t at = bytes.find(written);
    if (at == std::string::npos)
        throw Failure(kExitFailure, "gdal_translate wrote an ER Mapper header without its name");
    bytes.replace(at, written.size(), "\"" + name + "\"");
}

}  // namespace kalvine
