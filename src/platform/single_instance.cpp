#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <cerrno>

namespace platform {
namespace {

// Hidden, so staff who look through the data folder for their files leave it be.
const QString kFolderLockFileName = QStringLiteral(".parumoka.lock");

// The folder's lock file, opened for reading (all an flock needs) without
// following a link planted at its name, waiting on a pipe or truncating
// anything; -1 when no regular file can be had there. A new one is 0644 past
// this account's umask: another account of a shared folder must be able to
// open it, and who reaches it at all is the folder's own permissions' say.
int open_folder_lock(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0)
        ::fchmod(fd, 0644);
    else if (errno == EEXIST)
        fd = ::open(name.constData(), flags);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

}  // namespace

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

QString SingleInstance::folder_lock_path(const QString& data_folder) {
    if (data_folder.isEmpty()) return kFolderLockFileName;
    return data_folder.endsWith(u'/') ? data_folder + kFolderLockFileName
                                      : data_folder + u'/' + kFolderLockFileName;
}

// The working folder only: it holds user.dat and the preset strings, and the
// product file whenever the hard disk is the storage place. A USB stick is
// mounted for the account that is logged in and found anew by every window;
// a lock held open on it would also keep it from being ejected.
SingleInstance::SingleInstance() : SingleInstance(default_lock_path(), QString()) {}

SingleInstance::SingleInstance(const QString& lock_path, const std::optional<QString>& data_folder) {
    // Without a private place there is nothing another user cannot disturb:
    // running unguarded beats refusing the shop its program.
    if (lock_path.isEmpty()) {
        acquired_ = true;
    } else {
        lock_ = std::make_unique<QLockFile>(lock_path);
        // Only a holder that is no longer running makes the lock stale, however old it is.
        lock_->setStaleLockTime(0);
        acquired_ = lock_->tryLock(0);
    }
    if (!acquired_ || !data_folder) return;
    // A folder that gives no lock file (not ours to write, or a link planted
    // at the name) runs unguarded for the same reason. The file is never
    // removed: a copy removing it at its end could leave the next two copies
    // locking two different files.
    const int fd = open_folder_lock(folder_lock_path(*data_folder));
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        folder_lock_ = fd;
        return;
    }
    acquired_ = errno != EWOULDBLOCK;
    ::close(fd);
}

SingleInstance::~SingleInstance() {
    if (folder_lock_ >= 0) ::close(folder_lock_);
}

}  // namespace platform
