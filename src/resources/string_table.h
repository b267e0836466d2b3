// The string table's texts by id, for what reads them without the window
// system: the converter's catalogue, the tests.
#pragma once

namespace res {

// The text of `id`, ids 1 to 311; null for an id that has no text.
const char* stringTableText(int id);

}  // namespace res
