// The folder checks of scripts/run, as a command for the scripts:
//   parumoka-folder session FOLDER   refuses, for root, a shop folder another account could change
//   parumoka-folder labels PATH      opens the session's labels' folder and prints its device and
//                                    inode, its name percent-encoded and its name, a line each
//   parumoka-folder private FOLDER   whether FOLDER is (made) a folder no one else may enter
// A refusal goes to the terminal, saying which folder, why and what to do, and ends with 1.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

int labels(std::string path, uid_t self) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string shop = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    platform::UniqueFd fd(::open(shop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return open_failed(shop);
    const platform::LabelsFolder folder = platform::open_labels_folder(fd.get(), name, self, self == 0);
    const std::string asked = platform::folder_name(fd.get()) + "/" + name;
    if (folder.doubt)
        return refuse(
            folder.doubt,
            "Root's session puts no labels into " + asked + ": another account could change the path to it.",
            asked);
    std::printf("%ju:%ju\n%s\n%s\n", static_cast<uintmax_t>(folder.device),
                static_cast<uintmax_t>(folder.inode), platform::percent_encoded(folder.name).c_str(),
                folder.name.c_str());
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
