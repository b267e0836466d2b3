// The converter on random images: small images of every kind it reads (the
// seeds in fuzz/corpus/image_fuzz/), mutated, go through the converter as a
// user runs it, with one of its operation sets (colour corrections, scaling,
// colour reduction and dithering, palettes) and one of its writers, both
// chosen by the input's own bytes. It must never crash, leak or misbehave,
// end with a status that is not one of its own, print a line that is not
// one line, or leave a file behind.
#include "converter/command/catalogue.h"
#include "converter/formats/formats.h"
#include "converter/run.h"
#include "converter/system/library.h"

#include <Magick++.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A finding says what it broke before it aborts.
void check(bool ok, const char* what, const std::string& shown = {}) {
    if (ok) return;
    std::fprintf(stderr, "image_fuzz: %s\n%s\n", what, shown.c_str());
    std::abort();
}

// What a user may ask of an image, as the dialogs compose it.
const std::vector<std::vector<std::string>> kOperations = {
    {},
    {"-b"},
    {"-N", "Gi1.8", "Go2.2"},
    {"-Sa"},
    {"-Sc", "-b"},
    {"-8", "-c256", "16", "-ds1", "5"},
    {"-8", "-c16", "0", "-d1", "0"},
    {"-8", "-c8", "4", "-d3", "12", "Gp1.1"},
    {"-8", "-c32", "0", "-d20", "0"},
    {"-8", "-c4", "0", "-ds22", "127"},
    {"-8", "-c16", "0", "-z4", "3"},
    {"-8", "-c64", "0", "-z0"},
    {"-E", "-d1", "0"},
    {"-u", "-d4", "0"},
    {"-f", "PALETTE"},
    {"-F", "PALETTE"},
    {"-15"},
    {"-16"},
    {"-32"},
    {"-Xb64p", "-Yb48p", "--^"},
    {"-Ya2x", "-_0p15c", "-+", "-^", "D300", "150"},
    {"-Xd3i", "-Yc20c"},
    {"-X640", "-8", "-c16", "0"},
    {"D75", "-24"},
};

struct Writer {
    std::string formatSwitch;  // "-j" followed by a parameter code, or "" for -L
};

std::vector<Writer> everyWriter() {
    std::vector<Writer> writers{{""}};  // -L: the palette
    for (const model::OutputFormat& f : model::outputFormats()) {
        if (!kalvine::formatWritten(f)) continue;
        const std::string sw(kalvine::formatSwitch(f));
        writers.push_back({sw});
        for (const kalvine::ParameterEntry& p : kalvine::parameterEntries(f))
            if (!p.code.empty() && kalvine::parameterWritten(f, p.code)) writers.push_back({sw + p.code});
    }
    return writers;
}

// FNV-1a: the same bytes always choose the same run.
std::uint64_t hashOf(const uint8_t* data, size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string n = e->d_name; n != "." && n != "..") names.push_back(n);
        ::closedir(d);
    }
    return names;
}

struct Setup {
    std::string dir, input, output, palette;
    std::vector<Writer> writers;

    Setup() {
        ::unsetenv("DISPLAY");  // nothing to view on
        kalvine::initializeLibrary("kalvine");
        // Small images only, so that each run is quick; larger ones fail at the limits.
        Magick::ResourceLimits::width(512);
        Magick::ResourceLimits::height(512);
        Magick::ResourceLimits::area(1ull << 18);
        // One thread: what the converter's own code runs, and so the fuzzer's
        // coverage, does not then depend on how the threads met.
        Magick::ResourceLimits::thread(1);
        // A folder of a fixed name (the fuzz script gives each target a
        // temporary folder of its own): the names reach the converter's
        // messages, and a random one would make the fuzzer's coverage, and
        // so its walk, differ from run to run.
        const char* tmp = std::getenv("TMPDIR");
        dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/image_fuzz";
        check(::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST, "the fuzz folder cannot be made", dir);
        input = dir + "/in";
        output = dir + "/out";
        palette = dir + "/palette.gif";
        Magick::Image p(Magick::Geometry(8, 1), Magick::Color("white"));
        p.read("gradient:black-orange");
        p.quantizeColors(8);
        p.quantize();
        p.write(palette);
        writers = everyWriter();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::ofstream(setup.input, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::uint64_t h = hashOf(data, size);
    const Writer& writer = setup.writers[h % setup.writers.size()];
    const std::vector<std::string>& operations = kOperations[(h >> 20) % kOperations.size()];

    std::vector<std::string> args = {"kalvine", setup.input};
    if (writer.formatSwitch.empty()) args.push_back("-L");
    args.push_back(setup.output);
    if (!writer.formatSwitch.empty()) args.push_back(writer.formatSwitch);
    for (const std::string& op : operations) args.push_back(op == "PALETTE" ? setup.palette : op);
    for (const char* general : {"-o", "-.", "--W", "-x"}) args.emplace_back(general);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());

    std::ostringstream out, err;
    const int status = kalvine::run(static_cast<int>(argv.size()), argv.data(), out, err);
    std::string line;
    for (const std::string& a : args) line += " " + a;
    check(status >= 0 && status <= 7, "a status that is not the converter's", line);
    // Every message is whole lines, each its own: nothing from the file reaches them raw.
    for (const std::string& text : {out.str(), err.str()}) {
        check(text.empty() || text.back() == '\n', "a message without its line end", line + "\n" + text);
        for (const char c : text)
            check(c == '\n' || static_cast<unsigned char>(c) >= 0x20, "a control character in a message",
                  line + "\n" + text);
    }
    // The input, the palette, the output and the files its format writes
    // beside it ("out.pal"), when it was written: nothing else.
    for (const std::string& name : filesIn(setup.dir)) {
        check(name == "in" || name == "palette.gif" || name == "out" || name.starts_with("out."), "a file left behind",
              line + "\n" + name);
        if (name.starts_with("out")) ::unlink((setup.dir + "/" + name).c_str());
    }
    return 0;
}
