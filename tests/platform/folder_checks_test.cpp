#include "platform/folder_checks.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// The account that stands for "another account" where the suite runs as
// root.
constexpr uid_t kOther = 65534;

bool as_root() { return ::geteuid() == 0; }

// A normal account can give nothing of its own to another account. Where a
// check compares no more than a thing's owner with the asking account (a
// link's, an unjudged path's, a private folder's), asking as root makes the
// test's own things another account's; what compares more is left out there.
uid_t asker_for_others() { return as_root() ? ::geteuid() : 0; }

// One thing of a row's tree: a folder of the given mode, a link (to a path
// relative to the row's folder, or a relative link as written), or a file.
struct Entry {
    std::string path;
    mode_t mode = 0755;
    bool others = false;  // owned by another account
    std::string link_to = {};
    bool file = false;
};

class Tree {
  public:
    Tree() {
        EXPECT_TRUE(dir_.isValid());
        char real[PATH_MAX];
        EXPECT_NE(::realpath(dir_.path().toLocal8Bit().constData(), real), nullptr);
        base_ = real;
        // Another account's hands must reach inside.
        ::chmod(base_.c_str(), 0755);
    }
    std::string path(const std::string& name) const { return name.empty() ? base_ : base_ + "/" + name; }
    void make(const std::vector<Entry>& entries) const {
        for (const Entry& e : entries) {
            const std::string at = path(e.path);
            if (!e.link_to.empty()) {
                const std::string target = e.link_to[0] == '.' ? e.link_to : path(e.link_to);
                ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
            } else if (e.file) {
                const UniqueFd file(::open(at.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
                ASSERT_TRUE(file) << at;
            } else {
                ASSERT_EQ(::mkdir(at.c_str(), 0700), 0) << at;
            }
        }
        // Modes and owners last, so that a folder closed to its maker still gets its contents.
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            const std::string at = path(e->path);
            if (e->link_to.empty()) {
                ASSERT_EQ(::chmod(at.c_str(), e->mode), 0) << at;
            }
            if (e->others && as_root()) {
                ASSERT_EQ(::lchown(at.c_str(), kOther, kOther), 0) << at;
            }
        }
    }
    bool exists(const std::string& name) const {
        struct stat st;
        return ::lstat(path(name).c_str(), &st) == 0;
    }
    struct stat look(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::stat(path(name).c_str(), &st), 0) << name;
        return st;
    }
    UniqueFd open(const std::string& name) const {
        UniqueFd fd(::open(path(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        EXPECT_TRUE(fd) << name;
        return fd;
    }

  private:
    QTemporaryDir dir_;
    std::string base_;
};

const char* fault_name(FolderFault fault) {
    switch (fault) {
        case FolderFault::None:
            return "none";
        case FolderFault::CannotOpen:
            return "cannot open";
        case FolderFault::NotAFolder:
            return "not a folder";
        case FolderFault::OwnedByOther:
            return "owned by another account";
        case FolderFault::OthersMayWrite:
            return "others may write in it";
        case FolderFault::OthersMayWriteAbove:
            return "others may write above";
        case FolderFault::LinkOfOther:
            return "another account's link";
        case FolderFault::ChangedWhileLookedAt:
            return "changed while looked at";
        case FolderFault::LineBreak:
            return "line break";
    }
    return "?";
}

struct Row {
    const char* what;
    std::vector<Entry> tree;
    std::string shop;  // opened by its name, links followed, as a session's current folder
    bool judge;        // root's session judges the path; a normal account's does not
    FolderFault fault;
    std::string found;  // where the fault was found, or where the labels go
    bool needs_other = false;
};

std::string said(const FolderDoubt& doubt) {
    return std::string(fault_name(doubt.fault)) + (doubt ? " at " + doubt.folder : "");
}

// What `work` says, run in a child process of its own: there it may take
// another account or namespaces of its own, which the test process keeps.
std::string in_child(const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string answer = work();
        const bool whole = ::write(ends[1], answer.data(), answer.size()) == ssize_t(answer.size());
        ::_exit(whole ? 0 : 1);
    }
    ::close(ends[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) answer.append(buffer, size_t(n));
        if (n < 0 && errno != EINTR) break;
    }
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended with status " + std::to_string(status) + " having said: " + answer;
    return answer;
}

// In a child: takes kOther's hands where the test runs as root; a normal
// account stays itself, which is no one else's either.
bool become_another_account() {
    if (!as_root()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kOther, kOther, kOther) == 0 &&
           ::setresuid(kOther, kOther, kOther) == 0;
}

bool write_file(const char* path, const std::string& text) {
    const UniqueFd fd(::open(path, O_WRONLY | O_CLOEXEC));
    return fd && ::write(fd.get(), text.data(), text.size()) == ssize_t(text.size());
}

// In a child: namespaces of its own, the account mapped to itself, where it
// may mount file systems that no other process sees and that go with it.
std::string own_mount_namespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("skip: ") + std::strerror(errno);
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
        return std::string("skip: no account map: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("skip: mounts stay shared: ") + std::strerror(errno);
    return {};
}

// Whether every folder of the absolute path, from / down, is root's and
// written by no one else, looked at by its name (a fixture's choice, not a
// judgement of the code's).
bool roots_own_path(const std::string& path) {
    std::vector<std::string> folders{"/"};
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        folders.push_back(path.substr(0, end));
        if (end == std::string::npos) break;
    }
    return std::all_of(folders.begin(), folders.end(), [](const std::string& folder) {
        struct stat st;
        return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
               (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    });
}

// The entries of a folder of root's own, sorted, each with what lstat says.
std::vector<std::pair<std::string, struct stat>> entries_of(const std::string& folder) {
    std::vector<std::pair<std::string, struct stat>> out;
    if (!roots_own_path(folder)) return out;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st;
        if (name != "." && name != ".." && ::lstat((folder + "/" + name).c_str(), &st) == 0)
            out.emplace_back(folder == "/" ? "/" + name : folder + "/" + name, st);
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// A folder of the system's that an account other than this one and root
// owns (Debian's /var/cache/man is man's), in a folder of root's own; empty
// when the machine has none.
std::string others_system_folder() {
    for (const char* at :
         {"/var/cache", "/var/lib", "/var/spool", "/var/log", "/var", "/srv", "/opt", "/home"})
        for (const auto& [path, st] : entries_of(at))
            if (S_ISDIR(st.st_mode) && st.st_uid != 0 && st.st_uid != ::geteuid()) return path;
    return {};
}

// A link of root's in a folder of root's own (/etc/os-release, or /bin on a
// merged /usr): to a normal account, another account's link.
std::string roots_system_link() {
    for (const char* at : {"/etc", "/"})
        for (const auto& [path, st] : entries_of(at))
            if (S_ISLNK(st.st_mode) && st.st_uid == 0) return path;
    return {};
}

}  // namespace

// Every refusal of the session's labels' folder, and what it takes, at the
// folder itself, at the shop folder and above it, through links.
TEST(FolderChecks, TheLabelsFolderIsTakenOnlyWhereNoOtherAccountCanChangeIt) {
    using F = FolderFault;
    const std::string labels = "shop/labels-out";
    const std::vector<Row> rows = {
        {"a shop folder of one's own", {{"shop"}}, "shop", true, F::None, labels},
        {"a sticky shop folder open to all", {{"shop", 01777}}, "shop", true, F::OthersMayWrite, "shop"},
        {"a shop folder its group may write", {{"shop", 0775}}, "shop", true, F::OthersMayWrite, "shop"},
        {"a shop folder all may write", {{"shop", 0757}}, "shop", true, F::OthersMayWrite, "shop"},
        {"a sticky folder above", {{"up", 01777}, {"up/shop"}}, "up/shop", true, F::None, "up/" + labels},
        {"a folder above all may write",
         {{"up", 0777}, {"up/shop"}},
         "up/shop",
         true,
         F::OthersMayWriteAbove,
         "up"},
        {"another account's folder above",
         {{"up", 0755, true}, {"up/shop"}},
         "up/shop",
         true,
         F::OwnedByOther,
         "up",
         true},
        {"another account's sticky folder above",
         {{"up", 01777, true}, {"up/shop"}},
         "up/shop",
         true,
         F::OwnedByOther,
         "up",
         true},
        {"another account's folder three above",
         {{"a", 0755, true}, {"a/b"}, {"a/b/c"}, {"a/b/c/shop"}},
         "a/b/c/shop",
         true,
         F::OwnedByOther,
         "a",
         true},
        {"another account's shop folder",
         {{"shop", 0755, true}},
         "shop",
         true,
         F::OwnedByOther,
         "shop",
         true},
        {"another account's labels' folder",
         {{"shop"}, {labels, 0755, true}},
         "shop",
         true,
         F::OwnedByOther,
         labels,
         true},
        {"a sticky labels' folder open to all",
         {{"shop"}, {labels, 01777}},
         "shop",
         true,
         F::OthersMayWrite,
         labels},
        // The walk goes up through "..", never through the name it was given.
        {"a link above to a folder in an open one",
         {{"open", 0777}, {"open/real"}, {"open/real/shop"}, {"link", 0, false, "open/real"}},
         "link/shop",
         true,
         F::OthersMayWriteAbove,
         "open"},
        {"a link of one's own at the labels' name",
         {{"elsewhere"}, {"shop"}, {labels, 0, false, "../elsewhere"}},
         "shop",
         true,
         F::None,
         "elsewhere"},
        {"a link of one's own to a folder open to all",
         {{"elsewhere", 01777}, {"shop"}, {labels, 0, false, "elsewhere"}},
         "shop",
         true,
         F::OthersMayWrite,
         "elsewhere"},
        {"a link of one's own into an open folder",
         {{"open", 0777}, {"open/elsewhere"}, {"shop"}, {labels, 0, false, "open/elsewhere"}},
         "shop",
         true,
         F::OthersMayWriteAbove,
         "open"},
        {"another account's link at the labels' name",
         {{"elsewhere"}, {"shop"}, {labels, 0, true, "elsewhere"}},
         "shop",
         true,
         F::LinkOfOther,
         labels,
         true},
        {"a file at the labels' name",
         {{"shop"}, {labels, 0644, false, "", true}},
         "shop",
         true,
         F::NotAFolder,
         labels},
        {"a line break in the shop folder's name",
         {{"sh\nop"}},
         "sh\nop",
         true,
         F::LineBreak,
         "sh\nop/labels-out"},
        {"a link of one's own to a name with a line break",
         {{"else\nwhere"}, {"shop"}, {labels, 0, false, "else\nwhere"}},
         "shop",
         true,
         F::LineBreak,
         "else\nwhere"},
        // A normal account's session takes a folder others may write, but
        // still follows no link of theirs.
        {"a normal account's sticky shop folder", {{"shop", 01777}}, "shop", false, F::None, labels},
        {"a normal account's shop with another account's link",
         {{"elsewhere"}, {"shop", 0777}, {labels, 0, true, "elsewhere"}},
         "shop",
         false,
         F::LinkOfOther,
         labels,
         true},
    };
    {
        // Every row's tree lies in a folder of the test's own under the
        // temporary folder: one taken whole, or the rows prove nothing.
        const Tree probe;
        const UniqueFd base = probe.open("");
        const FolderDoubt doubt = path_doubt(base.get(), ::geteuid());
        ASSERT_STREQ(fault_name(doubt.fault), fault_name(FolderFault::None))
            << "the test's own folder " << probe.path("") << " is refused at " << doubt.folder
            << " (TMPDIR must lie where no other account can change it)";
    }
    int left_out = 0, asked_as_root = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        uid_t self = ::geteuid();
        if (row.needs_other && !as_root()) {
            // A judged path compares every folder's owner: the tree would be
            // another account's whole.
            if (row.judge) {
                ++left_out;
                continue;
            }
            self = asker_for_others();
            ++asked_as_root;
        }
        Tree tree;
        tree.make(row.tree);
        if (::testing::Test::HasFatalFailure()) return;
        const bool had_labels = tree.exists(row.shop + "/labels-out");
        const UniqueFd shop = tree.open(row.shop);
        const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", self, row.judge);
        EXPECT_STREQ(fault_name(got.doubt.fault), fault_name(row.fault));
        if (row.fault == F::None) {
            const struct stat st = tree.look(row.found);
            EXPECT_TRUE(got.fd);
            EXPECT_EQ(got.device, st.st_dev);
            EXPECT_EQ(got.inode, st.st_ino);
            EXPECT_EQ(got.name, tree.path(row.found));
        } else {
            EXPECT_FALSE(got.fd);
            EXPECT_EQ(got.doubt.folder, tree.path(row.found));
            // A refusal on the way to the shop folder, or of a name no line
            // carries, makes nothing in it.
            if (!had_labels &&
                (row.fault == F::LineBreak || row.found.find("labels-out") == std::string::npos)) {
                EXPECT_FALSE(tree.exists(row.shop + "/labels-out"));
            }
        }
    }
    if (!as_root())
        std::printf(
            "not root: %d rows that need another account's things were asked as root, which makes the"
            " test's own another account's; %d whose judged path needs a mix of both were left out"
            " (the system's own folders and links hold what they can)\n",
            asked_as_root, left_out);
}

// The name swapped for something else between the look and the open: what
// was opened is refused, and nothing is made where the new name points.
TEST(FolderChecks, ANameSwappedBetweenTheLookAndTheOpenIsRefused) {
    const std::vector<std::pair<const char*, std::vector<Entry>>> swaps = {
        {"a folder for another folder", {{"shop"}, {"shop/labels-out"}, {"shop/decoy"}}},
        {"a folder for a link of one's own",
         {{"target"}, {"shop"}, {"shop/labels-out"}, {"shop/decoy", 0, false, "target"}}},
        {"a link of one's own for another",
         {{"target"},
          {"other"},
          {"shop"},
          {"shop/labels-out", 0, false, "target"},
          {"shop/decoy", 0, false, "other"}}},
    };
    for (const auto& [what, entries] : swaps) {
        SCOPED_TRACE(what);
        Tree tree;
        tree.make(entries);
        if (::testing::Test::HasFatalFailure()) return;
        const UniqueFd shop = tree.open("shop");
        const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", ::geteuid(), false, [&] {
            ASSERT_EQ(::renameat2(shop.get(), "labels-out", shop.get(), "decoy", RENAME_EXCHANGE), 0);
        });
        EXPECT_STREQ(fault_name(got.doubt.fault), fault_name(FolderFault::ChangedWhileLookedAt));
        EXPECT_FALSE(got.fd);
    }
}

