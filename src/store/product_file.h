#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/files.h"

namespace store {

inline const QString kProductFileName = QStringLiteral("商品情報.tsv");
inline const QString kProductTmpFileName = QStringLiteral("商品情報.tmp");

// No shop's product file comes near this size: the header and 9,999 products,
// every one of its 22 fields as long as the longest the window counts for (the
// ingredients' 370 full-width characters, 740 bytes). The product file and its
// backups are refused beyond it, unread, as files that cannot be read.
inline constexpr qint64 kLongestProductField = 740;
inline constexpr qint64 kMostProductFileBytes = (1 + 9999) * 22 * kLongestProductField;

// The root of the USB stick, ending in "/"; nothing when none is mounted.
std::optional<QString> removable_drive_root();

// The folder of the product file and its backups: "" (the working folder) for
// "ハードディスク" exactly, the USB stick's root for any other storage place.
// Nothing when that is the stick and none is mounted: the windows say so and
// never fall back to the working folder, which would hold another shop's data.
std::optional<QString> storage_folder(const QString& storage_place, const std::optional<QString>& drive_root);

QString product_path(const QString& folder);
QString product_tmp_path(const QString& folder);

// The two names a window computes when it loads and keeps while it is open,
// and the volume their folder was on then: every write checks that it still is.
struct ProductFiles {
    QString path;
    QString tmp_path;
    platform::FolderVolume volume;
    static ProductFiles in(const QString& folder) {
        return {product_path(folder), product_tmp_path(folder), platform::FolderVolume::of(folder)};
    }
};

// Line 1 of the product file; "1.08" is the format version and never equals a
// registration number.
extern const QString ProductFileHeader;

// One product: the 22 fields in file order.
struct ProductRecord {
    static constexpr int kFieldCount = 22;
    // Fields 0 to 19 (up to the second recycle caption) are typed text and
    // stored escaped; the label format and the ruled-line flags hold fixed values.
    static constexpr int kLastEscapedField = 19;
    // The registration window's loader unescapes one field more, the label
    // format, and leaves the flags as stored.
    static constexpr int kLastFieldUnescapedForEditor = 20;

    QString registration_number;
    QString product_name;
    QString generic_name;
    QString ingredients;
    QString net_contents;
    QString contents_unit;
    QString expiry_title;
    QString expiry_format;
    QString expiry_days;
    QString expiry_note;
    QString storage_method;
    QString spare1;
    QString spare2;
    QString responsible_party;
    QString spare3;
    QString remarks_price;
    QString barcode;
    QString recycle_mark;
    QString recycle_caption1;
    QString recycle_caption2;
    QString label_format;
    QString ruled_lines;

    QString& field(int index);
    const QString& field(int index) const;
    QStringList fields() const;
    // Missing fields read as empty, fields beyond the 22nd are ignored.
    static ProductRecord from_fields(const QStringList& fields);
};

// A comma inside an item would split it when the file is read item by item,
// so it is stored as "<kanma>"; control characters would break the line.
QString kanma_escape(const QString& text);
QString kanma_unescape(const QString& text);

// The fields of a record line: text before each tab, plus the text after the
// last tab when it is not empty (lines rebuilt by the upgrade lack that tab).
QStringList split_product_line(const QString& line);

// The stored line of a record: fields 0 to 19 escaped, 20 and 21 as they are,
// each followed by a tab. No CR LF.
QString product_record_line(const ProductRecord& record);

// The key of a line: its first four characters. Decodes only the few bytes it needs.
QString line_key(const QByteArray& raw_line);
bool line_has_key(const QByteArray& raw_line, const QString& key);
// The number the key reads as (0 when it is not a number).
double line_key_number(const QByteArray& raw_line);

// Entries "0012:name" of the product lists of the registration and issuing windows.
using ProductListEntry = QString;
// An unreadable or missing product file gives an empty list.
QList<ProductListEntry> fill_product_list(const QString& product_path);
QList<ProductListEntry> product_list_entries(const QList<QByteArray>& raw_lines);
// The largest number among the entries plus one, as its last four digits.
QString next_registration_number(const QStringList& entries);

// The four-digit form every number is stored and shown with.
QString four_digits(int number);

// A typed registration number as both windows show it: its value to the nearest
// whole number (halves to even), 9999 at most, without its sign in four digits;
// of a longer digit string (a value below -9999) the last four remain, however
// long it is. `zero_as` stands in for the value 0.
QString registration_number_text(const QString& text, int zero_as = 0);

enum class FileResult {
    Ok,
    NotReadable,   // the product file could not be read: nothing was written
    NotWritten,    // the new file could not be written: the old one is as it was
    DriveMissing,  // the stick the window found is gone: nothing was written
};

// Replaces the product file by new lines built from its old raw lines. Lines
// are raw CP932 bytes without their line ends; every line written ends in CR LF.
// The new content goes to the temporary file, is flushed and renamed over the
// old file, so a full or pulled stick leaves either the old or the new file.
FileResult rewrite_product_file(const ProductFiles& files,
                                const std::function<QList<QByteArray>(const QList<QByteArray>&)>& rebuild);
// The same for content that does not come from the old file (creation, restore);
// `mode` as for platform::replace_file_on.
FileResult write_product_file(const ProductFiles& files, const QList<QByteArray>& lines,
                              std::optional<mode_t> mode = std::nullopt);

QByteArray join_lines(const QList<QByteArray>& lines);

}  // namespace store
