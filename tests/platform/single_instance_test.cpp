#include "platform/single_instance.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "support/program_copy.h"

using namespace platform;

namespace {

class LockFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        old_runtime = qgetenv("XDG_RUNTIME_DIR");
        had_runtime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    }
    void TearDown() override {
        if (had_runtime)
            qputenv("XDG_RUNTIME_DIR", old_runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString folder(const QString& name, mode_t mode) const {
        const QString path = dir.path() + u'/' + name;
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QTemporaryDir dir;
    QByteArray old_runtime;
    bool had_runtime = false;
};

}  // namespace

TEST_F(LockFolder, SecondHolderIsRefusedAndTheLockIsFreedOnExit) {
    const QString lock = folder("run", 0700) + "/parumoka.lock";
    {
        SingleInstance first(lock);
        SingleInstance second(lock);
        EXPECT_TRUE(first.acquired());
        EXPECT_FALSE(second.acquired());
    }
    SingleInstance after(lock);
    EXPECT_TRUE(after.acquired());
}

TEST_F(LockFolder, ALockLeftByAProcessThatIsGoneIsTakenOver) {
    const QString lock = folder("run", 0700) + "/parumoka.lock";
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    QFile stale(lock);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(child) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                QSysInfo::machineHostName().toUtf8() + '\n');
    stale.close();
    SingleInstance instance(lock);
    EXPECT_TRUE(instance.acquired());
}

TEST_F(LockFolder, OnlyAFolderNoOneElseCanEnterHoldsTheLock) {
    qputenv("XDG_RUNTIME_DIR", folder("private", 0700).toUtf8());
    EXPECT_EQ(SingleInstance::default_lock_path(), dir.path() + "/private/parumoka.lock");

    // A runtime folder others can write (or a link in its place) is not trusted.
    const QString open_to_all = folder("open", 0777);
    qputenv("XDG_RUNTIME_DIR", open_to_all.toUtf8());
    EXPECT_FALSE(SingleInstance::default_lock_path().startsWith(open_to_all));
    EXPECT_TRUE(SingleInstance::private_folder(open_to_all).isEmpty());
    const QString link = dir.path() + "/link";
    ASSERT_TRUE(QFile::link(folder("target", 0700), link));
    EXPECT_TRUE(SingleInstance::private_folder(link).isEmpty());

    // A missing one is made private.
    const QString made = dir.path() + "/made";
    EXPECT_EQ(SingleInstance::private_folder(made), made);
    EXPECT_EQ(QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
}

namespace {

mode_t mode_of(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

}  // namespace

// The data folder's lock file is there for every account of a shared folder
// (0644 past the umask), a file already at its name is locked as it is, and
// nothing planted at the name is followed or waited on: such a folder runs
// unguarded, as a user without a private folder does. A copy that its user's
// lock refuses never touches the folder.
TEST_F(LockFolder, TheFolderLockServesEveryAccountAndFollowsNothingPlanted) {
    const mode_t old_umask = ::umask(077);
    const QString shared = folder("shared", 0777);
    const QString lock = folder("run", 0700) + "/parumoka.lock";
    {
        SingleInstance first(lock, shared);
        EXPECT_TRUE(first.acquired());
        EXPECT_EQ(mode_of(SingleInstance::folder_lock_path(shared)), 0644u);
        const QString other = folder("other", 0777);
        SingleInstance same_user(lock, other);
        EXPECT_FALSE(same_user.acquired());
        EXPECT_TRUE(
            QDir(other).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
    ::umask(old_umask);

    const QString kept = folder("kept", 0777);
    QFile existing(SingleInstance::folder_lock_path(kept));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    {
        SingleInstance first(folder("run1", 0700) + "/parumoka.lock", kept);
        SingleInstance second(folder("run2", 0700) + "/parumoka.lock", kept);
        EXPECT_TRUE(first.acquired());
        EXPECT_FALSE(second.acquired());
    }
    EXPECT_EQ(contents(SingleInstance::folder_lock_path(kept)), "kept");

    const QString victim = dir.path() + "/victim";
    QFile outside(victim);
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("precious");
    outside.close();
    const mode_t victim_mode = mode_of(victim);
    const QString linked = folder("linked", 0777);
    ASSERT_TRUE(QFile::link(victim, SingleInstance::folder_lock_path(linked)));
    const QString piped = folder("piped", 0777);
    ASSERT_EQ(::mkfifo(QFile::encodeName(SingleInstance::folder_lock_path(piped)).constData(), 0666), 0);
    for (const QString& planted : {linked, piped}) {
        SingleInstance first(folder("run3", 0700) + "/parumoka.lock", planted);
        SingleInstance second(folder("run4", 0700) + "/parumoka.lock", planted);
        EXPECT_TRUE(first.acquired()) << planted.toStdString();
        EXPECT_TRUE(second.acquired()) << planted.toStdString();
    }
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_EQ(mode_of(victim), victim_mode);
}

// Another account's copy on a shared folder opens the lock file this one made
// and keeps this one out, until it is killed: the kernel lets go of the lock
// with the process, so a crashed copy never locks the folder for good.
TEST_F(LockFolder, AnotherAccountsCopyHoldsASharedFolderUntilItIsKilled) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account needs root to start";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString shared = folder("shared", 0777);
    const QString lock = folder("run", 0700) + "/parumoka.lock";
    const mode_t old_umask = ::umask(077);
    { EXPECT_TRUE(SingleInstance(lock, shared).acquired()); }  // makes the lock file, and lets go
    ::umask(old_umask);

    ProgramCopy other(PARUMOKA_PROGRAM_COPY, shared, QString(), [] {
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(127);
    });
    ASSERT_EQ(other.answer(), "acquired");
    EXPECT_FALSE(SingleInstance(lock, shared).acquired());
    other.kill();
    EXPECT_TRUE(SingleInstance(lock, shared).acquired());
}
