#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <cerrno>

#include "platform/folder_checks.h"

namespace platform {

QString SingleInstance::private_folder(const QString& folder) {
    // A link planted in the folder's place is someone else's folder.
    return platform::private_folder(AT_FDCWD, QFile::encodeName(folder).toStdString(), ::getuid())
               ? folder
               : QString();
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

// The working folder only: it holds user.dat and the preset strings, and the
// product file whenever the hard disk is the storage place. A USB stick is
// mounted for the account that is logged in and found anew by every window;
// a lock held open on it would also keep it from being ejected.
SingleInstance::SingleInstance() : SingleInstance(default_lock_path(), QString()) {}

SingleInstance::SingleInstance(const QString& lock_path, const std::optional<QString>& data_folder) {
    // Without a private place there is nothing another user cannot disturb:
    // running unguarded by the user's lock beats refusing the shop its
    // program, and the folder's lock below still keeps other copies off its files.
    if (!lock_path.isEmpty()) {
        lock_ = std::make_unique<QLockFile>(lock_path);
        // Only a holder that is no longer running makes the lock stale, however old it is.
        lock_->setStaleLockTime(0);
        if (!lock_->tryLock(0)) {
            state_ = InstanceLock::InUse;
            return;
        }
    }
    if (!data_folder) return;
    const QByteArray name = data_folder->isEmpty() ? QByteArray(".") : QFile::encodeName(*data_folder);
    UniqueFd fd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
        folder_lock_ = std::move(fd);
        return;
    }
    // A copy that cannot tell whether another one holds the folder must not
    // write there as if it were alone.
    state_ = fd && errno == EWOULDBLOCK ? InstanceLock::InUse : InstanceLock::Unavailable;
}

SingleInstance::~SingleInstance() = default;

}  // namespace platform