// Another account swaps the labels' name with a link of its own to a folder
// it may not enter, as fast as it can, while root starts sessions in the
// folder (one the swapper can swap in, so it is not root's session's: the
// path is not judged). No start ever takes the folder behind the link; many
// are refused by the look against the open. A normal account lends the
// swapper its own hands, which root's start then takes for another
// account's; the folder behind the link is its own then, one a start that
// followed the link would take.
TEST(FolderChecks, AnotherAccountSwappingTheNameNeverGetsItsFolderTaken) {
    Tree tree;
    tree.make({{"private", 0700}, {"shop", 0777}, {"shop/labels-out"}});
    const UniqueFd shop = tree.open("shop");
    const struct stat genuine = tree.look("shop/labels-out");
    const struct stat hidden = tree.look("private");
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (!become_another_account() || ::symlinkat(tree.path("private").c_str(), shop.get(), "decoy") != 0)
            ::_exit(1);
        for (;;)
            if (::renameat2(shop.get(), "labels-out", shop.get(), "decoy", RENAME_EXCHANGE) != 0) ::_exit(2);
    }
    if (!as_root())
        std::printf(
            "not root: the swapper has the test's own hands, and may enter the folder behind its link\n");
    int taken = 0, refused_link = 0, changed = 0, starts = 0, other = 0;
    // Enough starts to see the race reached many times, and a bound for a machine that never lets it.
    while (starts < 200000 && (changed < 100 || starts < 2000)) {
        ++starts;
        const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", asker_for_others(), false);
        switch (got.doubt.fault) {
            case FolderFault::None:
                ++taken;
                EXPECT_NE(got.inode, hidden.st_ino)
                    << "start " << starts << " took the folder behind the link";
                EXPECT_EQ(got.inode, genuine.st_ino);
                break;
            case FolderFault::LinkOfOther:
                ++refused_link;
                break;
            case FolderFault::ChangedWhileLookedAt:
                ++changed;
                break;
            default:
                ++other;
                break;
        }
        if (::testing::Test::HasFailure()) break;
    }
    ::kill(swapper, SIGKILL);
    int status = 0;
    ::waitpid(swapper, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the swapper stopped by itself: " << status;
    std::printf("%d starts: %d took the folder, %d refused the link, %d reached the look against the open\n",
                starts, taken, refused_link, changed);
    ::testing::Test::RecordProperty("reached_the_look_against_the_open", changed);
    EXPECT_GT(changed, 0);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(other, 0);
}

