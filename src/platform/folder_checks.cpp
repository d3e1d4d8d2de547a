/*
 * Opens and vets folders through handles rather than paths. path_doubt climbs from a folder
 * through ".." to the root, judging each level's owner and write bits. open_labels_folder looks at
 * a name under the shop folder, creating it when absent, and makes sure the name did not change
 * between that look and the open. It follows a link only when self owns it, then judges the path
 * of the folder it reached. private_folder creates or checks a folder that only its owner may
 * enter.
 */
#include "platform/folder_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {

namespace {

// Far deeper than any real path: a loop of bind mounts ends here.
constexpr int kMostLevels = 4096;

// Device and inode identify the object; the type bits are compared too, so a folder and a
// non-folder never count as the same.
bool same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

FolderDoubt doubt(FolderFault fault, std::string folder, int error = 0) {
    return FolderDoubt{fault, std::move(folder), error};
}

// A folder owned by neither self nor root is refused. A group- or other-writable folder is refused
// at level 0; above it, it passes only with the sticky bit: a parent of mode 1777 passes, 0777
// gives OthersMayWriteAbove.
FolderDoubt judged(const struct stat& st, uid_t self, bool itself, int fd) {
    if (st.st_uid != self && st.st_uid != 0) return doubt(FolderFault::OwnedByOther, folder_name(fd));
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
    if (itself) return doubt(FolderFault::OthersMayWrite, folder_name(fd));
    if ((st.st_mode & S_ISVTX) == 0) return doubt(FolderFault::OthersMayWriteAbove, folder_name(fd));
    return {};
}

}  // namespace

// readlink writes no terminator, so the string takes exactly n bytes; when the link cannot be
// read, its /proc path stands as the name.
std::string folder_name(int fd) {
    char buf[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : link;
}

FolderDoubt path_doubt(int fd, uid_t self) {
    // The walk works on a duplicate, so moving `here` upward never closes the caller's handle.
    UniqueFd here(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    struct stat st;
    if (!here || ::fstat(here.get(), &st) != 0) return doubt(FolderFault::CannotOpen, folder_name(fd), errno);
    for (int level = 0; level < kMostLevels; ++level) {
        if (FolderDoubt found = judged(st, self, level == 0, here.get())) return found;
        UniqueFd up(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat up_st;
        if (!up || ::fstat(up.get(), &up_st) != 0)
            return doubt(FolderFault::CannotOpen, folder_name(here.get()) + "/..", errno);
        // Only / is its own "..".
        if (same(up_st, st)) return {};
        here = std::move(up);
        st = up_st;
    }
    // After kMostLevels parents without reaching the root, the walk reports ELOOP.
    return doubt(FolderFault::CannotOpen, folder_name(fd), ELOOP);
}

LabelsFolder open_labels_folder(int shop, const std::string& name, uid_t self, bool judge_path,
                                const std::function<void()>& between_looks) {
    LabelsFolder out;
    const std::string shop_name = folder_name(shop);
    const std::string asked = shop_name + "/" + name;
    auto refused = [&out](FolderDoubt why) {
        out.doubt = std::move(why);
        out.fd.reset();
        return std::move(out);
    };
    if (asked.find('\n') != std::string::npos) return refused(doubt(FolderFault::LineBreak, asked));
    if (judge_path)
        if (FolderDoubt found = path_doubt(shop, self)) return refused(found);

    struct stat look;
    // A missing name is created, with 0777 less the umask; EEXIST means another process created it
    // meanwhile, so the name is looked at again.
    if (::fstatat(shop, name.c_str(), &look, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || (::mkdirat(shop, name.c_str(), 0777) != 0 && errno != EEXIST) ||
            ::fstatat(shop, name.c_str(), &look, AT_SYMLINK_NOFOLLOW) != 0)
            return refused(doubt(FolderFault::CannotOpen, asked, errno));
    }
    const bool link = S_ISLNK(look.st_mode);
    if (link && look.st_uid != self) return refused(doubt(FolderFault::LinkOfOther, asked));
    if (!link && !S_ISDIR(look.st_mode)) return refused(doubt(FolderFault::NotAFolder, asked));
    // Whatever this callback changes at the name is caught by the comparison of the look with the
    // opened handle.
    if (between_looks) between_looks();

    // The name itself, link or folder, is opened without being followed.
    UniqueFd at(::openat(shop, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened;
    if (!at || ::fstat(at.get(), &opened) != 0 || !same(look, opened))
        return refused(doubt(FolderFault::ChangedWhileLookedAt, asked));
    if (link) {
        char target[PATH_MAX + 1];
        // An empty path makes readlinkat read the link that the O_PATH handle itself holds.
        const ssize_t n = ::readlinkat(at.get(), "", target, PATH_MAX);
        if (n <= 0) return refused(doubt(FolderFault::CannotOpen, asked, errno));
        target[n] = '\0';
        // A relative link names its folder from the shop folder, as the system reads it.
        out.fd.reset(::openat(shop, target, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    } else {
        // Reopening "." through the O_PATH handle gives a readable handle on exactly the folder
        // that was compared.
        out.fd.reset(::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!out.fd || ::fstat(out.fd.get(), &opened) != 0)
        return refused(
            doubt(errno == ENOTDIR ? FolderFault::NotAFolder : FolderFault::CannotOpen, asked, errno));
    out.device = opened.st_dev;
    out.inode = opened.st_ino;
    out.name = folder_name(out.fd.get());
    if (out.name.find('\n') != std::string::npos) return refused(doubt(FolderFault::LineBreak, out.name));
    // The path is judged again from the opened folder, because a link may have led somewhere else.
    if (judge_path)
        if (FolderDoubt found = path_doubt(out.fd.get(), self)) return refused(found);
    return out;
}

bool private_folder(int at, const std::string& name, uid_t self) {
    if (name.empty()) return false;
    ::mkdirat(at, name.c_str(), 0700);
    // The mkdirat result is not checked: an existing folder is accepted when it is a folder owned
    // by self with no group or other bits.
    UniqueFd fd(::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    return fd && ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == self &&
           (st.st_mode & 077) == 0;
}

}  // namespace platform
