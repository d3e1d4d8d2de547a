#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/services.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString folder_of(const QString& path) { return QFileInfo(path).absolutePath(); }

void sync_folder_of(const QString& path) {
    const UniqueFd fd(::open(native(folder_of(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

bool write_bytes(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

mode_t bits_of(const struct stat& st) { return st.st_mode & 07777; }

// What is at the name of the file a rewrite replaces: nothing, a regular file
// the user may write (with its permission bits), or something to refuse.
struct Target {
    bool refuse = false;
    std::optional<mode_t> mode;
};

Target target_of(const QString& path) {
    struct stat st;
    const QByteArray name = native(path);
    if (::lstat(name.constData(), &st) != 0) return {errno != ENOENT, std::nullopt};
    // Renaming over a link would leave its target with the old data while the
    // link itself turned into a copy; a read-only file is the user's choice.
    if (!S_ISREG(st.st_mode)) return {true, std::nullopt};
    const bool read_only =
        (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0;
    return {read_only, bits_of(st)};
}

// The folder a rewrite writes in, held open from before its temporary file is
// written: when the stick is pulled, its mount point reverts to a bare folder,
// and only this handle still reaches the temporary file left on the stick.
class WriteFolder {
  public:
    explicit WriteFolder(const QString& tmp_path)
        : fd_(::open(native(folder_of(tmp_path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          name_(native(QFileInfo(tmp_path).fileName())) {}

    // The temporary file is removed where it was written: by its name while
    // the folder is still the one written in, else through the handle.
    void discard_temporary(FileOps& ops, const QString& tmp_path, bool volume_there) const {
        if (volume_there)
            ops.remove(tmp_path);
        else if (fd_)
            ::unlinkat(fd_.get(), name_.constData(), 0);
    }

  private:
    UniqueFd fd_;
    QByteArray name_;
};

}  // namespace

std::optional<QByteArray> read_file(const QString& path, qint64 most_bytes) {
    return file_ops().read(path, most_bytes);
}

namespace {

// Opens path for reading only when it is a regular file. Looking first keeps
// a pipe from ever being opened (even without waiting, an open pipe would be
// a reader its writer sees); the check on the open file is the one that counts.
UniqueFd open_regular_file(const QByteArray& name, struct stat& st) {
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Without O_NONBLOCK, opening a pipe put there since would wait forever.
    UniqueFd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fd;
}

std::optional<QByteArray> read_regular_file(const QString& path, qint64 most_bytes) {
    struct stat st;
    const UniqueFd fd = open_regular_file(native(path), st);
    if (!fd || st.st_size > most_bytes) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A file that grows while it is read is held to its bound all the same.
        if (n < 0 || bytes.size() + n > most_bytes) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    return bytes;
}

}  // namespace

std::optional<QByteArray> FileOps::read(const QString& path, qint64 most_bytes) {
    return read_regular_file(path, most_bytes);
}

bool file_opens(const QString& path) {
    struct stat st;
    return bool(open_regular_file(native(path), st));
}

bool file_exists(const QString& path) {
    QFileInfo info(path);
    return info.exists() && info.isFile();
}

std::optional<mode_t> permission_bits(const QString& path) {
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return bits_of(st);
}

bool FileOps::write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) {
    const int fd = create_new(path, mode);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    ok = ok && sync(fd);
    ok = close(fd) && ok;
    return ok;
}

int FileOps::create_new(const QString& path, std::optional<mode_t> mode) {
    // Created with no more bits than it is to have, and given them exactly
    // (past the umask) before anything is written. A file of its own is
    // left to the umask, as every other program's: in a folder a shop's
    // accounts share as a group, 0644 would keep the others from saving.
    const mode_t bits = mode ? *mode & 0777 : 0666;
    UniqueFd fd(::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits));
    if (!fd || !mode || ::fchmod(fd.get(), *mode) == 0) return fd.release();
    fd.reset();
    ::unlink(native(path).constData());
    return -1;
}

bool FileOps::write_all(int fd, const QByteArray& bytes) { return write_bytes(fd, bytes); }

bool FileOps::sync(int fd) { return ::fsync(fd) == 0; }

bool FileOps::close(int fd) { return UniqueFd(fd).close(); }

bool FileOps::rename_over(const QString& from, const QString& to) {
    if (::rename(native(from).constData(), native(to).constData()) != 0) return false;
    sync_folder_of(to);
    return true;
}

bool FileOps::remove(const QString& path) { return ::unlink(native(path).constData()) == 0; }

std::optional<uint64_t> FileOps::folder_device(const QString& folder) {
    struct stat st;
    const QByteArray name = native(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_dev);
}

FileOps& FileOps::real() {
    static FileOps system;
    return system;
}

FileOps& file_ops() { return service<FileOps>(); }

FolderVolume FolderVolume::of(const QString& folder) {
    FolderVolume v;
    v.folder_ = folder;
    v.device_ = file_ops().folder_device(folder);
    v.checked_ = true;
    return v;
}

bool FolderVolume::unchanged() const {
    if (!checked_) return true;
    const auto now = file_ops().folder_device(folder_);
    return device_ && now && *now == *device_;
}

bool keep_stale_temp_aside(const QString& tmp_path) {
    struct stat st;
    if (::lstat(native(tmp_path).constData(), &st) != 0) return errno == ENOENT;
    FileOps& ops = file_ops();
    // Only the newest cut-off rewrite is worth keeping; numbering every one
    // would fill the stick with copies nobody looks at.
    if (!ops.rename_over(tmp_path, tmp_path + QStringLiteral(".1"))) return false;
    const QFileInfo tmp(tmp_path);
    const QString prefix = tmp.fileName() + u'.';
    QDir dir(tmp.absolutePath());
    const QStringList names =
        dir.entryList({prefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString number = name.mid(prefix.size());
        if (number == QStringLiteral("1") || number.isEmpty() ||
            !std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        ops.remove(dir.filePath(name));
    }
    return true;
}

WriteResult replace_file_on(const FolderVolume& volume, const QString& path, const QString& tmp_path,
                            const QByteArray& bytes, std::optional<mode_t> mode) {
    FileOps& ops = file_ops();
    if (!volume.unchanged()) return WriteResult::VolumeMissing;
    const Target target = target_of(path);
    if (target.refuse || !keep_stale_temp_aside(tmp_path)) return WriteResult::Failed;
    const WriteFolder folder(tmp_path);
    // A step that fails because the stick went is reported as the stick gone.
    auto give_up = [&] {
        const bool there = volume.unchanged();
        folder.discard_temporary(ops, tmp_path, there);
        return there ? WriteResult::Failed : WriteResult::VolumeMissing;
    };
    if (!ops.write_new(tmp_path, bytes, mode ? mode : target.mode)) return give_up();
    if (!volume.unchanged()) {
        folder.discard_temporary(ops, tmp_path, false);
        return WriteResult::VolumeMissing;
    }
    if (!ops.rename_over(tmp_path, path)) return give_up();
    return WriteResult::Written;
}

bool replace_file(const QString& path, const QString& tmp_path, const QByteArray& bytes) {
    return replace_file_on(FolderVolume(), path, tmp_path, bytes) == WriteResult::Written;
}

bool write_file(const QString& path, const QByteArray& bytes) {
    return file_ops().write_new(path, bytes, std::nullopt);
}

}  // namespace platform
