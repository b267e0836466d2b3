// Small stand-in converters (shell scripts with their #! line) written by the
// tests of program runs, each with what its console must show.
#pragma once

#include "support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace test {

struct StandIn {
    const char* name;
    const char* body;      // the script after its #! line; "" for the cases that are no script
    const char* output;    // what the console shows between the command line and the closing line
    const char* closing;   // its closing line
    bool stopped = false;  // ends only when stopped with Stop (it prints "started" first)
};

// Runs that end by themselves.
inline const StandIn kEndingStandIns[] = {
    {"prints", "echo \"converting $1\"\necho done\n", "converting IN.GIF\ndone\n", "finished (exit status 0)"},
    {"fails", "echo \"$1: no such file\" >&2\nexit 3\n", "IN.GIF: no such file\n", "finished (exit status 3)"},
    // A signal from elsewhere, and a fault of the program's own.
    {"killed", "echo falling\nkill -KILL $$\n", "falling\n", "ended by a signal from outside (SIGKILL, killed)"},
    {"crashes", "echo crashing\nkill -SEGV $$\n", "crashing\n", "crashed (SIGSEGV, segmentation fault)"},
    // Bytes that are no UTF-8 (a Latin-1 e-acute, 0xFF, 0xFE, a sequence cut
    // off at the end) among valid ones.
    {"latin1", "printf 'caf\\351 \\377\\376 na\\303\\257ve \\342\\202'\n",
     "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD na\xC3\xAFve \xEF\xBF\xBD", "finished (exit status 0)"},
    // Control characters, a NUL among them, shown as escapes; a carriage
    // return ends a line, CR LF too.
    {"controls", "printf 'before\\0after\\n'\nprintf 'a\\033[1mb\\r\\nc\\rd\\177\\302\\205\\n'\n",
     "before\\x00after\na\\x1b[1mb\nc\nd\\x7f\\u0085\n", "finished (exit status 0)"},
};

// Runs that go on until Stop.
inline const StandIn kStoppedStandIns[] = {
    {"endless", "echo started\nwhile :; do sleep 1; done\n", "started\n", "stopped with Stop (SIGTERM, terminated)",
     true},
    // It ignores SIGTERM (and so does its sleep): SIGKILL follows.
    {"stubborn", "trap '' TERM\necho started\nwhile :; do sleep 1; done\n", "started\n",
     "stopped with Stop (SIGKILL, killed)", true},
};

// Floods the console with 100 MB of output, then says goodbye.
inline constexpr const char* kFloodBody =
    "yes 'a line of flood output, 0123456789 0123456789 0123456789' | head -c 100000000\necho the last line\n";
inline constexpr std::size_t kFloodBytes = 100000000;

// A temporary directory for stand-ins, gone with the object.
class StandInDir {
public:
    StandInDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "viviro-standin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a directory for stand-ins";
        path_ = pattern;
    }
    ~StandInDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StandInDir(const StandInDir&) = delete;
    StandInDir& operator=(const StandInDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a script with its #! line; returns its path.
    std::string script(const std::string& name, const std::string& body, mode_t mode = 0755) const {
        const std::filesystem::path p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        writeFile(p, "#!/bin/sh\n" + body);
        ::chmod(p.c_str(), mode);
        return p.string();
    }

private:
    std::filesystem::path path_;
};

// Paths that cannot be started, with what their console says after the
// command line: the path and why, and where the path is set.
struct Unstartable {
    const char* what;
    std::string path;
    std::string closing;
};

inline constexpr const char* kWhereThePathIsSet = "The converter's path is set in Configure > Kalvine Path.";

inline std::vector<Unstartable> unstartables(const StandInDir& dir) {
    std::filesystem::create_directories(dir.path() / "a directory");
    const std::string missing = (dir.path() / "missing" / "kv").string();
    const std::string directory = (dir.path() / "a directory").string();
    const std::string notExecutable = dir.script("not-executable", "echo ran\n", 0644);
    const auto told = [](const std::string& path, const char* why) {
        return "could not be started: " + path + ": " + why + "\n" + kWhereThePathIsSet;
    };
    return {
        {"a path to nothing", missing, told(missing, "no such file")},
        {"a directory", directory, told(directory, "a directory")},
        {"no execute permission", notExecutable, told(notExecutable, "not executable")},
    };
}

}  // namespace test
