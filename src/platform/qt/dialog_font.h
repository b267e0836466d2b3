// The font of the program's windows.
#pragma once

#include <QApplication>
#include <QFont>

namespace qtdrv {

// The dialogs ask for an 8-point font; the desktop's own family at that size
// has the original's proportions (13 pixels high at 96 dots per inch), so the
// templates' texts fit their controls. It scales with the screen's DPI.
inline QFont dialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

}  // namespace qtdrv
