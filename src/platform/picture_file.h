#pragma once

#include <QImage>
#include <QString>

namespace platform {

// A picture file, read as every file is (a pipe, a device or a folder at the
// name is never opened, let alone waited on; a file above kMostPictureBytes,
// platform/files.h, is refused unread): a null image when it is missing,
// refused or no picture.
QImage read_picture(const QString& path);

}  // namespace platform
