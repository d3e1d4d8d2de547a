#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// The whole file, or nothing when it does not exist, cannot be read, is no
// regular file (a pipe or a device in its place is refused, never waited on)
// or holds more than most_bytes (refused before a byte is read: a file far
// beyond any real one would take minutes and gigabytes to read).
std::optional<QByteArray> read_file(const QString& path, qint64 most_bytes);
bool file_exists(const QString& path);
// The permission bits of the regular file at path; nothing when there is none.
std::optional<mode_t> permission_bits(const QString& path);

// A label picture is a BMP of the shop's own; at 24 bits a picture of 4,000
// by 5,000 dots, ten times what a 65 mm label takes at 600 dpi, is 60 MB.
inline constexpr qint64 kMostPictureBytes = 64LL * 1024 * 1024;

// Whether a regular file at path opens for reading; nothing else is opened.
bool file_opens(const QString& path);

// The steps of a safe rewrite, one virtual call each, so a test can make any
// step fail the way a full or pulled USB stick would.
class FileOps {
  public:
    virtual ~FileOps() = default;
    // The whole file; nothing when it cannot be opened or read, is no regular
    // file or holds more than most_bytes.
    virtual std::optional<QByteArray> read(const QString& path, qint64 most_bytes);
    // Writes and flushes the bytes to disk as a new file at path. Fails when
    // anything is there already, a link included, so a name planted by
    // someone else never redirects the write. The file has its permission bits
    // from the moment it exists: `mode` exactly (a rewrite's temporary file
    // takes the old file's, so the new content is never open to more users
    // than the old), or for a file of its own 0666 less the umask.
    virtual bool write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode);
    // The steps of write_new, one call each, so a test can look at a new file
    // the moment it exists or make a write, flush or close fail.
    virtual int create_new(const QString& path, std::optional<mode_t> mode);  // -1 when it cannot
    virtual bool write_all(int fd, const QByteArray& bytes);
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool rename_over(const QString& from, const QString& to);
    virtual bool remove(const QString& path);
    // The device the folder ("" is the working folder) lies on; nothing when it is gone.
    virtual std::optional<uint64_t> folder_device(const QString& folder);

    // The system's own steps (a test puts a failing double in their place:
    // platform/services.h).
    static FileOps& real();
};

FileOps& file_ops();

// The volume a window's storage folder was on when the window found it. When
// a stick is pulled, its mount point folder can stay behind on the system
// disk: a write there would look like success and land on the wrong disk.
class FolderVolume {
  public:
    FolderVolume() = default;  // checks nothing
    static FolderVolume of(const QString& folder);
    // False once the folder is on another device than when it was found, or gone.
    bool unchanged() const;

  private:
    QString folder_;
    std::optional<uint64_t> device_;
    bool checked_ = false;
};

enum class WriteResult {
    Written,
    Failed,        // nothing replaced: the old file is as it was
    VolumeMissing  // the folder's volume is gone (the stick was pulled): nothing written
};

// Writes the bytes to tmp_path, flushes them to disk and renames the temporary
// file over path. A temporary file still there from a cut-off rewrite is kept
// aside first. The new file keeps the old one's permission bits, or has `mode`
// when one is given (a copy is no more open than the file it copies); a
// read-only file, a link or anything but a regular file at path is refused. On
// any failure the old file at path is left as it was and the temporary file removed.
WriteResult replace_file_on(const FolderVolume& volume, const QString& path, const QString& tmp_path,
                            const QByteArray& bytes, std::optional<mode_t> mode = std::nullopt);
bool replace_file(const QString& path, const QString& tmp_path, const QByteArray& bytes);

// A temporary file that is still there holds the new content of a rewrite
// that was cut off before its rename: it becomes tmp_path + ".1" (replacing an
// older one) instead of being overwritten, and older numbered ones go. False
// when it cannot be moved.
bool keep_stale_temp_aside(const QString& tmp_path);

// Writes a file that did not exist before, checked; fails when anything is at path.
bool write_file(const QString& path, const QByteArray& bytes);

}  // namespace platform
