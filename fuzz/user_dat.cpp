// user.dat as a shop may bring it, or as a broken stick leaves it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frame/user_settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(frame::kSettingsFile);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(fuzz_bytes(data, size));
    }
    const frame::SettingsRead r = frame::read_settings(path);
    FUZZ_CHECK(r.items_read >= 0 && r.items_read <= frame::UserSettings::kItems);
    const frame::UserSettings& s = r.values;
    for (int32_t offset : {s.portrait_x(), s.portrait_y(), s.landscape_x(), s.landscape_y()})
        FUZZ_CHECK(offset >= -frame::UserSettings::kOffsetLimit &&
                   offset <= frame::UserSettings::kOffsetLimit);
    (void)frame::completed_paper_number(s.paper_number);
    (void)s.printer_chosen();
    return 0;
}
