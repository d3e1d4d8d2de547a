#include "store/product_store.h"

#include <QFileInfo>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/message_text.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace store {
namespace {

// Stored lines are raw CP932 bytes, so any text written into them or compared with them is
// converted first.
QByteArray sjis(const QString& text) { return platform::to_cp932(text); }

QString unchanged_notice() { return QStringLiteral("商品情報は変更されていません"); }

// Nothing when the file cannot be read (a file over kMostProductFileBytes included) or no record
// has the key. The fields come back still escaped, and each public finder unescapes its own range.
std::optional<ProductRecord> find_record(const QString& path, const QString& key) {
    auto bytes = platform::read_file(path, kMostProductFileBytes);
    if (!bytes) return std::nullopt;
    auto line = find_product_line(platform::split_raw_lines(*bytes), key);
    if (!line) return std::nullopt;
    return ProductRecord::from_fields(split_product_line(platform::from_cp932(*line)));
}

// A tagged old field ("<e>" without an item name, "<m>" with a memo) keeps
// its text; every other one gains the item name the new layout stores.
QByteArray with_item_name(const QByteArray& field, const QByteArray& item_name) {
    // For example "りんご" with "品名:" becomes "品名:りんご", "<e>りんご" becomes "りんご", and "<m>メモ" keeps its
    // tag.
    if (field.startsWith("<e>")) return field.mid(3);
    if (field.startsWith("<m>")) return field;
    return item_name + field;
}

// 22 old fields give 22 new ones. Old 10 and 11 join into field 10, followed by two empty fields.
// Old 12 to 15 become field 13 as "12:13 14 15". Old 16 is followed by one empty field. The
// ruled-line flags end the line with no tab.
QByteArray rebuild_legacy_fields(const QList<QByteArray>& fields) {
    static const QByteArray name = sjis(QStringLiteral("品名:"));
    static const QByteArray generic = sjis(QStringLiteral("名称:"));
    static const QByteArray ingredients = sjis(QStringLiteral("原材料名:"));
    static const QByteArray contents = sjis(QStringLiteral("内容量:"));
    static const QByteArray storage = sjis(QStringLiteral("保存方法:"));
    static const QByteArray no_display = sjis(QStringLiteral("表示しない"));
    static const QByteArray small_label = sjis(QStringLiteral("小ラベル"));
    static const QByteArray small_format = sjis(QStringLiteral("28×38"));
    static const QByteArray large_format = sjis(QStringLiteral("65×45(タテ)"));
    QByteArray out;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const QByteArray& f = fields[k];
        switch (k) {
            case 1:
                out += with_item_name(f, name) + '\t';
                break;
            case 2:
                out += with_item_name(f, generic) + '\t';
                break;
            case 3:
                out += with_item_name(f, ingredients) + '\t';
                break;
            case 4:
                out += with_item_name(f, contents) + '\t';
                break;
            case 6:
                if (f.startsWith(no_display) || f.startsWith("<m>"))
                    out += f + '\t';
                else if (f.startsWith("<e>"))
                    out += f.mid(3) + '\t';
                else
                    out += f + ":\t";
                break;
            // The old layout kept the storage method in two fields and the
            // responsible party in four; they are joined into one field each.
            case 10:
                // No tab here, so old field 11 runs straight on after the storage method.
                out += with_item_name(f, storage);
                break;
            case 11:
                out += f + "\t\t\t";
                break;
            case 12:
                out += f + ':';
                break;
            case 13:
            case 14:
                out += f + ' ';
                break;
            case 16:
                out += f + "\t\t";
                break;
            case 21:
                // Only the exact text "小ラベル" gives the small format; any other value, empty
                // included, gives the large one.
                out += (f == small_label ? small_format : large_format) + '\t';
                break;
            default:
                out += f + '\t';
                break;
        }
    }
    out += "xxxxxxxxxxx";
    return out;
}

}  // namespace

