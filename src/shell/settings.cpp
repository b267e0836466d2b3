#include "shell/settings.h"

#include "model/composer.h"
#include "platform/win_api.h"

namespace shell {

namespace {
constexpr const char* kFile = "VIVIRO.INI";
constexpr const char* kSection = "KV";
constexpr const char* kKey = "Path";
}  // namespace

void readConverterPath() {
    char buffer[260];
    win::getPrivateProfileString(kSection, kKey, "KALVINE.EXE", buffer, sizeof buffer, kFile);
    model::commandRecord.converterPath.set(buffer);
}

void writeConverterPath(std::string_view path) { win::writePrivateProfileString(kSection, kKey, path, kFile); }

}  // namespace shell
