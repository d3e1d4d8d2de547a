/*
 * Handles the product file as lines of raw CP932 bytes. After a header line, each line is a
 * tab-separated record of the fields of ProductRecord, and its first four characters serve as its
 * key. Keys and list texts are read from the raw bytes, decoding only what they need. A record
 * line is built by kanma-escaping the leading text fields and ending every field with a tab.
 * Rewrites go through rewrite_product_file: it checks the volume, reads the file, lets the caller
 * rebuild the line list, and write_product_file joins the lines with CRLF and replaces the file
 * through its temporary file.
 */
#include "store/product_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/numbers.h"
#include "platform/removable_drive.h"
#include "settings/user_settings.h"

namespace store {
namespace {

const QString kKanma = QStringLiteral("<kanma>");

bool ascii_prefix(const QByteArray& raw, qsizetype n) {
    // Only the first n bytes are checked, or all of a shorter array; an empty array counts as
    // ASCII.
    const qsizetype m = std::min(n, raw.size());
    for (qsizetype i = 0; i < m; ++i)
        if (static_cast<unsigned char>(raw[i]) >= 0x80) return false;
    return true;
}

bool is_ascii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

std::optional<QString> removable_drive_root() { return platform::removable_drive_root(); }

std::optional<QString> storage_folder(const QString& storage_place,
                                      const std::optional<QString>& drive_root) {
    // The hard disk means an empty folder, so paths are relative to the working folder; any other
    // place yields the drive root, which may be nullopt.
    if (storage_place == settings::kStorageDisk) return QString();
    return drive_root;
}

QString product_path(const QString& folder) { return folder + kProductFileName; }
QString product_tmp_path(const QString& folder) { return folder + kProductTmpFileName; }

// One tab-joined line: the version text "1.08" followed by one title per field, in field order.
const QString ProductFileHeader =
    QStringList{
        QStringLiteral("1.08"),
        QStringLiteral("品名 (最大全角13文字)"),
        QStringLiteral("名称 (最大全角13文字)"),
        QStringLiteral("原材料名 (拡張モード使用時最大370文字)"),
        QStringLiteral("内容量 (最大全角１１文字)"),
        QStringLiteral("内容量単位 (最大全角２文字)"),
        QStringLiteral("期限タイトル (最大全角４文字)"),
        QStringLiteral("期限書式 (書式欄の記入例準拠)"),
        QStringLiteral("加算日数 (最大半角数字５桁)"),
        QStringLiteral("別途記載表現 (最大全角１１文字)"),
        QStringLiteral("保存方法"),
        QStringLiteral("予備欄１"),
        QStringLiteral("予備欄２"),
        QStringLiteral("責任者"),
        QStringLiteral("予備欄３"),
        QStringLiteral("備考＆価格"),
        QStringLiteral("バーコード (半角数字8桁または13桁)"),
        QStringLiteral("リサイクルマーク (プラ、紙、紙＆プラ、プラ＆紙)"),
        QStringLiteral("リサイクル添え字１ (最大全角５文字)"),
        QStringLiteral("リサイクル添え字２ (最大全角５文字)"),
        QStringLiteral("ラベルサイズ(大ラベルまたは小ラベル)"),
        QStringLiteral("罫線 (oまたはxの羅列表記)"),
    }
        .join(u'\t');

QString& ProductRecord::field(int index) {
    QString* f[kFieldCount] = {
        &registration_number, &product_name, &generic_name,  &ingredients,       &net_contents,
        &contents_unit,       &expiry_title, &expiry_format, &expiry_days,       &expiry_note,
        &storage_method,      &spare1,       &spare2,        &responsible_party, &spare3,
        &remarks_price,       &barcode,      &recycle_mark,  &recycle_caption1,  &recycle_caption2,
        &label_format,        &ruled_lines};
    // The index runs from 0 to kFieldCount - 1, in the order of the file's columns.
    return *f[index];
}

const QString& ProductRecord::field(int index) const {
    return const_cast<ProductRecord*>(this)->field(index);
}

QStringList ProductRecord::fields() const {
    QStringList out;
    out.reserve(kFieldCount);
    for (int i = 0; i < kFieldCount; ++i) out << field(i);
    return out;
}

ProductRecord ProductRecord::from_fields(const QStringList& fields) {
    ProductRecord r;
    // Missing trailing fields stay empty and extra ones are ignored: a three-item list sets only
    // the first three fields.
    for (int i = 0; i < kFieldCount && i < fields.size(); ++i) r.field(i) = fields[i];
    return r;
}

QString kanma_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Control characters are dropped because a tab or line break would split the record. ASCII
        // and full-width commas both become the tag, so unescaping gives back an ASCII comma.
        if (c.unicode() < 0x20) continue;
        if (c == u',' || c == u'，')
            out += kKanma;
        else
            out += c;
    }
    return out;
}

