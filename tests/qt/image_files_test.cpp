// Image files read by Qt's readers for a picture of a result: the formats
// the installed plugins read, and files that must neither hang nor crash.
#include "qt_session.h"

#include <QImage>
#include <QImageWriter>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qttest::DriverTest;

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ImageFilesTest : public DriverTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("viviro-images-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// PNG's chunk check (CRC-32 of ISO 3309).
uint32_t crc32(const unsigned char* bytes, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Left half red, right half blue.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? 0xFFFF0000 : 0xFF0000FF);
    return image;
}

// Written by ImageMagick's own tool, run by its full path: a writer that is
// not the reader under test.
bool convertWithImageMagick(const std::string& from, const std::string& to) {
    // True colour: Qt's Targa reader reads no colour-mapped file.
    const char* const argv[] = {"/usr/bin/convert", from.c_str(), "-type", "TrueColor", to.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ImageFilesTest, TheFormatsOfQtAndItsPluginsAreReadAndScaledToFit) {
    const std::string source = path("source.png");
    ASSERT_TRUE(halves(3000, 1500).save(QString::fromStdString(source)));
    for (const char* format : {"png", "bmp", "jpg", "tga", "tif", "webp", "ppm", "gif"}) {
        const std::string file = path(std::string("wide.") + format);
        ASSERT_TRUE(convertWithImageMagick(source, file)) << format;
        if (std::string(format) == "tga") {
            // Qt's Targa reader wants the TGA 2.0 footer, which the converter writes.
            static const char footer[26] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
            std::ofstream(file, std::ios::binary | std::ios::app).write(footer, sizeof footer);
        }
        const win::ImageFile f = session.readImageFile(file, true);
        ASSERT_TRUE(f.read) << format << ": " << f.problem;
        EXPECT_EQ(f.width, 3000) << format;
        EXPECT_EQ(f.height, 1500) << format;
        EXPECT_EQ(f.picture.width, win::kPictureSide) << format;
        EXPECT_EQ(f.picture.height, win::kPictureSide / 2) << format;
        ASSERT_EQ(f.picture.pixels.size(), size_t(f.picture.width) * f.picture.height);
        // The colours survive (loosely for the lossy ones).
        auto near = [](uint32_t got, uint32_t want) {
            for (int shift : {0, 8, 16}) {
                int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
                if (std::abs(a - b) > 40) return false;
            }
            return true;
        };
        const int mid = f.picture.height / 2 * f.picture.width;
        EXPECT_TRUE(near(f.picture.pixels[mid + 10], 0xFF0000)) << format;
        EXPECT_TRUE(near(f.picture.pixels[mid + f.picture.width - 10], 0x0000FF)) << format;
        // Without the picture only the header is read.
        const win::ImageFile header = session.readImageFile(file, false);
        EXPECT_TRUE(header.read) << format;
        EXPECT_EQ(header.width, 3000) << format;
        EXPECT_TRUE(header.picture.pixels.empty()) << format;
    }
    // A small picture stays its own size.
    ASSERT_TRUE(halves(40, 30).save(QString::fromStdString(path("small.png"))));
    const win::ImageFile small = session.readImageFile(path("small.png"), true);
    EXPECT_EQ(small.picture.width, 40);
    EXPECT_EQ(small.picture.height, 30);
}

TEST_F(ImageFilesTest, WhatIsNoReadableImageIsToldAndNothingHangs) {
    std::ofstream(path("text.jpg")) << "not an image at all";
    ASSERT_TRUE(halves(30, 20).save(QString::fromStdString(path("source.png"))));
    ASSERT_TRUE(convertWithImageMagick(path("source.png"), path("image.pcx")));
    // A PNG signature, a sound header that claims 60000 x 60000 pixels, and
    // empty pixel data: a few dozen bytes that would decode to 10 GiB.
    unsigned char huge[] = {0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,  'I', 'H', 'D', 'R', 0, 0, 0xEA,
                            0x60, 0,   0,   0xEA, 0x60, 8,    2,    0,    0, 0, 0, 0,   0,   0,   0,   0,   0, 0, 'I',
                            'D',  'A', 'T', 0,    0,    0,    0,    0,    0, 0, 0, 'I', 'E', 'N', 'D', 0,   0, 0, 0};
    auto sign = [&](int at, int length) {  // the CRC of the chunk whose type starts at `at`
        const uint32_t crc = crc32(huge + at, static_cast<size_t>(4 + length));
        for (int i = 0; i < 4; ++i) huge[at + 4 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    };
    sign(12, 13);
    sign(37, 0);
    sign(49, 0);
    std::ofstream(path("huge.png"), std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof huge);
    // A PNG cut off in its pixels.
    ASSERT_TRUE(halves(300, 200).save(QString::fromStdString(path("whole.png"))));
    const auto whole = fs::file_size(path("whole.png"));
    fs::copy_file(path("whole.png"), path("cut.png"));
    fs::resize_file(path("cut.png"), whole / 2);
    fs::create_symlink(path("whole.png"), path("link.png"));
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0600), 0);
    { std::ofstream big(path("big.png")); }
    fs::resize_file(path("big.png"), win::kImageFileBytesLimit + 1);  // sparse: no disk spent
    fs::create_directory(path("folder.png"));

    const std::pair<std::string, std::string> cases[] = {
        {"text.jpg", "its format is not read here"},
        {"image.pcx", "its format is not read here"},  // Qt has no reader of PCX
        {"huge.png", "it is too large to be shown"},
        {"cut.png", "it cannot be read"},
        {"link.png", "it is a link"},
        {"pipe.png", "it is no regular file"},
        {"big.png", "it is larger than 256 MiB"},
        {"folder.png", "it is no regular file"},
        {"missing.png", "it cannot be opened"},
    };
    for (const auto& [name, problem] : cases) {
        const win::ImageFile f = session.readImageFile(path(name), true);
        EXPECT_FALSE(f.read) << name;
        EXPECT_EQ(f.problem, problem) << name;
        EXPECT_TRUE(f.picture.pixels.empty()) << name;
    }
    EXPECT_EQ(session.readImageFile(path("huge.png"), true).width, 60000) << "its header is still told";
}

}  // namespace