// With records 0003 and 0010, number 5 gives header, 0003, new, 0010; number 10 replaces 0010 and
// sets overwrote; number 12 is appended. Only the first record with an equal number is replaced. A
// non-numeric key reads as 0, which no number from 1 to 9999 equals or precedes, so such lines are
// copied where they stand.
ProductMerge merge_product(const QList<QByteArray>& old_lines, int number, const QByteArray& new_line) {
    ProductMerge m;
    m.lines.reserve(old_lines.size() + 2);
    // A file without even a header line would otherwise make the new record
    // the header, which no list shows.
    m.lines << (old_lines.isEmpty() ? sjis(ProductFileHeader) : old_lines[0]);
    bool written = false;
    for (qsizetype i = 1; i < old_lines.size(); ++i) {
        if (!written) {
            const double old_number = line_key_number(old_lines[i]);
            if (number < old_number) {
                m.lines << new_line;
                written = true;
            } else if (number == old_number) {
                m.lines << new_line;
                written = true;
                m.overwrote = true;
                // Skips the old line, which the new one replaces.
                continue;
            }
        }
        m.lines << old_lines[i];
    }
    if (!written) m.lines << new_line;
    return m;
}

SaveResult save_product(const ProductFiles& files, const ProductRecord& record) {
    SaveResult result;
    // Outside 1 to 9999, anything reading as 0 included, the result stays NotSaved with no number
    // and the file is untouched.
    const int32_t number = platform::whole_number(record.registration_number);
    if (number <= 0 || number > 9999) return result;
    ProductRecord stored = record;
    // A box holding 12 is saved and later found as 0012.
    stored.registration_number = four_digits(number);
    result.number = stored.registration_number;
    const QByteArray new_line = sjis(product_record_line(stored));
    bool overwrote = false;
    result.error = rewrite_product_file(files, [&](const QList<QByteArray>& old_lines) {
        ProductMerge m = merge_product(old_lines, number, new_line);
        overwrote = m.overwrote;
        return m.lines;
    });
    // overwrote is trusted only when the rewrite returned Ok; otherwise the file kept its old
    // content.
    if (result.error != FileResult::Ok)
        result.kind = SaveResult::Failed;
    else
        result.kind = overwrote ? SaveResult::Overwritten : SaveResult::New;
    return result;
}

FileResult delete_product(const ProductFiles& files, const QString& key) {
    return rewrite_product_file(files, [&](const QList<QByteArray>& old_lines) {
        QList<QByteArray> kept;
        kept.reserve(old_lines.size());
        for (qsizetype i = 0; i < old_lines.size(); ++i)
            if (i == 0 || !line_has_key(old_lines[i], key)) kept << old_lines[i];
        return kept;
    });
}

std::optional<QByteArray> find_product_line(const QList<QByteArray>& raw_lines, const QString& key) {
    // Starting at 1 keeps the header out. When a number appears twice, the first line wins.
    for (qsizetype i = 1; i < raw_lines.size(); ++i)
        if (line_has_key(raw_lines[i], key)) return raw_lines[i];
    return std::nullopt;
}

std::optional<ProductRecord> find_product_for_editor(const QString& product_path, const QString& key) {
    auto record = find_record(product_path, key);
    // Field 21, the flags, stays as stored. Field 20 is unescaped although product_record_line
    // writes it unescaped.
    if (record)
        for (int i = 0; i <= ProductRecord::kLastFieldUnescapedForEditor; ++i)
            record->field(i) = kanma_unescape(record->field(i));
    return record;
}

std::optional<ProductRecord> find_product_for_issue(const QString& product_path, const QString& key) {
    auto record = find_record(product_path, key);
    if (record) {
        record->ruled_lines = platform::strip_control_chars(record->ruled_lines);
        for (int i = 0; i < ProductRecord::kFieldCount; ++i)
            record->field(i) = kanma_unescape(record->field(i));
    }
    return record;
}

ProductFileState ensure_product_file(const ProductFiles& files) {
    QFileInfo info(files.path);
    // A symbolic link counts as existing even when its target is missing, so it goes through the
    // read and is never replaced by a new header here.
    const bool exists = info.exists() || info.isSymLink();
    if (exists) {
        auto bytes = platform::read_file(files.path, kMostProductFileBytes);
        // An unreadable or oversized file is left alone and never overwritten with a bare header.
        if (!bytes) return ProductFileState::NotReadable;
        if (!bytes->isEmpty()) return ProductFileState::Ready;
    }
    // Reached for a missing or empty file, which becomes the header line alone.
    switch (write_product_file(files, {sjis(ProductFileHeader)})) {
        case FileResult::Ok:
            return ProductFileState::Created;
        case FileResult::DriveMissing:
            return ProductFileState::DriveMissing;
        case FileResult::NotReadable:
        case FileResult::NotWritten:
            break;
    }
    return ProductFileState::NotWritten;
}

