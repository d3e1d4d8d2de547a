#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

FileOps real_ops;
FileOps* current_ops = nullptr;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

void sync_folder_of(const QString& path) {
    QByteArray dir = native(QFileInfo(path).absolutePath());
    int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::optional<QByteArray> read_file(const QString& path) { return file_ops().read(path); }

std::optional<QByteArray> FileOps::read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool file_exists(const QString& path) {
    QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool FileOps::write_new(const QString& path, const QByteArray& bytes) {
    int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        p += n;
        left -= n;
    }
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool FileOps::rename_over(const QString& from, const QString& to) {
    if (::rename(native(from).constData(), native(to).constData()) != 0) return false;
    sync_folder_of(to);
    return true;
}

bool FileOps::remove(const QString& path) { return ::unlink(native(path).constData()) == 0; }

FileOps& file_ops() { return current_ops ? *current_ops : real_ops; }

void set_file_ops(FileOps* ops) { current_ops = ops; }

bool replace_file(const QString& path, const QString& tmp_path, const QByteArray& bytes) {
    FileOps& ops = file_ops();
    if (!ops.write_new(tmp_path, bytes)) {
        ops.remove(tmp_path);
        return false;
    }
    if (!ops.rename_over(tmp_path, path)) {
        ops.remove(tmp_path);
        return false;
    }
    return true;
}

bool write_file(const QString& path, const QByteArray& bytes) { return file_ops().write_new(path, bytes); }

}  // namespace platform
