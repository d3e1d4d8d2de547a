#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

// Holds a lock file in a folder only this user can reach, for as long as the
// program runs. Another local user can neither take it first nor see it; a
// lock left by a crashed run (its process gone) is taken over.
class SingleInstance {
  public:
    explicit SingleInstance(const QString& lock_path = default_lock_path());
    ~SingleInstance();
    // false when another running process of this user holds the lock.
    bool acquired() const { return acquired_; }
    // The lock in $XDG_RUNTIME_DIR, or in a private folder of the user's home
    // when that is unset or not private; "" when neither can be had.
    static QString default_lock_path();
    // The folder itself when it exists as a folder of this user that no one
    // else can enter, made so when it is missing; "" otherwise.
    static QString private_folder(const QString& folder);

  private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

}  // namespace platform
