#pragma once

#include <QString>
#include <optional>

namespace platform {

// Where the USB stick is mounted. Asked afresh each time a window loads,
// because the stick may have been pulled or swapped since the last window.
class RemovableDriveFinder {
  public:
    virtual ~RemovableDriveFinder() = default;
    // The root folder of the first mounted removable volume, ending in "/";
    // nothing when no removable volume is mounted.
    virtual std::optional<QString> first_root() const;
    // The system's mounted volumes (a test answers with a folder of its own,
    // or with none: platform/services.h).
    static RemovableDriveFinder& real();
};

std::optional<QString> removable_drive_root();

// The real finder's test on one mounted volume, given the kernel's block
// device name ("sdb1") and the mount point.
bool is_removable_volume(const QString& block_device_name, const QString& mount_point);

}  // namespace platform
