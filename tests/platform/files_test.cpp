#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/picture_file.h"
#include "platform/services.h"
#include "platform/unique_fd.h"
#include "support/huge_file.h"
#include "support/patience.h"
#include "support/planted_fifos.h"
#include "support/pulled_stick.h"
#include "support/temp_dir.h"
#include "support/thread_io.h"

using namespace platform;

namespace {

class FailingOps : public FileOps {
  public:
    // Sync and Close: the bytes went out, but the disk reports a delayed write
    // error at the flush or the close, as a failing USB stick does.
    enum Step { None, Write, Sync, Close, Rename } fail = None;
    bool write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) override {
        if (fail == Write) {
            FileOps::write_new(path, bytes.left(bytes.size() / 2), mode);  // a half-written temporary file
            return false;
        }
        return FileOps::write_new(path, bytes, mode);
    }
    bool sync(int fd) override { return fail != Sync && FileOps::sync(fd); }
    bool close(int fd) override { return FileOps::close(fd) && fail != Close; }
    bool rename_over(const QString& from, const QString& to) override {
        return fail == Rename ? false : FileOps::rename_over(from, to);
    }
};

}  // namespace

TEST(ReplaceFile, FailureAtAnyStepKeepsTheOldFile) {
    for (auto step : {FailingOps::Write, FailingOps::Sync, FailingOps::Close, FailingOps::Rename}) {
        WorkingFolder wf;
        wf.write("data.tsv", "old\r\n");
        FailingOps ops;
        ops.fail = step;
        {
            ScopedService<FileOps> in_place(ops);
            EXPECT_FALSE(replace_file("data.tsv", "data.tmp", "new\r\n")) << step;
            EXPECT_EQ(write_file("fresh.tsv", "new\r\n"), step == FailingOps::Rename) << step;
        }
        EXPECT_EQ(wf.read("data.tsv"), QByteArray("old\r\n")) << step;
        EXPECT_FALSE(wf.exists("data.tmp")) << step;
    }
    WorkingFolder wf;
    wf.write("data.tsv", "old\r\n");
    EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "new\r\n"));
    EXPECT_EQ(wf.read("data.tsv"), QByteArray("new\r\n"));
    EXPECT_FALSE(wf.exists("data.tmp"));
}

namespace {

QByteArray name_of(const WorkingFolder& wf, const QString& name) { return QFile::encodeName(wf.path(name)); }

}  // namespace

// Someone who prepared the stick may have left links or pipes under the names
// a rewrite uses; nothing outside the folder is written and nothing waits.
TEST(ReplaceFile, PlantedLinksAndPipesNeverRedirectOrBlockAWrite) {
    WorkingFolder wf;
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    wf.write("data.tsv", "old\r\n");
    ASSERT_TRUE(QFile::link(victim, wf.path("data.tmp")));
    EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "new\r\n"));
    EXPECT_EQ(wf.read("data.tsv"), "new\r\n");
    EXPECT_TRUE(QFileInfo(wf.path("data.tmp.1")).isSymLink());  // moved aside like any stale temporary

    // A link planted between that check and the write is refused, not followed.
    ASSERT_TRUE(QFile::link(victim, wf.path("late.tmp")));
    EXPECT_FALSE(file_ops().write_new("late.tmp", "new", std::nullopt));
    EXPECT_FALSE(write_file("late.tmp", "new"));
    // The same for a link to a file that does not exist yet.
    ASSERT_TRUE(QFile::link(outside.filePath("created"), wf.path("dangling")));
    EXPECT_FALSE(write_file("dangling", "new"));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("created")));

    ASSERT_EQ(::mkfifo(name_of(wf, "pipe.tsv").constData(), 0644), 0);
    EXPECT_EQ(read_file("pipe.tsv", 1000), std::nullopt);
    EXPECT_FALSE(replace_file("pipe.tsv", "pipe.tmp", "new"));
    ASSERT_EQ(::mkfifo(name_of(wf, "data.tmp").constData(), 0644), 0);
    EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "newer\r\n"));
    EXPECT_EQ(wf.read("data.tsv"), "newer\r\n");
    QDir().mkdir(wf.path("folder.tsv"));
    EXPECT_EQ(read_file("folder.tsv", 1000), std::nullopt);
    EXPECT_FALSE(replace_file("folder.tsv", "folder.tmp", "new"));

    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
}

