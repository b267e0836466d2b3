// Image files read with Qt's image readers (and the format plugins installed
// beside Qt), for a picture of a converter's result. The file is opened
// without following a link and without waiting on a device or pipe, its
// size is checked before a byte is decoded, and its header before its pixels.
// A picture is decoded on a thread of its own, one at a time, so that a
// large or slow file holds up neither the windows nor the memory of more
// than one decode.
#include "platform/qt/qt_driver.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a picture is shown over where the image is transparent.
constexpr QRgb kPictureGround = 0xFFFFFFFF;

win::Bitmap bitmapOf(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(kPictureGround);
    if (image.hasAlphaChannel()) {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    } else {
        flat = image.convertToFormat(QImage::Format_RGB32);
    }
    win::Bitmap b;
    b.width = static_cast<int16_t>(flat.width());
    b.height = static_cast<int16_t>(flat.height());
    b.pixels.reserve(static_cast<size_t>(flat.width()) * static_cast<size_t>(flat.height()));
    for (int y = 0; y < flat.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
        for (int x = 0; x < flat.width(); ++x) b.pixels.push_back(line[x] & 0xFFFFFFu);
    }
    return b;
}

// Reads on any thread: nothing here touches a widget or the layer.
win::ImageFile readImageFile(const std::string& path, bool picture) {
    win::ImageFile f;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        f.problem = errno == ELOOP ? "it is a link" : "it cannot be opened";
        return f;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        f.problem = "it is no regular file";
        return f;
    }
    if (static_cast<uint64_t>(st.st_size) > win::kImageFileBytesLimit) {
        ::close(fd);
        f.problem = "it is larger than " + std::to_string(win::kImageFileBytesLimit >> 20) + " MiB";
        return f;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        f.problem = "it cannot be opened";
        return f;
    }
    // The name's extension is tried first, as a file opened by name would be:
    // some readers (ICO's) claim files of formats without a signature (Targa).
    QImageReader reader(&file, QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1());
    if (!reader.canRead()) {
        f.problem = "its format is not read here";
        return f;
    }
    const QSize size = reader.size();
    if (size.isValid()) {
        f.width = size.width();
        f.height = size.height();
        if (static_cast<uint64_t>(f.width) * static_cast<uint64_t>(f.height) > win::kImagePixelsLimit) {
            f.problem = "it is too large to be shown";
            return f;
        }
    }
    if (!picture) {
        f.read = size.isValid();
        if (!f.read) f.problem = "its header does not tell its size";
        return f;
    }
    const QSize side(win::kPictureSide, win::kPictureSide);
    if (size.isValid() && (size.width() > side.width() || size.height() > side.height()) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size.scaled(side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        f.problem = "it cannot be read";
        return f;
    }
    if (!size.isValid()) {
        f.width = image.width();
        f.height = image.height();
    }
    if (image.width() > side.width() || image.height() > side.height())
        image = image.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    f.picture = bitmapOf(image);
    f.read = true;
    return f;
}

}  // namespace

void QtDriver::setImageLimits() {
    // Set once, before any thread reads: the limit is the readers' global.
    QImageReader::setAllocationLimit(static_cast<int>((win::kImagePixelsLimit * 4) >> 20));
    pictureThreads_.setMaxThreadCount(1);
}

win::ImageFile QtDriver::readImageFile(const std::string& path, bool picture) { return ::readImageFile(path, picture); }

void QtDriver::readPicture(int request, const std::string& path) {
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    picturesWanted_[request] = wanted;
    pictureThreads_.start([this, request, path, wanted] {
        // A console closed while its read waited for the thread is not read for.
        if (!wanted->load()) return;
        win::ImageFile read = ::readImageFile(path, true);
        // Handed back on the driver's thread; dropped with the driver if it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, request, read = std::move(read)]() mutable {
                if (picturesWanted_.erase(request) != 0) win::pictureRead(request, std::move(read));
            },
            Qt::QueuedConnection);
    });
}

void QtDriver::cancelPicture(int request) {
    auto it = picturesWanted_.find(request);
    if (it == picturesWanted_.end()) return;
    it->second->store(false);
    picturesWanted_.erase(it);
}
