/*
 * Reads, writes and completes the nine-item settings file. Items are addressed by a 1-based number
 * through one pointer table, so items(), item() and the read loop all follow file order.
 * read_settings clears every item first, so a short file leaves the unread items empty.
 * ensure_settings_file fills those empty items from the defaults and rewrites the file, and it
 * leaves a complete or unreadable file untouched.
 */
#include "settings/user_settings.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/numbers.h"

namespace settings {

QStringList UserSettings::items() const {
    return {printer_name, portrait_offset_x, portrait_offset_y,  collate_copies,    storage_place,
            paper_number, barcode_method,    landscape_offset_x, landscape_offset_y};
}

QString& UserSettings::item(int number) {
    QString* fields[] = {&printer_name,   &portrait_offset_x,  &portrait_offset_y,
                         &collate_copies, &storage_place,      &paper_number,
                         &barcode_method, &landscape_offset_x, &landscape_offset_y};
    // The number must be 1 to kItems: 1 gives printer_name and 9 gives landscape_offset_y.
    return *fields[number - 1];
}

const QString& UserSettings::item(int number) const { return const_cast<UserSettings*>(this)->item(number); }

namespace {

int32_t label_offset(const QString& item) {
    // Any parsed value is pulled into plus or minus kOffsetLimit: a parsed 2000000 becomes
    // 1000000, and -5 stays -5.
    return std::clamp(platform::whole_number(item), -UserSettings::kOffsetLimit, UserSettings::kOffsetLimit);
}

}  // namespace

int32_t UserSettings::portrait_x() const { return label_offset(portrait_offset_x); }
int32_t UserSettings::portrait_y() const { return label_offset(portrait_offset_y); }
int32_t UserSettings::landscape_x() const { return label_offset(landscape_offset_x); }
int32_t UserSettings::landscape_y() const { return label_offset(landscape_offset_y); }

SettingsRead read_settings(const QString& path) {
    SettingsRead r;
    // UserSettings starts out holding the defaults. Without this clearing, a Short read would
    // report defaults as if they were read, and completion could not tell a missing item from a
    // present one.
    for (int i = 1; i <= UserSettings::kItems; ++i) r.values.item(i).clear();
    if (!platform::file_exists(path)) {
        r.status = SettingsRead::Missing;
        return r;
    }
    auto bytes = platform::read_file(path, UserSettings::kMostFileBytes);
    if (!bytes) {
        r.status = SettingsRead::Unreadable;
        return r;
    }
    platform::ItemReader reader = platform::ItemReader::from_cp932(*bytes);
    for (int i = 1; i <= UserSettings::kItems; ++i) {
        auto item = reader.next();
        if (!item) {
            r.status = SettingsRead::Short;
            return r;
        }
        r.values.item(i) = *item;
        // items_read counts the items stored so far, so a file holding four items ends Short with
        // items_read 4.
        r.items_read = i;
    }
    r.status = SettingsRead::Complete;
    return r;
}

bool write_settings(const UserSettings& settings, const QString& path) {
    // The standard settings file uses its fixed temporary name; any other path gets ".tmp"
    // appended, so "a.dat" writes through "a.dat.tmp".
    QString tmp = path == kSettingsFile ? kSettingsTmpFile : path + QStringLiteral(".tmp");
    return platform::replace_file(path, tmp, platform::line_writer(settings.items()));
}

QString completed_paper_number(const QString& item) {
    return platform::leading_number(item) == 0 ? kDriverPaper : item;
}

EnsureSettings ensure_settings_file(const QString& path) {
    SettingsRead r = read_settings(path);
    switch (r.status) {
        case SettingsRead::Complete:
            return EnsureSettings::Unchanged;
        case SettingsRead::Unreadable:
            return EnsureSettings::Unreadable;
        case SettingsRead::Missing:
            return write_settings(UserSettings::defaults(), path) ? EnsureSettings::Created
                                                                  : EnsureSettings::CreateFailed;
        case SettingsRead::Short:
            break;
    }
    const UserSettings defaults = UserSettings::defaults();
    UserSettings completed = r.values;
    for (int i = 1; i <= UserSettings::kItems; ++i)
        if (completed.item(i).isEmpty()) completed.item(i) = defaults.item(i);
    // The paper number is run through the number rule even when it was read non-empty, so a read
    // "0" is rewritten as kDriverPaper.
    completed.paper_number = completed_paper_number(r.values.paper_number);
    return write_settings(completed, path) ? EnsureSettings::Completed : EnsureSettings::CompleteFailed;
}

}  // namespace settings
