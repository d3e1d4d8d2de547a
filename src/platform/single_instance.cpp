#include "platform/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace platform {

QString SingleInstance::private_folder(const QString& folder) {
    if (folder.isEmpty()) return {};
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat st;
    // lstat: a link planted in the folder's place is someone else's folder.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

QString SingleInstance::default_lock_path() {
    QString folder = private_folder(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
    if (folder.isEmpty()) {
        const QString cache = QDir::homePath() + QStringLiteral("/.cache");
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
        folder = private_folder(cache + QStringLiteral("/parumoka"));
    }
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/parumoka.lock");
}

SingleInstance::SingleInstance(const QString& lock_path) {
    // Without a private place there is nothing another user cannot disturb:
    // running unguarded beats refusing the shop its program.
    if (lock_path.isEmpty()) {
        acquired_ = true;
        return;
    }
    lock_ = std::make_unique<QLockFile>(lock_path);
    // Only a holder that is no longer running makes the lock stale, however old it is.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

}  // namespace platform
