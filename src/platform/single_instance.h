#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/unique_fd.h"

class QLockFile;

namespace platform {

// What holds a folder's lock, as the system's lock table (/proc/locks) and
// the holder's /proc entry tell: its process, its program's name and its
// account. pid 0 when the system names no holder (one outside this
// process's view, or a lock table that has none).
struct LockHolder {
    pid_t pid = 0;
    QString program;
    QString account;
};

// The holder of the flock on the file open at fd, other than this process.
LockHolder flock_holder(int fd);

// What start-up met when it took its locks.
enum class InstanceLock {
    Held,         // this copy is the only one of its user and of its folder
    InUse,        // another running copy holds one of them
    HeldByOther,  // a process that is no copy of the program holds the folder's lock
    Unavailable   // the system gives no lock on the folder: no guard can be had there
};

// One copy of the program per user and one per data folder, for as long as
// it runs.
//
// The user's lock is a lock file in a folder only this user can reach: another
// local user can neither take it first nor see it; a lock left by a crashed run
// (its process gone) is taken over.
//
// The data folder's lock keeps two accounts of a shared folder from rewriting
// its files at once, where each would put its own old content back over the
// other's saves. It is an flock on the folder itself, through a descriptor of
// its own: there is no name in the folder that another account could plant,
// delete or replace to slip past it, and the kernel lets go of it when the
// copy ends, however it ends.
class SingleInstance {
  public:
    // The program's own: this user's lock and the working folder's.
    SingleInstance();
    // The lock at lock_path and, when one is given, data_folder's ("" is the
    // working folder). A copy refused by the first never touches the folder.
    explicit SingleInstance(const QString& lock_path,
                            const std::optional<QString>& data_folder = std::nullopt);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    InstanceLock state() const { return state_; }
    // What holds the folder's lock when state() is HeldByOther.
    const LockHolder& holder() const { return holder_; }
    // The lock in $XDG_RUNTIME_DIR, or in a private folder of the user's home
    // when that is unset or not private; "" when neither can be had.
    static QString default_lock_path();
    // The folder itself when it exists as a folder of this user that no one
    // else can enter, made so when it is missing; "" otherwise.
    static QString private_folder(const QString& folder);

  private:
    std::unique_ptr<QLockFile> lock_;
    UniqueFd folder_lock_;
    UniqueFd answer_;
    InstanceLock state_ = InstanceLock::Held;
    LockHolder holder_;
};

}  // namespace platform
