// Running the converter in the test's process, in a directory of its own,
// on small images made with the library.
#pragma once

#include "converter/command/parser.h"
#include "converter/run.h"
#include "converter/system/library.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace converter_test {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        kalvine::initializeLibrary("kalvine");
        std::string tmpl = (fs::temp_directory_path() / "kalvine-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The name as the converter's messages show it.
    std::string named(const std::string& name) const { return "'" + path(name) + "'"; }

    // Runs kalvine with the arguments, file names taken inside the test's directory
    // where an argument is written as @NAME.
    Outcome kalvine(std::vector<std::string> args) {
        std::vector<std::string> all = {"kalvine"};
        for (std::string& a : args) all.push_back(a.starts_with("@") ? path(a.substr(1)) : a);
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        std::ostringstream out, err;
        const int status = kalvine::run(static_cast<int>(argv.size()), argv.data(), out, err);
        return {status, out.str(), err.str()};
    }

    // A 16 x 12 image of many colours (a gradient with a red square in it).
    void makeImage(const std::string& name, const std::string& size = "16x12") {
        Magick::Image image(Magick::Geometry(size), Magick::Color("white"));
        image.read("gradient:blue-yellow");
        image.extent(Magick::Geometry(size));
        image.fillColor("red");
        image.draw(Magick::DrawableRectangle(2, 2, 6, 6));
        image.write(path(name));
    }

    // A 16 x 12 image of four colours, held as a palette.
    void makePalettedImage(const std::string& name) {
        Magick::Image image(Magick::Geometry(16, 12), Magick::Color("white"));
        image.fillColor("red");
        image.draw(Magick::DrawableRectangle(0, 0, 7, 5));
        image.fillColor("blue");
        image.draw(Magick::DrawableRectangle(8, 6, 15, 11));
        image.fillColor("black");
        image.draw(Magick::DrawableRectangle(0, 6, 3, 11));
        image.type(Magick::PaletteType);
        image.write(path(name));
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool exists(const std::string& name) const { return fs::exists(path(name)); }

    // What the directory holds besides the given names: no temporary files left behind.
    std::vector<std::string> strayFiles(const std::vector<std::string>& expected) const {
        std::vector<std::string> stray;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (std::find(expected.begin(), expected.end(), n) == expected.end()) stray.push_back(n);
        }
        return stray;
    }

    // The request of a batch of the PNGs in in/ to out/ with these switches.
    kalvine::Request batchRequest(const std::string& switches) {
        kalvine::Request r;
        std::vector<std::string> args{"--", path("in/*.png"), path("out")};
        std::istringstream words(switches);
        for (std::string w; words >> w;) args.push_back(w);
        EXPECT_EQ(kalvine::parseCommandLine(args, r), "");
        return r;
    }

    Magick::Image readBack(const std::string& name) const {
        Magick::Image image;
        image.read(path(name));
        return image;
    }

    fs::path dir_;
};

}  // namespace converter_test
