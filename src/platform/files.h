#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> read_file(const QString& path);
bool file_exists(const QString& path);

// The steps of a safe rewrite, one virtual call each, so a test can make any
// step fail the way a full or pulled USB stick would.
class FileOps {
  public:
    virtual ~FileOps() = default;
    // The whole file; nothing when it cannot be opened or read.
    virtual std::optional<QByteArray> read(const QString& path);
    // Writes and flushes the bytes to disk as a new file at path (replacing one there).
    virtual bool write_new(const QString& path, const QByteArray& bytes);
    virtual bool rename_over(const QString& from, const QString& to);
    virtual bool remove(const QString& path);
};

FileOps& file_ops();
// Tests put a failing double here; nullptr restores the real one.
void set_file_ops(FileOps* ops);

// Writes the bytes to tmp_path, flushes them to disk and renames the temporary
// file over path. On any failure the old file at path is left as it was, the
// temporary file is removed and false is returned.
bool replace_file(const QString& path, const QString& tmp_path, const QByteArray& bytes);

// Writes a file that did not exist before (or overwrites one) directly, checked.
bool write_file(const QString& path, const QByteArray& bytes);

}  // namespace platform