TEST(ReplaceFile, KeepsTheFilesNatureOrRefuses) {
    WorkingFolder wf;
    wf.write("data.tsv", "old\r\n");
    ::chmod(name_of(wf, "data.tsv").constData(), 0640);
    EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "new\r\n"));
    struct stat st;
    ASSERT_EQ(::stat(name_of(wf, "data.tsv").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ::chmod(name_of(wf, "data.tsv").constData(), 0444);
    EXPECT_FALSE(replace_file("data.tsv", "data.tmp", "newer\r\n"));
    EXPECT_EQ(wf.read("data.tsv"), "new\r\n");
    ASSERT_EQ(::stat(name_of(wf, "data.tsv").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    // Renaming over a link would leave its target stale behind a regular file.
    wf.write("real.tsv", "old\r\n");
    ASSERT_TRUE(QFile::link(wf.path("real.tsv"), wf.path("link.tsv")));
    EXPECT_FALSE(replace_file("link.tsv", "link.tmp", "new\r\n"));
    EXPECT_TRUE(QFileInfo(wf.path("link.tsv")).isSymLink());
    EXPECT_EQ(wf.read("real.tsv"), "old\r\n");
    EXPECT_FALSE(wf.exists("link.tmp"));
}

TEST(ReplaceFile, StaleTemporariesLeaveOnlyTheNewest) {
    WorkingFolder wf;
    wf.write("data.tsv", "old\r\n");
    for (int n = 2; n <= 30; ++n) wf.write("data.tmp." + QString::number(n), "older");
    wf.write("data.tmp.x", "not ours");
    for (const char* cut : {"cut 1", "cut 2"}) {
        wf.write("data.tmp", cut);
        EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "new\r\n"));
    }
    EXPECT_EQ(wf.read("data.tmp.1"), "cut 2");
    EXPECT_EQ(QDir(wf.path("")).entryList({"data.tmp*"}, QDir::Files),
              (QStringList{"data.tmp.1", "data.tmp.x"}));
}

TEST(ReplaceFile, APulledStickIsReportedBeforeTheWriteAndBeforeTheRename) {
    // Check 0 is the window's load; 1 comes before the write, 2 before the rename.
    for (int pulled_at : {1, 2}) {
        WorkingFolder wf;
        wf.write("data.tsv", "old\r\n");
        PulledStick stick(pulled_at);
        const FolderVolume volume = FolderVolume::of("");
        EXPECT_EQ(replace_file_on(volume, "data.tsv", "data.tmp", "new\r\n"), WriteResult::VolumeMissing);
        EXPECT_EQ(wf.read("data.tsv"), "old\r\n");
        EXPECT_FALSE(wf.exists("data.tmp"));
    }
    WorkingFolder wf;
    EXPECT_EQ(replace_file_on(FolderVolume::of(""), "data.tsv", "data.tmp", "new\r\n"), WriteResult::Written);
    EXPECT_EQ(replace_file_on(FolderVolume::of("gone/"), "gone/data.tsv", "gone/data.tmp", "new\r\n"),
              WriteResult::VolumeMissing);
}

// Pictures are the shop's own files: whatever is found at a picture's name
// reads as no picture, at once, unless it is a regular file holding one.
TEST(ReadPicture, OnlyARegularFileOfBoundedSizeIsRead) {
    WorkingFolder wf;
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(wf.path("0001.bmp"), "BMP"));
    const QImage read = read_picture("0001.bmp");
    EXPECT_EQ(read.size(), QSize(6, 4));
    EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(file_opens("0001.bmp"));

    wf.write("text.bmp", "not a picture");
    QDir().mkdir(wf.path("folder.bmp"));
    {
        QFile huge(wf.path("huge.bmp"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(wf.read("0001.bmp"));
        ASSERT_TRUE(huge.resize(kMostPictureBytes + 1));  // sparse: no disk taken
    }
    EXPECT_TRUE(read_picture("text.bmp").isNull());
    EXPECT_TRUE(read_picture("missing.bmp").isNull());
    EXPECT_TRUE(read_picture("folder.bmp").isNull());
    EXPECT_TRUE(read_picture("huge.bmp").isNull());
    EXPECT_FALSE(file_opens("folder.bmp"));
    EXPECT_FALSE(file_opens("missing.bmp"));

    PlantedFifos fifos({wf.path("pipe.bmp")});
    ASSERT_TRUE(fifos.all_planted());
    EXPECT_TRUE(read_picture("pipe.bmp").isNull());
    EXPECT_FALSE(file_opens("pipe.bmp"));
    EXPECT_EQ(read_file("pipe.bmp", 1000), std::nullopt);
    EXPECT_EQ(fifos.opened().join(u' ').toStdString(), "");
}

namespace {

// Looks at every new file the moment it is created, before a byte is in it.
class WatchedCreation : public FileOps {
  public:
    int create_new(const QString& path, std::optional<mode_t> mode) override {
        const int fd = FileOps::create_new(path, mode);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            modes.push_back(st.st_mode & 07777);
            sizes.push_back(st.st_size);
        }
        return fd;
    }
    std::vector<mode_t> modes;
    std::vector<off_t> sizes;

  private:
    platform::ScopedService<platform::FileOps> in_place_{*this};
};

mode_t mode_of(const WorkingFolder& wf, const QString& name) {
    struct stat st;
    return ::stat(name_of(wf, name).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// While the new content is written, the temporary file is no more open to
// other users than the file it replaces; afterwards the file has the old
// file's bits, or a new one what the umask leaves of 0666, as other
// programs' files have.
TEST(ReplaceFile, TheTemporaryHasTheOldFilesModeFromTheStart) {
    const mode_t umask_bits = ::umask(022);
    for (const mode_t old_mode : {0600u, 0640u, 0664u, 0644u}) {
        WorkingFolder wf;
        wf.write("data.tsv", "old\r\n");
        ::chmod(name_of(wf, "data.tsv").constData(), old_mode);
        WatchedCreation watch;
        EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "new\r\n"));
        ASSERT_EQ(watch.modes.size(), 1u);
        EXPECT_EQ(watch.modes[0], old_mode) << std::oct << old_mode;
        EXPECT_EQ(watch.sizes[0], 0);
        EXPECT_EQ(mode_of(wf, "data.tsv"), old_mode) << std::oct << old_mode;
    }
    for (const auto& [mask, made] : {std::pair<mode_t, mode_t>{022, 0644}, {002, 0664}, {077, 0600}}) {
        ::umask(mask);
        WorkingFolder wf;
        WatchedCreation watch;
        EXPECT_TRUE(replace_file("new.tsv", "new.tmp", "new\r\n"));
        EXPECT_TRUE(write_file("other.tsv", "new\r\n"));
        EXPECT_EQ(watch.modes, (std::vector<mode_t>{made, made})) << std::oct << mask;
        EXPECT_EQ(mode_of(wf, "new.tsv"), made) << std::oct << mask;
        EXPECT_EQ(mode_of(wf, "other.tsv"), made) << std::oct << mask;
    }
    ::umask(umask_bits);
}

namespace {

// The stick leaves after the temporary file is written: its folder goes with
// it (still open to whoever holds it, as after a lazy unmount) and a bare
// mount point folder of another disk takes its place, until it comes back.
class StickPulledAfterTheWrite : public PulledStick {
  public:
    StickPulledAfterTheWrite(const QString& mount, const QString& away)
        : PulledStick(1000), mount_(QFile::encodeName(mount)), away_(QFile::encodeName(away)) {}
    bool write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) override {
        const bool ok = FileOps::write_new(path, bytes, mode);
        if (::rename(mount_.constData(), away_.constData()) == 0 && ::mkdir(mount_.constData(), 0755) == 0)
            pull_now();
        return ok;
    }
    void plug_back_in() {
        ::rmdir(mount_.constData());
        ::rename(away_.constData(), mount_.constData());
    }

  private:
    QByteArray mount_, away_;
};

}  // namespace

TEST(ReplaceFile, AStickPulledBeforeTheRenameIsReportedAndKeepsNoTemporary) {
    for (const mode_t old_mode : {0644u, 0600u}) {
        WorkingFolder wf;
        QDir().mkdir(wf.path("stick"));
        wf.write("stick/data.tsv", "old\r\n");
        ::chmod(name_of(wf, "stick/data.tsv").constData(), old_mode);
        StickPulledAfterTheWrite stick(wf.path("stick"), wf.path("away"));
        const FolderVolume volume = FolderVolume::of("stick/");
        EXPECT_EQ(replace_file_on(volume, "stick/data.tsv", "stick/data.tmp", "new\r\n"),
                  WriteResult::VolumeMissing);
        stick.plug_back_in();
        EXPECT_EQ(wf.read("stick/data.tsv"), "old\r\n");
        EXPECT_EQ(QDir(wf.path("stick")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"data.tsv"});
    }
}

// A file beyond its bound is refused before a byte of it is read, at once
// however large it is; and a file that holds more than its size said when it
// was opened (as one that grows while it is read: a /proc file says it is
// empty) is held to the bound all the same.
TEST(ReadFile, TheBoundHoldsBeforeAndDuringTheRead) {
    WorkingFolder wf;
    ASSERT_TRUE(plant_huge_file(wf.path("huge.tsv"), "0000\t", 256LL * 1024 * 1024));
    const qint64 before = thread_io_count("rchar");
    ASSERT_GE(before, 0);
    EXPECT_EQ(read_file(wf.path("huge.tsv"), 1024 * 1024), std::nullopt);
    EXPECT_LT(thread_io_count("rchar") - before, 4096);

    const QString grown = QStringLiteral("/proc/self/maps");
    ASSERT_EQ(QFileInfo(grown).size(), 0);
    const std::optional<QByteArray> whole = read_file(grown, 1024 * 1024);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->size(), 64);
    EXPECT_FALSE(read_file(grown, 64).has_value());
}

