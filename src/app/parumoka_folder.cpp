// The folder checks of scripts/run, as a command for the scripts:
//   parumoka-folder session FOLDER   refuses, for root, a shop folder another account could change
//   parumoka-folder labels PATH      opens the session's labels' folder and prints its device and
//                                    inode, the highest job number of its labels and its name, a
//                                    line each
//   parumoka-folder runtime          prints the private runtime folder to use (made when needed)
//   parumoka-folder scheduler LABELS QUEUE CUPS
//                                    judges LABELS as "labels" does and lays the private
//                                    scheduler's files for a queue QUEUE (from the checkout's cups/
//                                    folder CUPS); prints their folder and LABELS' name
//   parumoka-folder start LABELS QUEUE CUPS
//                                    all scripts/run needs before it builds: "session .", "runtime",
//                                    whether a scheduler answers, and "scheduler" when none does
// A refusal goes to the terminal, saying which folder, why and what to do, and ends with 1.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/scheduler_files.h"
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

// The answer is the start's only way to the folder: a tool that could not
// give it must make nothing in its name.
bool answer_writable(const std::string& asked) {
    const int out = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (out != -1 && (out & O_ACCMODE) != O_RDONLY) return true;
    std::fprintf(stderr, "%s: the answer cannot be written (%s); nothing was made for it.\n", asked.c_str(),
                 std::strerror(out == -1 ? errno : EBADF));
    return false;
}

int answered(const std::string& asked) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: the answer cannot be written (%s).\n", asked.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

// The session's labels' folder, judged and opened once: its identity, the
// job number to go on from and its name, or a refusal said on the terminal.
struct Labels {
    std::string identity;
    long last_job = 0;
    std::string path;
};

int judge_labels(const std::string& asked, uid_t self, Labels& labels) {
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
    labels.identity = std::to_string(static_cast<uintmax_t>(folder.device)) + ":" +
                      std::to_string(static_cast<uintmax_t>(folder.inode));
    labels.last_job = last_job_number(folder.fd.get());
    labels.path = folder_path;
    return 0;
}

int labels(const std::string& asked, uid_t self) {
    if (!answer_writable(asked)) return 1;
    Labels found;
    if (const int refused = judge_labels(asked, self, found)) return refused;
    std::printf("%s\n%ld\n%s\n", found.identity.c_str(), found.last_job, found.path.c_str());
    return answered(asked);
}

// The labels' folder judged, and the private scheduler's files laid for it:
// their folder on the first line, the labels' folder's name after.
int scheduler(const std::string& asked, const std::string& queue, const std::string& source, uid_t self) {
    if (!answer_writable(asked)) return 1;
    if (!app::queue_name_fits(queue)) {
        std::fprintf(stderr,
                     "\"%s\" cannot name a printer queue: no blank, control character, /, \\, ?, ', \" or #, "
                     "and at most 127 bytes.\n",
                     queue.c_str());
        return 1;
    }
    Labels found;
    if (const int refused = judge_labels(asked, self, found)) return refused;
    const std::string dir =
        app::lay_scheduler_files({source, queue, found.identity, found.path, found.last_job});
    if (dir.empty()) return 1;
    std::printf("%s\n%s\n", dir.c_str(), found.path.c_str());
    return answered(asked);
}

// Qt wants a private runtime folder (a root shell has none): the one given,
// one of the user's own kept between runs, or a fresh one when that is not
// private. Its name, or "" when none could be had.
std::string runtime_folder(uid_t self) {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given) return given;
    const char* home = std::getenv("HOME");
    const std::string cache = std::string(home && *home ? home : "/tmp") + "/.cache";
    // Its folder is made as mkdir -p makes it, the last step the user's alone.
    for (size_t slash = cache.find('/', 1); slash != std::string::npos; slash = cache.find('/', slash + 1))
        ::mkdir(cache.substr(0, slash).c_str(), 0777);
    ::mkdir(cache.c_str(), 0700);
    const std::string kept = cache + "/parumoka-runtime";
    if (kept.find('\n') == std::string::npos && platform::private_folder(AT_FDCWD, kept, self)) return kept;
    char fresh[] = "/tmp/parumoka-runtime.XXXXXX";
    return ::mkdtemp(fresh) ? fresh : "";
}

int runtime(uid_t self) {
    const std::string folder = runtime_folder(self);
    if (folder.empty()) {
        std::fprintf(stderr, "No private runtime folder could be made in /tmp: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("%s\n", folder.c_str());
    return answered("the runtime folder");
}

// What scripts/run needs before it builds, in one step: root's session
// judged, then the runtime folder on the first line, and on the second
// "system" when a printer scheduler answers already, else the private
// scheduler's folder with the labels' folder's name after it, or "none" when
// it cannot have one (said on the terminal).
int start(const std::string& asked, const std::string& queue, const std::string& source, uid_t self) {
    if (!answer_writable(".")) return 1;
    if (const int refused = session(".", self)) return refused;
    if (runtime(self) != 0) return 1;
    if (app::scheduler_answers()) {
        std::printf("system\n");
        return answered(".");
    }
    if (scheduler(asked, queue, source, self) == 0) return 0;
    std::printf("none\n");
    return answered(".");
}

}  // namespace

int main(int argc, char** argv) {
    // Every check is for the effective account: it owns what the session
    // makes, and the file system judges the session's access by it.
    const uid_t self = ::geteuid();
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc == 3 && command == "session") return session(argv[2], self);
    if (argc == 3 && command == "labels") return labels(argv[2], self);
    if (argc == 2 && command == "runtime") return runtime(self);
    if (argc == 5 && command == "scheduler") return scheduler(argv[2], argv[3], argv[4], self);
    if (argc == 5 && command == "start") return start(argv[2], argv[3], argv[4], self);
    std::fprintf(
        stderr,
        "usage: parumoka-folder session|labels FOLDER | runtime | scheduler|start LABELS QUEUE CUPS\n");
    return 2;
}
