// Whatever is typed as a backup's name, it lands in the storage folder.
#include <QDir>
#include <QFileInfo>

#include "fuzz_input.h"
#include "store/backup_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = store::to_safe_file_name(fuzz_text(data, size));
    for (QChar c : name) FUZZ_CHECK(c.unicode() >= 0x20 && c != u'/' && c != u'\\');
    static const QString folder = QStringLiteral("/media/stick/");
    FUZZ_CHECK(QFileInfo(folder + name + QStringLiteral(".bak")).absolutePath() + u'/' == folder);
    FUZZ_CHECK(QDir::cleanPath(folder + name + QStringLiteral(".bak")).startsWith(folder));
    return 0;
}
