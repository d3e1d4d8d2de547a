#include "platform/picture_file.h"

#include "platform/files.h"

namespace platform {

QImage read_picture(const QString& path) {
    // The plain steps, not file_ops(): a test's failing double stands in for
    // the rewrites, never for the pictures a label draws.
    const std::optional<QByteArray> bytes = FileOps().read(path, kMostPictureBytes);
    return bytes ? QImage::fromData(*bytes) : QImage();
}

}  // namespace platform
