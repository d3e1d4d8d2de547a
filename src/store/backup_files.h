#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "store/product_file.h"

namespace store {

// One backup as the list shows it: the name without ".bak", and the real file
// name, whose ".bak" may be in capitals (Linux names are case-sensitive).
struct BackupEntry {
    QString name;
    QString file_name;
    bool operator==(const BackupEntry&) const = default;
};

// The name proposed when the backup window opens.
QString backup_default_name(const QDateTime& moment);

// Characters a file name cannot hold become their full-width forms, so a
// backup always lands in the storage folder under a name the list can show.
QString to_safe_file_name(const QString& text);

// The files of the folder ("" is the working folder) whose names end in
// ".bak" in any letter case, hidden ones included, sorted by name.
QList<BackupEntry> list_backup_files(const QString& folder);

enum class BackupResult {
    Done,
    ProductMissing,  // the product file could not be read: nothing written
    NotWritten,      // the backup could not be written: an older one of that name is kept
    DriveMissing,    // the stick the window found is gone: nothing written
};
// Copies the product file line by line into folder + name + ".bak"; folder is
// the one files lie in.
BackupResult write_backup(const QString& folder, const ProductFiles& files, const QString& safe_name);

bool remove_backup(const QString& folder, const BackupEntry& entry);

enum class RestoreResult {
    Done,
    NotReadable,     // the backup could not be read
    NotProductFile,  // its first line is no product file header, current or old
    NotWritten,      // the product file could not be replaced
    DriveMissing,    // the stick the window found is gone: nothing replaced
};
// Reads and checks the backup first; the product file is only ever replaced
// whole, through its temporary file, so a failure leaves it as it was.
RestoreResult restore_from_backup(const QString& folder, const ProductFiles& files, const BackupEntry& entry);

}  // namespace store