QString kanma_unescape(const QString& text) {
    QString out = text;
    // "a<kanma>b" becomes "a,b".
    out.replace(kKanma, QStringLiteral(","));
    return out;
}

QStringList split_product_line(const QString& line) {
    QStringList fields = line.split(u'\t');
    // Each record line ends in a tab, so the split leaves one empty last item, which is removed:
    // "a\tb\t" gives ["a", "b"]. Only one item is removed, so "a\t\t" gives ["a", ""].
    if (fields.last().isEmpty()) fields.removeLast();
    return fields;
}

QString product_record_line(const ProductRecord& record) {
    QString line;
    for (int i = 0; i < ProductRecord::kFieldCount; ++i) {
        // Only fields up to kLastEscapedField are escaped; the later fields are written as they
        // stand.
        line += i <= ProductRecord::kLastEscapedField ? kanma_escape(record.field(i)) : record.field(i);
        line += u'\t';
    }
    return line;
}

QString line_key(const QByteArray& raw_line) {
    // When the first four bytes are ASCII they are taken byte for byte, with no decoding.
    if (ascii_prefix(raw_line, 4)) return QString::fromLatin1(raw_line.left(4));
    // Four characters take at most eight bytes; a lead byte cut off at the end
    // only disturbs characters after the fourth.
    return platform::from_cp932(raw_line.left(8)).left(4);
}

bool line_has_key(const QByteArray& raw_line, const QString& key) {
    // Fast path: a four-character ASCII key is compared with the first four bytes; any other key
    // or line falls back to decoding the key.
    if (key.size() == 4 && is_ascii(key) && raw_line.size() >= 4 && ascii_prefix(raw_line, 4)) {
        for (int i = 0; i < 4; ++i)
            if (raw_line[i] != static_cast<char>(key[i].unicode())) return false;
        return true;
    }
    return line_key(raw_line) == key;
}

