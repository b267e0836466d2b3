/*
 * Starts other programs to decode a written image and brings pictures to one plain form, RGB bytes
 * row after row, so that two decoders can be compared sample by sample. A child is started and
 * waited for in one place, which the Pillow reader goes through before it takes the pixels from a
 * raw file beside the image. A decoder's failure comes back as a value, -1 or an empty result.
 */
#include "outside_readers.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace outside {

int run(const std::vector<std::string>& argv, const std::string& input, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens these files itself, as descriptors 0 and 1; an empty name leaves the test's
    // own stream in place.
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool installed(const std::string& program) { return ::access(program.c_str(), X_OK) == 0; }

Pixels pillow(const std::string& path) {
    const std::string raw = path + ".pillow";
    const int status = run({"/usr/bin/python3", "-c",
                            "import sys\n"
                            "from PIL import Image\n"
                            "im = Image.open(sys.argv[1]).convert('RGB')\n"
                            "open(sys.argv[2], 'wb').write(b'%d %d\\n' % im.size + im.tobytes())\n",
                            path, raw});
    Pixels p;
    if (status != 0) return p;
    std::ifstream in(raw, std::ios::binary);
    in >> p.width >> p.height;
    // Takes the one newline after the sizes. Left in, it would count as the first sample: a 2x1
    // picture would give 7 bytes instead of 6 and be dropped by the size check below.
    in.get();
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(raw.c_str());
    if (p.rgb.size() != std::size_t(p.width) * p.height * 3) p = Pixels{};
    return p;
}

Pixels pixelsOf(const Magick::Image& image) {
    Pixels p;
    p.width = static_cast<unsigned>(image.columns());
    p.height = static_cast<unsigned>(image.rows());
    p.rgb.resize(std::size_t(p.width) * p.height * 3);
    Magick::Image copy = image;  // write() is not const, though it changes nothing
    copy.write(0, 0, p.width, p.height, "RGB", Magick::CharPixel, p.rgb.data());
    return p;
}

int largestDifference(const Pixels& a, const Pixels& b) {
    // Two empty results have equal sizes and give 0, so a caller that needs a picture checks its
    // width as well.
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 255;
    int most = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

Pixels thresholded(const Pixels& p) {
    Pixels out = p;
    for (std::size_t i = 0; i + 2 < out.rgb.size(); i += 3) {
        // The plain mean, rounded down: 255, 128, 0 gives 383 / 3 = 127 and turns black; 255, 129,
        // 0 gives 128 and turns white.
        const int level = (p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2]) / 3;
        const uint8_t v = level >= 128 ? 255 : 0;
        out.rgb[i] = out.rgb[i + 1] = out.rgb[i + 2] = v;
    }
    return out;
}

}  // namespace outside
