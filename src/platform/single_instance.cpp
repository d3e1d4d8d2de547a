#include "platform/single_instance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/folder_checks.h"

namespace platform {

namespace {

QByteArray proc_file(pid_t pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name under which the copy that holds a folder's lock answers, so that
// another copy can tell it from any other process that locks the folder.
std::string answer_name(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    return std::string(1, '\0') + "parumoka-folder-lock/" + std::to_string(st.st_dev) + ":" +
           std::to_string(st.st_ino);
}

sockaddr_un answer_address(const std::string& name, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t n = std::min(name.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.data(), n);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + n);
    return address;
}

// Whether the process is a copy of this program: one answers under the
// folder's name, as the kernel vouches for who listens there.
bool answers_as_a_copy(int fd, pid_t pid) {
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    socklen_t length = 0;
    const sockaddr_un address = answer_address(answer_name(fd), length);
    if (!sock || ::connect(sock.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return false;
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(sock.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == pid;
}

// Answers under the folder's name for as long as the copy runs. Another
// process already there keeps it: the copy then is told as one that may not be.
UniqueFd answer_as_a_copy(int fd) {
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    socklen_t length = 0;
    const sockaddr_un address = answer_address(answer_name(fd), length);
    if (!sock || ::bind(sock.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(sock.get(), 64) != 0)
        return {};
    return sock;
}

}  // namespace

LockHolder flock_holder(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after the number.
    const QByteArray file = QStringLiteral("%1:%2:%3")
                                .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(st.st_ino)
                                .toLatin1();
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[5] != file) continue;
        const pid_t pid = fields[4].toInt();
        if (pid <= 0 || pid == ::getpid()) continue;
        LockHolder holder;
        holder.pid = pid;
        holder.program = QString::fromLocal8Bit(proc_file(pid, "comm").trimmed());
        // "Uid:\t<real>\t<effective>\t...": the account it acts as.
        for (const QByteArray& status : proc_file(pid, "status").split('\n')) {
            const QList<QByteArray> ids = status.simplified().split(' ');
            if (ids.size() < 3 || ids[0] != "Uid:") continue;
            const uid_t uid = ids[2].toUInt();
            const struct passwd* account = ::getpwuid(uid);
            holder.account = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
        }
        return holder;
    }
    return {};
}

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
        answer_ = answer_as_a_copy(fd.get());
        folder_lock_ = std::move(fd);
        return;
    }
    // A copy that cannot tell whether another one holds the folder must not
    // write there as if it were alone.
    if (!fd || errno != EWOULDBLOCK) {
        state_ = InstanceLock::Unavailable;
        return;
    }
    // Anyone who may read the folder may lock it: a shop's administrator is
    // told what to end, rather than that the program runs twice.
    state_ = InstanceLock::InUse;
    LockHolder holder = flock_holder(fd.get());
    if (holder.pid != 0 && !answers_as_a_copy(fd.get(), holder.pid)) {
        state_ = InstanceLock::HeldByOther;
        holder_ = std::move(holder);
    }
}

SingleInstance::~SingleInstance() = default;

}  // namespace platform
