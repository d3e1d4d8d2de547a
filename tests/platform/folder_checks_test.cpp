#include "platform/folder_checks.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The account that stands for "another account" where the suite runs as
// root; elsewhere the rows that need one are left out.
constexpr uid_t kOther = 65534;

bool as_root() { return ::geteuid() == 0; }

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
            if (e->others) {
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
        const Tree probe;
        const UniqueFd base = probe.open("");
        if (const FolderDoubt doubt = path_doubt(base.get(), ::geteuid()))
            GTEST_SKIP() << "the temporary folders lie where other accounts could change them: "
                         << doubt.folder;
    }
    int left_out = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needs_other && !as_root()) {
            ++left_out;
            continue;
        }
        Tree tree;
        tree.make(row.tree);
        if (::testing::Test::HasFatalFailure()) return;
        const bool had_labels = tree.exists(row.shop + "/labels-out");
        const UniqueFd shop = tree.open(row.shop);
        const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", ::geteuid(), row.judge);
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
    if (left_out > 0) std::printf("not root: %d rows that need another account were left out\n", left_out);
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
// only root may enter, as fast as it can, while root starts sessions in the
// folder (one the swapper can swap in, so it is not root's session's: the
// path is not judged). No start ever takes the folder behind the link; many
// are refused by the look against the open.
TEST(FolderChecks, AnotherAccountSwappingTheNameNeverGetsItsFolderTaken) {
    if (!as_root()) GTEST_SKIP() << "another account's hands need root to lend them";
    Tree tree;
    tree.make({{"private", 0700}, {"shop", 0777}, {"shop/labels-out"}});
    const UniqueFd shop = tree.open("shop");
    const struct stat genuine = tree.look("shop/labels-out");
    const struct stat hidden = tree.look("private");
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOther, kOther, kOther) != 0 ||
            ::setresuid(kOther, kOther, kOther) != 0 ||
            ::symlinkat(tree.path("private").c_str(), shop.get(), "decoy") != 0)
            ::_exit(1);
        for (;;)
            if (::renameat2(shop.get(), "labels-out", shop.get(), "decoy", RENAME_EXCHANGE) != 0) ::_exit(2);
    }
    int taken = 0, refused_link = 0, changed = 0, starts = 0, other = 0;
    // Enough starts to see the race reached many times, and a bound for a machine that never lets it.
    while (starts < 200000 && (changed < 100 || starts < 2000)) {
        ++starts;
        const LabelsFolder got = open_labels_folder(shop.get(), "labels-out", 0, false);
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
