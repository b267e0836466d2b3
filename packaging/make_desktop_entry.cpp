// Writes the desktop entry from its template, the MimeType line filled with
// the image types the converter reads, so a file manager offers the program
// for exactly those ("Open with"):
//   make_desktop_entry TEMPLATE OUTPUT
#include "converter/formats/reading_rows.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_desktop_entry TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "make_desktop_entry: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string types;
    for (const std::string& type : kalvine::readerMimeTypes()) types += type + ";";
    std::string entry = text.str();
    const std::string marker = "@MIME_TYPES@";
    const std::size_t at = entry.find(marker);
    if (at == std::string::npos) {
        std::cerr << "make_desktop_entry: " << argv[1] << " has no " << marker << "\n";
        return 1;
    }
    entry.replace(at, marker.size(), types);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << entry;
    if (!out) {
        std::cerr << "make_desktop_entry: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
