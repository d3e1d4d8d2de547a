#include "store/backup_files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/files.h"
#include "platform/item_file.h"

namespace store {
namespace {

const QString kBackupSuffix = QStringLiteral(".bak");
// Where a backup is written before it replaces one of the same name.
const QString kBackupTmpFileName = QStringLiteral("商品情報バックアップ.tmp");

QChar safe_char(QChar c) {
    switch (c.unicode()) {
        case u',':
            return u'，';
        case u'/':
            return u'／';
        case u':':
            return u'：';
        case u'\\':
            return u'￥';
        case u'*':
            return u'＊';
        case u'?':
            return u'？';
        case u'<':
            return u'＜';
        case u'>':
            return u'＞';
        case u'|':
            return u'｜';
        case u'"':
            return u'＂';
        default:
            return c;
    }
}

}  // namespace

QString backup_default_name(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy年MM月dd日HH時mm分ss秒")) + QStringLiteral("に作成の商品情報");
}

QString to_safe_file_name(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20) out += safe_char(c);
    return out;
}

QList<BackupEntry> list_backup_files(const QString& folder) {
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QList<BackupEntry> entries;
    // Regular files only: a folder or a pipe named "x.bak" is no backup.
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& file_name : names) {
        if (!file_name.endsWith(kBackupSuffix, Qt::CaseInsensitive)) continue;
        entries.append({file_name.left(file_name.size() - kBackupSuffix.size()), file_name});
    }
    std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        return a.name != b.name ? a.name < b.name : a.file_name < b.file_name;
    });
    return entries;
}

BackupResult write_backup(const QString& folder, const ProductFiles& files, const QString& safe_name) {
    if (!files.volume.unchanged()) return BackupResult::DriveMissing;
    auto bytes = platform::read_file(files.path, kMostProductFileBytes);
    if (!bytes) return BackupResult::ProductMissing;
    const QByteArray copy = join_lines(platform::split_raw_lines(*bytes));
    // Every product and price is in a backup: it is no more open to other
    // users than the product file, whatever an older backup of its name was.
    switch (platform::replace_file_on(files.volume, folder + safe_name + kBackupSuffix,
                                      folder + kBackupTmpFileName, copy,
                                      platform::permission_bits(files.path))) {
        case platform::WriteResult::Written:
            return BackupResult::Done;
        case platform::WriteResult::Failed:
            break;
        case platform::WriteResult::VolumeMissing:
            return BackupResult::DriveMissing;
    }
    return BackupResult::NotWritten;
}

bool remove_backup(const QString& folder, const BackupEntry& entry) {
    return platform::file_ops().remove(folder + entry.file_name);
}

RestoreResult restore_from_backup(const QString& folder, const ProductFiles& files,
                                  const BackupEntry& entry) {
    if (!files.volume.unchanged()) return RestoreResult::DriveMissing;
    const QString path = folder + entry.file_name;
    if (!QFileInfo(path).isFile()) return RestoreResult::NotReadable;
    auto bytes = platform::read_file(path, kMostProductFileBytes);
    if (!bytes) return RestoreResult::NotReadable;
    // The current header begins "1.08", the older layout's first line "0000";
    // anything else would leave the shop with no products at all.
    if (!bytes->startsWith("1.08") && !bytes->startsWith("0000")) return RestoreResult::NotProductFile;
    // The product file's bits are the shop's choice and stay, as on every save;
    // a product file that is gone comes back with those its backup kept.
    std::optional<mode_t> bits = platform::permission_bits(files.path);
    if (!bits) bits = platform::permission_bits(path);
    switch (write_product_file(files, platform::split_raw_lines(*bytes), bits)) {
        case FileResult::Ok:
            return RestoreResult::Done;
        case FileResult::DriveMissing:
            return RestoreResult::DriveMissing;
        case FileResult::NotReadable:
        case FileResult::NotWritten:
            break;
    }
    return RestoreResult::NotWritten;
}

}  // namespace store