// What a normal account cannot make, another account's folder or link, the
// system has: those refusals are held with its own, for root as for anyone.
TEST(FolderChecks, TheSystemsFoldersAndLinksOfOtherAccountsAreRefused) {
    int held = 0;
    std::vector<std::string> lacking;
    if (const std::string theirs = others_system_folder(); theirs.empty()) {
        lacking.push_back("a folder of another account's");
    } else {
        SCOPED_TRACE(theirs);
        // A shop folder of theirs, which root's session would otherwise make
        // its labels' folder in: for a normal account alone, whose hands
        // cannot make it there whatever the code does.
        if (!as_root()) {
            const UniqueFd shop(::open(theirs.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(shop);
            const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", ::geteuid(), true);
            EXPECT_EQ(said(got.doubt), "owned by another account at " + theirs);
            EXPECT_FALSE(got.fd);
            ++held;
        }
        // Their folder through a link of one's own at the labels' name.
        Tree tree;
        tree.make({{"shop"}});
        ASSERT_EQ(::symlink(theirs.c_str(), tree.path("shop/labels-out").c_str()), 0);
        const UniqueFd shop = tree.open("shop");
        const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", ::geteuid(), true);
        EXPECT_EQ(said(got.doubt), "owned by another account at " + theirs);
        EXPECT_FALSE(got.fd);
        ++held;
    }
    if (!as_root()) {
        if (const std::string link = roots_system_link(); link.empty()) {
            lacking.push_back("a link of root's");
        } else {
            SCOPED_TRACE(link);
            const size_t slash = link.rfind('/');
            const std::string folder = slash == 0 ? "/" : link.substr(0, slash);
            const UniqueFd at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(at);
            for (const bool judge : {false, true}) {
                const LabelsFolder got =
                    open_labels_folder(at.get(), link.substr(slash + 1), ::geteuid(), judge);
                EXPECT_EQ(said(got.doubt),
                          "another account's link at " + folder_name(at.get()) + "/" + link.substr(slash + 1))
                    << (judge ? "judged" : "not judged");
                EXPECT_FALSE(got.fd);
                ++held;
            }
        }
    }
    std::printf("%d refusals held with the system's own folders and links", held);
    for (const std::string& what : lacking) std::printf("; left out: this machine has no %s", what.c_str());
    std::printf("\n");
}

// A folder whose ".." the walk cannot open, one its account may not search,
// is refused there: the folders above it were never judged.
TEST(FolderChecks, AFolderAboveThatCannotBeOpenedIsRefused) {
    Tree tree;
    tree.make({{"closed", 0600, as_root()}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const UniqueFd closed(::open(tree.path("closed").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(closed);
    const std::string answer = in_child([&] {
        if (!become_another_account()) return std::string("no other account: ") + std::strerror(errno);
        const FolderDoubt doubt = path_doubt(closed.get(), ::geteuid());
        return said(doubt) + (doubt.error ? std::string(": ") + std::strerror(doubt.error) : "");
    });
    EXPECT_EQ(answer, "cannot open at " + tree.path("closed") + "/..: " + std::strerror(EACCES));
}

// A walk across a mount: the root of a file system and the folder it is
// mounted in may have one inode number (every tmpfs root is 1), and only
// their devices tell them apart. A walk that took them for / would never
// judge the folders above the mount.
TEST(FolderChecks, TheWalkGoesOnAcrossAMount) {
    Tree tree;
    tree.make({{"open"}});
    const std::string open = tree.path("open"), shop = tree.path("open/shop");
    const std::string answer = in_child([&]() -> std::string {
        if (std::string why = own_mount_namespace(); !why.empty()) return why;
        if (::mount("parumoka-test", open.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0777,size=64k") !=
                0 ||
            ::mkdir(shop.c_str(), 0755) != 0 ||
            ::mount("parumoka-test", shop.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755,size=64k") != 0)
            return std::string("skip: no tmpfs to mount: ") + std::strerror(errno);
        struct stat below, above;
        if (::stat(shop.c_str(), &below) != 0 || ::stat(open.c_str(), &above) != 0)
            return std::string("cannot look at the mounts: ") + std::strerror(errno);
        if (below.st_ino != above.st_ino || below.st_dev == above.st_dev)
            return "the mounts' roots are inodes " + std::to_string(below.st_ino) + " and " +
                   std::to_string(above.st_ino);
        const UniqueFd fd(::open(shop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return said(path_doubt(fd.get(), ::geteuid()));
    });
    if (answer.rfind("skip: ", 0) == 0) GTEST_SKIP() << "no mount namespace of the test's own: " << answer;
    EXPECT_EQ(answer, "others may write above at " + open);
}

// Two sessions started at once in a fresh shop folder both make the labels'
// folder: the one whose make finds it made takes the other's.
TEST(FolderChecks, TwoSessionsStartedAtOnceInAFreshFolderBothTakeIt) {
    Tree tree;
    tree.make({{"shop"}});
    const UniqueFd shop = tree.open("shop");
    const std::string labels = tree.path("shop/labels-out");
    // Here about one round in four has both look before either makes.
    constexpr int kRounds = 400;
    std::atomic<int> round{0}, done{0};
    LabelsFolder got[2];
    // Both starts spin on the round, so that one store lets them go at
    // once, and both often look before either makes.
    const auto starts = [&](int which) {
        for (int r = 1; r <= kRounds; ++r) {
            while (round.load() < r) {
            }
            got[which] = open_labels_folder(shop.get(), "labels-out", ::geteuid(), false);
            done.fetch_add(1);
        }
    };
    std::thread first(starts, 0), second(starts, 1);
    int refused = 0;
    for (int r = 1; r <= kRounds; ++r) {
        ::rmdir(labels.c_str());
        round.store(r);
        while (done.load() < 2 * r) std::this_thread::yield();
        for (const LabelsFolder& folder : got)
            if (folder.doubt && ++refused == 1)
                ADD_FAILURE() << "round " << r << ": a start was refused: " << said(folder.doubt);
    }
    first.join();
    second.join();
    EXPECT_EQ(refused, 0) << "of " << 2 * kRounds << " starts";
}

// A shop folder the folder tool cannot open is refused, naming it, and never
// let through as one judged fine.
TEST(FolderChecks, TheFolderToolRefusesAFolderItCannotOpen) {
    Tree tree;
    const std::string missing = tree.path("missing");
    const struct {
        const char* command;
        std::string path;
        bool judged;  // a normal account's session folder is not
    } cases[] = {
        {"session", missing, as_root()},
        {"labels", missing + "/labels-out", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QProcess tool;
        tool.start(QStringLiteral(PARUMOKA_FOLDER_TOOL),
                   {QString::fromLatin1(c.command), QString::fromStdString(c.path)});
        ASSERT_TRUE(tool.waitForFinished(-1)) << tool.errorString().toStdString();
        const std::string err = tool.readAllStandardError().toStdString();
        const std::string out = tool.readAllStandardOutput().toStdString();
        if (!c.judged) {
            EXPECT_EQ(tool.exitCode(), 0) << err;
            continue;
        }
        EXPECT_EQ(tool.exitCode(), 1) << out;
        EXPECT_EQ(err.rfind(missing + ": ", 0), 0u) << err;
        EXPECT_EQ(out, "");
    }
}

// A private folder is one of the account's own, no link, that no one else
// may enter, made so when missing; an empty name is no folder.
TEST(FolderChecks, APrivateFolderIsOnlyOneNoOneElseMayEnter) {
    Tree tree;
    std::vector<Entry> entries = {{"own", 0700},
                                  {"open", 0755},
                                  {"target", 0700},
                                  {"link", 0, false, "target"},
                                  {"file", 0600, false, "", true}};
    entries.push_back({"theirs", 0700, true});
    tree.make(entries);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const UniqueFd at = tree.open("");
    const struct {
        const char* name;
        bool mine;
        bool needs_other = false;
    } cases[] = {
        {"", false},     {"own", true},   {"made", true},          {"open", false},
        {"link", false}, {"file", false}, {"theirs", false, true},
    };
    for (const auto& c : cases) {
        const uid_t self = c.needs_other ? asker_for_others() : ::geteuid();
        EXPECT_EQ(private_folder(at.get(), c.name, self), c.mine) << '"' << c.name << '"';
    }
    EXPECT_EQ(tree.look("made").st_mode & 07777, 0700u);
    EXPECT_FALSE(private_folder(AT_FDCWD, "", ::geteuid()));
}
