#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace settings {

inline const QString kSettingsFile = QStringLiteral("user.dat");
inline const QString kSettingsTmpFile = QStringLiteral("user.dat.tmp");
inline const QString kNoPrinter = QStringLiteral("ﾌﾟﾘﾝﾀｰをお選び下さい");
inline const QString kCollateOff = QStringLiteral("しない");
inline const QString kCollateOn = QStringLiteral("する");
inline const QString kStorageUsb = QStringLiteral("ＵＳＢメモリ");
inline const QString kStorageDisk = QStringLiteral("ハードディスク");
inline const QString kDriverPaper = QStringLiteral("0000");
inline const QString kBarcodeBars = QStringLiteral("ソフトウェアにて生成");
inline const QString kBarcodeFont = QStringLiteral("バーコードフォント使用");

// The nine items of user.dat, as texts, in file order.
struct UserSettings {
    QString printer_name = kNoPrinter;
    QString portrait_offset_x = QStringLiteral("1740");
    QString portrait_offset_y = QStringLiteral("110");
    QString collate_copies = kCollateOff;
    QString storage_place = kStorageUsb;
    QString paper_number = kDriverPaper;
    QString barcode_method = kBarcodeBars;
    QString landscape_offset_x = QStringLiteral("1740");
    QString landscape_offset_y = QStringLiteral("20");

    static constexpr int kItems = 9;
    // Nine short items (a CUPS queue name has at most 127 bytes): a user.dat
    // of more than 4 KiB an item is no settings file and is refused unread.
    static constexpr qint64 kMostFileBytes = kItems * 4096;
    static UserSettings defaults() { return {}; }
    QStringList items() const;
    QString& item(int number);  // 1-based, as the items are numbered
    const QString& item(int number) const;

    // The meaning every reader gives the items: exact tests, anything else is
    // the other value. An offset is bounded to kOffsetLimit twips either way:
    // far beyond any label stock (a few thousand twips), so a hand-edited
    // "9E99" still prints off the label and the composer's sums stay in range.
    static constexpr int32_t kOffsetLimit = 1000000;
    bool printer_chosen() const { return printer_name != kNoPrinter; }
    int32_t portrait_x() const;
    int32_t portrait_y() const;
    int32_t landscape_x() const;
    int32_t landscape_y() const;
};

// What reading user.dat gave: the items read (missing ones empty) and how far it got.
struct SettingsRead {
    enum Status { Complete, Short, Missing, Unreadable } status = Missing;
    UserSettings values;  // all items empty before reading
    int items_read = 0;
    bool ok() const { return status == Complete; }
};

// Every reader of user.dat comes through here.
SettingsRead read_settings(const QString& path = kSettingsFile);
// Rewrites user.dat whole, through its temporary file; false when it could not be written.
bool write_settings(const UserSettings& settings, const QString& path = kSettingsFile);

// Start-up's check of user.dat.
enum class EnsureSettings {
    Unchanged,     // nine items were there
    Created,       // it did not exist: written with the defaults
    CreateFailed,  // it did not exist and could not be written
    Completed,     // it was short: rewritten complete
    CompleteFailed,
    Unreadable,  // it exists but cannot be read: left alone
};
EnsureSettings ensure_settings_file(const QString& path = kSettingsFile);

// The number rule for user.dat's paper number on completion: "0000" when its number is 0.
QString completed_paper_number(const QString& item);

}  // namespace settings
