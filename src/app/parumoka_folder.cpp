// The folder checks of scripts/run, as a command for the scripts:
//   parumoka-folder session FOLDER   refuses, for root, a shop folder another account could change
//   parumoka-folder labels PATH      opens the session's labels' folder and prints its device and
//                                    inode, the highest job number of its labels and its name, a
//                                    line each
//   parumoka-folder private FOLDER   whether FOLDER is (made) a folder no one else may enter
// A refusal goes to the terminal, saying which folder, why and what to do, and ends with 1.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/folder_checks.h"

using platform::FolderDoubt;
using platform::FolderFault;

namespace {

// Why, and what to do, for a fault on the path: empty for any other fault.
std::string path_reason(const FolderDoubt& doubt) {
    switch (doubt.fault) {
        case FolderFault::OwnedByOther:
            return doubt.folder +
                   ": another account owns it.\n"
                   "Start the session as that account, or from a folder of root's own.";
        case FolderFault::OthersMayWrite:
            return doubt.folder +
                   ": other accounts may write in it; sticky or not, they could put files of their own "
                   "where root's session reads its own.\n"
                   "Start the session from a folder of root's own that no other account may write in, or "
                   "take their write away (chmod go-w).";
        case FolderFault::OthersMayWriteAbove:
            return doubt.folder +
                   ": other accounts may write in it, and it is not sticky: they could rename what lies in "
                   "it.\n"
                   "Start the session from a folder of root's own, or take their write away (chmod go-w, "
                   "or chmod +t as /tmp is).";
        default:
            return {};
    }
}

int refuse(const FolderDoubt& doubt, const std::string& headline, const std::string& asked) {
    std::string text;
    const std::string reason = path_reason(doubt);
    if (!reason.empty()) {
        text = headline + "\n" + reason;
    } else if (doubt.fault == FolderFault::LinkOfOther) {
        text = asked +
               " is a link of another account's; the labels go into no folder through it.\n"
               "Remove the link, or start the session as that account.";
    } else if (doubt.fault == FolderFault::ChangedWhileLookedAt) {
        text = asked +
               " changed while it was looked at; the labels go into no folder through it.\n"
               "Start the session again, from a folder no other account may write in.";
    } else if (doubt.fault == FolderFault::LineBreak) {
        text = "The labels' folder has a line break in its name, which the printer scheduler cannot carry: " +
               doubt.folder + "\nStart the session from a folder whose name has no line break.";
    } else if (doubt.fault == FolderFault::NotAFolder) {
        text = doubt.folder +
               " is not a folder; the labels go into no folder there.\n"
               "Move it away, or start the session from another folder.";
    } else {
        text = doubt.folder + ": " + std::strerror(doubt.error);
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

int open_failed(const std::string& folder) {
    return refuse(FolderDoubt{FolderFault::CannotOpen, folder, errno}, {}, folder);
}

int session(const std::string& folder, uid_t self) {
    // A normal account's session is not judged: a folder of its own lies
    // where that account put it, and it reads no files of root's.
    if (self != 0) return 0;
    platform::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return open_failed(folder);
    const FolderDoubt doubt = platform::path_doubt(fd.get(), 0);
    if (!doubt) return 0;
    return refuse(doubt,
                  "Root's session does not start in " + platform::folder_name(fd.get()) +
                      ": another account could change the path to it.",
                  folder);
}

// The highest job number among the labels of the folder open at fd
// ("0007-0003.pdf" is job 7), 0 when there are none. A number CUPS could not
// go on from (its job numbers are 32-bit) is passed over.
long last_job_number(int fd) {
    long last = 0;
    DIR* dir = ::fdopendir(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!dir) return last;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const size_t dash = name.find('-');
        if (dash == std::string_view::npos || dash < 4 || dash > 10 || name.size() < dash + 5 ||
            name.substr(name.size() - 4) != ".pdf")
            continue;
        long number = 0;
        bool digits = true;
        for (const char c : name.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9';
            number = number * 10 + (c - '0');
        }
        if (digits && number < INT_MAX && number > last) last = number;
    }
    ::closedir(dir);
    return last;
}

// The system's name of the folder open at fd, or "" when the system gives it
// none a path can carry (longer than PATH_MAX).
std::string path_of(int fd) {
    std::string name = platform::folder_name(fd);
    return name.rfind("/proc/self/fd/", 0) == 0 || name.size() >= PATH_MAX ? std::string() : name;
}

int too_long(const std::string& asked) {
    std::fprintf(stderr,
                 "%s: its path is longer than the system's limit of %d bytes, so no label could land "
                 "there.\nStart the session from a folder with a shorter path.\n",
                 asked.c_str(), PATH_MAX - 1);
    return 1;
}

int labels(const std::string& asked, uid_t self) {
    // The answer is the start's only way to the folder: a tool that could not
    // give it must make nothing in its name.
    const int out = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (out == -1 || (out & O_ACCMODE) == O_RDONLY) {
        std::fprintf(stderr, "%s: the answer cannot be written (%s); nothing was made for it.\n",
                     asked.c_str(), std::strerror(out == -1 ? errno : EBADF));
        return 1;
    }
    std::string path = asked;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string shop = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) name = ".";  // "/" itself
    platform::UniqueFd fd(::open(shop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return open_failed(shop);
    const std::string shop_path = path_of(fd.get());
    if (shop_path.empty() || shop_path.size() + 1 + name.size() >= PATH_MAX) return too_long(asked);
    const platform::LabelsFolder folder = platform::open_labels_folder(fd.get(), name, self, self == 0);
    if (folder.doubt)
        return refuse(
            folder.doubt,
            "Root's session puts no labels into " + asked + ": another account could change the path to it.",
            asked);
    const std::string folder_path = path_of(folder.fd.get());
    if (folder_path.empty()) return too_long(asked);
    // The backend writes as this account: a folder it may not write in would
    // fail every job of a queue the start had announced.
    if (::faccessat(folder.fd.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        std::fprintf(stderr,
                     "%s: this account may not write in it (%s), so no label could land there.\n"
                     "Give the account write in it (chmod u+w), or start the session from a folder it may "
                     "write in.\n",
                     asked.c_str(), std::strerror(errno));
        return 1;
    }
    std::printf("%ju:%ju\n%ld\n%s\n", static_cast<uintmax_t>(folder.device),
                static_cast<uintmax_t>(folder.inode), last_job_number(folder.fd.get()), folder_path.c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: the answer cannot be written (%s).\n", asked.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every check is for the effective account: it owns what the session
    // makes, and the file system judges the session's access by it.
    const uid_t self = ::geteuid();
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "session") return session(argv[2], self);
    if (command == "labels") return labels(argv[2], self);
    if (command == "private") return platform::private_folder(AT_FDCWD, argv[2], self) ? 0 : 1;
    std::fprintf(stderr, "usage: parumoka-folder session|labels|private FOLDER\n");
    return 2;
}
