// A configuration directory of the test's own for the settings-file tests,
// and the real writer back at the end.
#pragma once

#include "platform/os/profile.h"
#include "platform/win_api.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace profile_sandbox {

namespace fs = std::filesystem;

using test::readFile;
using test::writeFile;

class ProfileSandbox : public ::testing::Test {
protected:
    // The directory is only named here, not made, so a test can also start without one.
    void SetUp() override {
        // mkdtemp writes the name it chose into this array, so it must be writable.
        char tmpl[] = "/tmp/kv-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        config = root / "config";
        // Copied into a string, because the pointer from getenv may no longer hold once setenv has
        // run.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg = old;
        useConfigDirectory(config);
    }
    // Puts back the writer and the environment, which belong to the whole process and would
    // otherwise reach later tests.
    void TearDown() override {
        win::setProfileWriter({});
        if (oldXdg)
            ::setenv("XDG_CONFIG_HOME", oldXdg->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        // A test may have taken permissions away, and a directory without them could not be
        // emptied. Links are skipped below, since changing their mode would change the target's.
        // Errors go to `ec` so that cleaning up never throws.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            if (!fs::is_symlink(e.symlink_status(ec)))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    void useConfigDirectory(const fs::path& dir) { ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1); }

    // The value as the program reads it at start-up (260-byte buffer).
    static std::string read(std::string_view key = "Path", std::string_view def = "KALVINE.EXE") {
        char buf[260];
        int n = win::getPrivateProfileString("KV", key, def, buf, sizeof buf, "VIVIRO.INI");
        return std::string(buf, static_cast<std::size_t>(n));
    }
    static bool write(std::string_view value, std::string_view key = "Path") {
        return win::writePrivateProfileString("KV", key, value, "VIVIRO.INI");
    }

    fs::path ini() const { return config / "VIVIRO.INI"; }
    // A directory that cannot be opened gives an empty list; sorting makes the result independent
    // of the order the system lists names in.
    static std::vector<std::string> entries(const fs::path& dir) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root, config;
    std::optional<std::string> oldXdg;
};

}  // namespace profile_sandbox