double line_key_number(const QByteArray& raw_line) {
    // Nearly every key is four digits; only the rest needs the general number rule.
    if (raw_line.size() >= 4 &&
        std::all_of(raw_line.begin(), raw_line.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return (raw_line[0] - '0') * 1000 + (raw_line[1] - '0') * 100 + (raw_line[2] - '0') * 10 +
               (raw_line[3] - '0');
    return platform::leading_number(line_key(raw_line));
}

QList<ProductListEntry> product_list_entries(const QList<QByteArray>& raw_lines) {
    static const QString name_ascii = QStringLiteral("品名:");
    static const QString name_wide = QStringLiteral("品名：");
    QList<ProductListEntry> entries;
    entries.reserve(raw_lines.size());
    // The loop starts at 1 to skip the header. A line with fewer than two tabs yields no entry.
    for (qsizetype i = 1; i < raw_lines.size(); ++i) {
        const QByteArray& raw = raw_lines[i];
        // 0x09 is never a trail byte in CP932, so the tabs can be found undecoded.
        const qsizetype t1 = raw.indexOf('\t');
        if (t1 < 0) continue;
        const qsizetype t2 = raw.indexOf('\t', t1 + 1);
        if (t2 < 0) continue;
        QString text =
            platform::from_cp932(raw.left(t1)) + u':' + platform::from_cp932(raw.mid(t1 + 1, t2 - t1 - 1));
        const QStringView item_name = QStringView(text).mid(5, 3);
        // The positions assume a four-character key and its colon. A name starting with the
        // three-character name label, with either an ASCII or a full-width colon, loses that
        // label.
        if (item_name == name_ascii || item_name == name_wide) text.remove(5, 3);
        if (text.size() > 2) {
            const qsizetype lower = text.indexOf(QStringLiteral("<m>"));
            const qsizetype upper = text.indexOf(QStringLiteral("<M>"));
            // The earlier of "<m>" and "<M>" wins. Everything from position 5 through that tag is
            // removed, so "0012:ab<m>cd" becomes "0012:cd".
            qsizetype tag = lower < 0 ? upper : (upper < 0 ? lower : std::min(lower, upper));
            if (tag >= 0) text = text.left(5) + text.mid(tag + 3);
        }
        entries << text;
    }
    return entries;
}

QList<ProductListEntry> fill_product_list(const QString& path) {
    auto bytes = platform::read_file(path, kMostProductFileBytes);
    if (!bytes) return {};
    return product_list_entries(platform::split_raw_lines(*bytes));
}

// 12345 gives "2345" and 7 gives "0007".
QString four_digits(int number) { return QStringLiteral("%1").arg(number % 10000, 4, 10, QChar(u'0')); }

QString registration_number_text(const QString& text, int zero_as) {
    // Rounded as a double, never in 32 bits: a saturated value would give every
    // number below -2147483648 the digits 3648.
    double v = std::nearbyint(platform::leading_number(text));
    if (v > 9999) v = 9999;
    if (v == 0) v = zero_as;
    // Values above 9999 become 9999, zero becomes zero_as, the sign is dropped, and the last four
    // digits are kept. So "12.6" gives "0013", and "-12345" gives "2345".
    return (QStringLiteral("0000") + QString::number(std::fabs(v), 'f', 0)).right(4);
}

QString next_registration_number(const QStringList& entries) {
    int32_t largest = 0;
    // largest starts at 0, so negative keys never count. The sum is taken in 64 bits so that
    // INT32_MAX cannot overflow, and 9999 wraps to "0000".
    for (const QString& e : entries) largest = std::max(largest, platform::whole_number(e.left(4)));
    return four_digits(static_cast<int>((static_cast<int64_t>(largest) + 1) % 10000));
}

namespace {

// Into `out`, whose memory is kept for the next join.
void join_lines_into(const QList<QByteArray>& lines, QByteArray& out) {
    qsizetype size = 0;
    // Two bytes per line for the CRLF, so the appends below never reallocate.
    for (const QByteArray& l : lines) size += l.size() + 2;
    // resize(0) empties the buffer but keeps its capacity for reuse.
    out.resize(0);
    out.reserve(size);
    for (const QByteArray& l : lines) {
        out += l;
        out += "\r\n";
    }
}

}  // namespace

QByteArray join_lines(const QList<QByteArray>& lines) {
    QByteArray out;
    join_lines_into(lines, out);
    return out;
}

FileResult write_product_file(const ProductFiles& files, const QList<QByteArray>& lines,
                              std::optional<mode_t> mode) {
    // Every rewrite of the file joins into the same buffer: a fresh one of the
    // file's size is mapped anew by the allocator and paid for in page faults.
    static thread_local QByteArray joined;
    join_lines_into(lines, joined);
    // Written maps to Ok, VolumeMissing to DriveMissing, and Failed falls through to NotWritten.
    switch (platform::replace_file_on(files.volume, files.path, files.tmp_path, joined, mode)) {
        case platform::WriteResult::Written:
            return FileResult::Ok;
        case platform::WriteResult::Failed:
            break;
        case platform::WriteResult::VolumeMissing:
            return FileResult::DriveMissing;
    }
    return FileResult::NotWritten;
}

FileResult rewrite_product_file(const ProductFiles& files,
                                const std::function<QList<QByteArray>(const QList<QByteArray>&)>& rebuild) {
    // The volume is checked first, so nothing is read or written once the drive has changed.
    if (!files.volume.unchanged()) return FileResult::DriveMissing;
    auto bytes = platform::read_file(files.path, kMostProductFileBytes);
    if (!bytes) return FileResult::NotReadable;
    // rebuild receives the file's raw lines, header included, and must return the complete new
    // line list.
    return write_product_file(files, rebuild(platform::split_raw_lines(*bytes)));
}

}  // namespace store
