#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/unique_fd.h"

// Whether another account could change a folder, asked of what was opened:
// every step goes through a descriptor, never through a name looked up again,
// since a name another account can change may name another folder by the
// next look. Plain POSIX, so that the scripts' small tool shares it.
namespace platform {

enum class FolderFault {
    None,
    CannotOpen,            // it cannot be opened or looked at (error says why)
    NotAFolder,            // something other than a folder lies at the name
    OwnedByOther,          // an account other than the asking one and root owns it
    OthersMayWrite,        // the folder itself: others may write in it, sticky or not
    OthersMayWriteAbove,   // a folder above it: others may write in it and it is not sticky
    LinkOfOther,           // the labels' name is a link of another account's
    ChangedWhileLookedAt,  // what was opened is not what was looked at
    LineBreak,             // the name holds a line break, which no line of a configuration carries
};

// A fault and the folder it was found on, named as the system names it.
struct FolderDoubt {
    FolderFault fault = FolderFault::None;
    std::string folder;
    int error = 0;
    explicit operator bool() const { return fault != FolderFault::None; }
};

// The system's name of the folder open at fd.
std::string folder_name(int fd);

// The folder open at fd and every folder above it up to /, each reached
// through the one below's "..": the first that an account other than self
// and root owns, or may write in (group write counts: an ACL's mask shows
// there). The folder itself may be written by no other account, sticky or
// not, since a file another account puts there is read as the folder's own;
// a folder above it may when it is sticky (as /tmp is), since then no other
// account can rename or remove what lies in it. A sticky bit never excuses
// another account's ownership: the owner may change anything in it.
FolderDoubt path_doubt(int fd, uid_t self);

// The session's labels' folder, opened once: the folder itself, made when
// missing, or the folder a link of self's own names.
struct LabelsFolder {
    UniqueFd fd;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    FolderDoubt doubt;
};

// Opens `name` in the shop folder open at shop. A link of another account's
// is never followed, and what is opened must be what was looked at (the same
// device and inode, or the same link), so that no name swapped between the
// two sends the labels elsewhere. With judge_path (root's session), the shop
// folder and the labels' folder and the paths to them are judged as
// path_doubt does, the shop folder before anything is made in it.
// between_looks runs after the look and before the open.
LabelsFolder open_labels_folder(int shop, const std::string& name, uid_t self, bool judge_path,
                                const std::function<void()>& between_looks = {});

// Whether at/name is a folder of self's own, not a link, that no one else may
// enter; made so when it is missing.
bool private_folder(int at, const std::string& name, uid_t self);

}  // namespace platform
