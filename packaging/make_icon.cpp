// Renders icon 400 as PNG files for the desktop's icon theme:
//   make_icon OUTPUT.png SIZE
#include "resources/resources.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <iostream>

// Expands the icon's palette indices into a true-colour image, scales it to a square and saves it;
// exits with 2 on wrong usage, 1 on a missing icon or failed write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_icon OUTPUT.png SIZE\n";
        return 2;
    }
    const win::IconResource* icon = nullptr;
    for (const win::IconResource* i : res::icons())
        if (i->id == 400) icon = i;
    if (icon == nullptr) {
        std::cerr << "make_icon: icon 400 is missing\n";
        return 1;
    }
    QImage image(icon->width, icon->height, QImage::Format_RGB32);
    // Indices run row by row from the top: in a 32-wide icon, x=3, y=2 reads index 67. The OR
    // fills the top byte, which Format_RGB32 expects to be 0xFF.
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x)
            image.setPixel(x, y, 0xFF000000u | icon->palette[icon->indices[y * icon->width + x]]);
    const int size = std::atoi(argv[2]);
    // Whole multiples keep the pixel picture sharp.
    QImage out = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Naming the format gives PNG whatever extension the output path has.
    if (!out.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::cerr << "make_icon: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
