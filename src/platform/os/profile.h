// Private profile (INI) files: section and key names match without regard to
// case, every other line of the file is kept as it was, and a write replaces
// the file atomically so that a failed write leaves the old file whole.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// The full path a profile file name stands for: a name without '/' lies in
// $XDG_CONFIG_HOME, else ~/.config.
std::string profilePath(std::string_view fileName);

// The pure text operations, used by the file functions (and fuzzed).
std::optional<std::string> profileLookup(std::string_view fileText, std::string_view section, std::string_view key);
std::string profileUpdate(std::string_view fileText, std::string_view section, std::string_view key,
                          std::string_view value);

// The seam through which a profile is written: given the final path and the
// new contents, writes them atomically; false on failure. Tests replace it to
// simulate a full disk.
using ProfileWriter = std::function<bool(const std::string& path, const std::string& contents)>;
void setProfileWriter(ProfileWriter writer);  // empty: the real atomic writer
bool writeFileAtomically(const std::string& path, const std::string& contents);

// The original's calls on them. A file named without a directory lies in the
// per-user configuration directory ($XDG_CONFIG_HOME, else ~/.config).
int getPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue, char* buffer,
                            int size, std::string_view fileName);
bool writePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName);

}  // namespace win
