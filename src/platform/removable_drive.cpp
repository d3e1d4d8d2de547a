#include "platform/removable_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/services.h"

namespace platform {
namespace {

bool sys_flag_set(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.readAll().trimmed() == "1";
}

}  // namespace

bool is_removable_volume(const QString& block_device_name, const QString& mount_point) {
    // Desktop automounters put sticks here; some USB drives also report
    // themselves as fixed disks, so the mount place counts on its own.
    if (mount_point.startsWith(QStringLiteral("/media/")) ||
        mount_point.startsWith(QStringLiteral("/run/media/")))
        return true;
    if (block_device_name.isEmpty()) return false;
    // A partition ("sdb1") carries no flag of its own: its disk ("sdb") does.
    QString node = QFileInfo(QStringLiteral("/sys/class/block/") + block_device_name).canonicalFilePath();
    if (node.isEmpty()) return false;
    return sys_flag_set(node + QStringLiteral("/removable")) ||
           sys_flag_set(QFileInfo(node).path() + QStringLiteral("/removable"));
}

std::optional<QString> RemovableDriveFinder::first_root() const {
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isRoot()) continue;
        QString device = QString::fromLocal8Bit(volume.device());
        QString block;
        if (device.startsWith(QStringLiteral("/dev/")))
            block = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
        QString root = volume.rootPath();
        if (!is_removable_volume(block, root)) continue;
        if (!root.endsWith(u'/')) root += u'/';
        return root;
    }
    return std::nullopt;
}

RemovableDriveFinder& RemovableDriveFinder::real() {
    static RemovableDriveFinder system;
    return system;
}

std::optional<QString> removable_drive_root() { return service<RemovableDriveFinder>().first_root(); }

}  // namespace platform
