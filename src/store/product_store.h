#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "store/product_file.h"

namespace store {

struct SaveResult {
    enum Kind {
        NotSaved,     // the number reads as 0 (or is no number 1 to 9999): nothing done, nothing shown
        New,          // inserted in number order or appended
        Overwritten,  // replaced the record of the same number in place
        Failed,       // the file was left as it was; error says why
    } kind = NotSaved;
    FileResult error = FileResult::Ok;
    QString number;  // the four-digit number the record was saved under
};

// Writes the record into the product file in number order: before the first
// record with a greater number, over the first record of the same number, or
// at the end. Field 0 is stored as the four-digit form of the number that
// registration_number reads as, whatever the box held.
SaveResult save_product(const ProductFiles& files, const ProductRecord& record);
// The rewrite save_product makes, on the raw lines of a file.
struct ProductMerge {
    QList<QByteArray> lines;
    bool overwrote = false;
};
ProductMerge merge_product(const QList<QByteArray>& old_lines, int number, const QByteArray& new_line);

// Removes every record line whose key is the number; the header always stays.
FileResult delete_product(const ProductFiles& files, const QString& key);

// The first record line with that key, split, with fields 0 to 20 unescaped
// (as the registration window loads it).
std::optional<ProductRecord> find_product_for_editor(const QString& product_path, const QString& key);
// The issuing window's form: control characters removed from the last field,
// fields 0 to 21 unescaped.
std::optional<ProductRecord> find_product_for_issue(const QString& product_path, const QString& key);
std::optional<QByteArray> find_product_line(const QList<QByteArray>& raw_lines, const QString& key);

// What opening the product file found, as the registration window's load needs it.
enum class ProductFileState {
    Ready,         // it exists with content
    Created,       // it did not exist (or was empty): now it holds the header
    NotReadable,   // it exists but cannot be read: left alone, never truncated
    NotWritten,    // it was missing or empty and could not be written
    DriveMissing,  // the stick the window found is gone
};
ProductFileState ensure_product_file(const ProductFiles& files);

// The first line of the older layout begins "0000". A file that cannot be
// read is neither: opening it on a guess would let a later upgrade mangle
// records saved meanwhile.
enum class ProductFileLayout { Current, Legacy, NotReadable };
ProductFileLayout product_file_layout(const QString& product_path);
// The old lines rebuilt into the current layout (the exact field table of the
// older program's upgrade); lines too short to be a product are dropped.
QList<QByteArray> upgrade_legacy_lines(const QList<QByteArray>& old_lines);
std::optional<QByteArray> upgrade_legacy_line(const QByteArray& old_line);
// Rewrites an old file in the current layout.
FileResult upgrade_legacy_product_file(const ProductFiles& files);
// What the user is told before that rewrite.
QString legacy_upgrade_notice();

// What the registration window's load found; the window tells the user.
struct ProductFileOpening {
    FileResult error = FileResult::Ok;  // not Ok: the window cannot work with the file
    bool legacy = false;                // the older layout: upgrade it before use
};
// The registration window's load: creates a missing file and reads its layout.
ProductFileOpening open_product_file(const ProductFiles& files);

// Message texts of the store's failures, for every window that meets them.
QString file_failure_message(FileResult result);
// The storage place is the USB stick and none is mounted.
QString no_removable_drive_message();

}  // namespace store
