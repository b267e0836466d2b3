// The settings file: VIVIRO.INI, section "KV", key "Path".
#pragma once

#include <string_view>

namespace shell {

// Reads the converter path into the command record ("KALVINE.EXE" when the
// file, the section or the key is missing).
void readConverterPath();
// Writes the path to the settings file; a failed write is not reported.
void writeConverterPath(std::string_view path);

}  // namespace shell
