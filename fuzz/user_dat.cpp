// user.dat as a shop may bring it, or as a broken stick leaves it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz_input.h"
#include "settings/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so every run reuses one temporary folder and overwrites the same settings file in
    // it.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(settings::kSettingsFile);
    {
        QFile f(path);
        // An unopenable file skips the input instead of counting as a finding.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(fuzz_bytes(data, size));
    }
    const settings::SettingsRead r = settings::read_settings(path);
    // Whatever the file held, the item count stays within 0 and kItems, and each of the four print
    // offsets within plus or minus kOffsetLimit.
    FUZZ_CHECK(r.items_read >= 0 && r.items_read <= settings::UserSettings::kItems);
    const settings::UserSettings& s = r.values;
    for (int32_t offset : {s.portrait_x(), s.portrait_y(), s.landscape_x(), s.landscape_y()})
        FUZZ_CHECK(offset >= -settings::UserSettings::kOffsetLimit &&
                   offset <= settings::UserSettings::kOffsetLimit);
    (void)settings::completed_paper_number(s.paper_number);
    (void)s.printer_chosen();
    return 0;
}