// A close the system refuses (a write it held back and then lost) is no file
// closed: a descriptor that is not open is the one such close that a test
// can make for certain.
TEST(UniqueFd, ACloseTheSystemRefusesIsReported) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    // No descriptor is ever numbered at the limit.
    const int never_open = int(std::min<rlim_t>(files.rlim_cur, 1 << 20));
    EXPECT_FALSE(UniqueFd(never_open).close());
    EXPECT_FALSE(FileOps().close(never_open));
    EXPECT_FALSE(UniqueFd().close());
    WorkingFolder wf;
    EXPECT_TRUE(UniqueFd(::open(name_of(wf, ".").constData(), O_RDONLY | O_DIRECTORY)).close());
}

namespace {

// Whether thread `tid` of this process waits inside an open().
bool waits_in_open(pid_t tid) {
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    return call.open(QIODevice::ReadOnly) && call.readAll().startsWith(QByteArray::number(SYS_openat) + ' ');
}

}  // namespace

// Another program's writer waiting on a pipe planted at a file's name (a
// logger's, a fetcher's) is never let through by the program looking at the
// name: looking at a file that is none opens nothing.
TEST(ReadFile, AWriterWaitingOnAPlantedPipeIsNeverLetThrough) {
    WorkingFolder wf;
    const QByteArray pipe = name_of(wf, "pipe.bmp");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    std::atomic<pid_t> writer_tid{0};
    std::atomic<bool> let_through{false};
    std::thread writer([&] {
        writer_tid = pid_t(::syscall(SYS_gettid));
        const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        let_through = true;
        if (fd >= 0) ::close(fd);
    });
    const bool waiting =
        QTest::qWaitFor([&] { return writer_tid != 0 && waits_in_open(writer_tid); }, kPatienceMs);
    if (waiting) {
        EXPECT_EQ(read_file("pipe.bmp", 1000), std::nullopt);
        EXPECT_TRUE(read_picture("pipe.bmp").isNull());
        EXPECT_FALSE(file_opens("pipe.bmp"));
        // A writer the pipe was opened for would be on its way at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(let_through);
    }
    // The test lets it through itself.
    const UniqueFd reader(::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    writer.join();
    EXPECT_TRUE(waiting) << "the writer was never seen waiting in its open";
    EXPECT_TRUE(let_through);
}