ProductFileLayout product_file_layout(const QString& product_path) {
    auto bytes = platform::read_file(product_path, kMostProductFileBytes);
    if (!bytes) return ProductFileLayout::NotReadable;
    return bytes->startsWith("0000") ? ProductFileLayout::Legacy : ProductFileLayout::Current;
}

std::optional<QByteArray> upgrade_legacy_line(const QByteArray& old_line) {
    QList<QByteArray> fields;
    qsizetype start = 0;
    // Fields are the text before each tab; text after the last tab is not taken as a field.
    for (qsizetype tab = old_line.indexOf('\t'); tab >= 0; tab = old_line.indexOf('\t', start)) {
        fields << old_line.mid(start, tab - start);
        start = tab + 1;
    }
    // Which lines survive is decided on the line as it stands: an empty line
    // or a stray fragment gives too short a result and disappears.
    const QByteArray as_it_stands = rebuild_legacy_fields(fields);
    // An empty line has no fields and rebuilds to the 11 x's alone, so it is dropped. The count is
    // of decoded characters, not bytes.
    if (platform::from_cp932(as_it_stands).size() <= 14) return std::nullopt;
    // A line with a field too few or too many would shift every later field
    // (the switches into the ingredients), so it is made 22 fields first.
    if (fields.size() == 22) return as_it_stands;
    // Pads with empty fields or drops the extra ones, so each old field reaches its own case.
    fields.resize(22);
    return rebuild_legacy_fields(fields);
}

QList<QByteArray> upgrade_legacy_lines(const QList<QByteArray>& old_lines) {
    QList<QByteArray> out;
    out.reserve(old_lines.size());
    const QByteArray header = sjis(ProductFileHeader);
    for (const QByteArray& line : old_lines) {
        // Every line keyed 0000, wherever it stands, becomes the current header. Dropped lines can
        // leave fewer lines than the input.
        if (line_has_key(line, QStringLiteral("0000"))) {
            out << header;
        } else if (auto rebuilt = upgrade_legacy_line(line)) {
            out << *rebuilt;
        }
    }
    return out;
}

FileResult upgrade_legacy_product_file(const ProductFiles& files) {
    return rewrite_product_file(files, upgrade_legacy_lines);
}

QString legacy_upgrade_notice() {
    return QStringLiteral(
        "旧バージョン用の商品情報ファイルが検出されました。新バージョン用に更新して読み込みます。");
}

ProductFileOpening open_product_file(const ProductFiles& files) {
    ProductFileOpening opening;
    switch (ensure_product_file(files)) {
        case ProductFileState::Ready:
        case ProductFileState::Created:
            break;
        case ProductFileState::NotReadable:
            opening.error = FileResult::NotReadable;
            return opening;
        case ProductFileState::NotWritten:
            opening.error = FileResult::NotWritten;
            return opening;
        case ProductFileState::DriveMissing:
            opening.error = FileResult::DriveMissing;
            return opening;
    }
    // The file is read a second time here. If that read fails, the result is NotReadable with
    // legacy left false.
    switch (product_file_layout(files.path)) {
        case ProductFileLayout::Current:
            break;
        case ProductFileLayout::NotReadable:
            opening.error = FileResult::NotReadable;
            break;
        case ProductFileLayout::Legacy:
            opening.legacy = true;
            break;
    }
    return opening;
}

QString file_failure_message(FileResult result) {
    switch (result) {
        case FileResult::Ok:
            return {};
        case FileResult::NotReadable:
            return QStringLiteral("商品情報ファイル(商品情報.tsv)を読み込めませんでした");
        case FileResult::NotWritten:
            return QStringLiteral("商品情報ファイル(商品情報.tsv)に書き込めませんでした") + platform::CR +
                   unchanged_notice();
        case FileResult::DriveMissing:
            // Falls through to the no-drive text plus the unchanged notice.
            break;
    }
    return no_removable_drive_message() + platform::CR + unchanged_notice();
}

QString no_removable_drive_message() {
    return QStringLiteral("ＵＳＢメモリが見つかりません") + platform::CR +
           QStringLiteral("ＵＳＢメモリを差し込んでから、もう一度この画面を開いて下さい");
}

}  // namespace store
