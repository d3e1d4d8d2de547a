#include "platform/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "support/program_copy.h"
#include "support/scoped_env.h"

using namespace platform;

namespace platform {
void PrintTo(InstanceLock lock, std::ostream* os) {
    *os << (lock == InstanceLock::Held ? "held" : lock == InstanceLock::InUse ? "in use" : "unavailable");
}
}  // namespace platform

namespace {

class LockFolder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The runtime folder a case points the lock at, put back when the case ends.
    void use_runtime(const QString& path) {
        runtime.reset();
        runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(path).toStdString());
    }
    QString folder(const QString& name, mode_t mode) const {
        const QString path = dir.path() + u'/' + name;
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QTemporaryDir dir;
    std::optional<ScopedEnv> runtime;
};

}  // namespace

TEST_F(LockFolder, SecondHolderIsRefusedAndTheLockIsFreedOnExit) {
    const QString lock = folder("run", 0700) + "/parumoka.lock";
    {
        SingleInstance first(lock);
        SingleInstance second(lock);
        EXPECT_EQ(first.state(), InstanceLock::Held);
        EXPECT_EQ(second.state(), InstanceLock::InUse);
    }
    SingleInstance after(lock);
    EXPECT_EQ(after.state(), InstanceLock::Held);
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
    EXPECT_EQ(instance.state(), InstanceLock::Held);
}

TEST_F(LockFolder, OnlyAFolderNoOneElseCanEnterHoldsTheLock) {
    use_runtime(folder("private", 0700));
    EXPECT_EQ(SingleInstance::default_lock_path(), dir.path() + "/private/parumoka.lock");

    // A runtime folder others can write (or a link in its place) is not trusted.
    const QString open_to_all = folder("open", 0777);
    use_runtime(open_to_all);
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

// A live holder keeps its lock however long it has run: a shop leaves the
// program open all day.
TEST_F(LockFolder, ALiveHoldersOldLockIsNeverTakenOver) {
    const QString lock = folder("run", 0700) + "/parumoka.lock";
    QFile held(lock);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write(QByteArray::number(::getpid()) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    held.close();
    const struct timeval a_day_ago[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(lock).constData(), a_day_ago), 0);
    EXPECT_EQ(SingleInstance(lock).state(), InstanceLock::InUse);
}

// A folder of another account's is no private place for this user's lock,
// however closed it is to everyone else.
TEST_F(LockFolder, AnotherAccountsClosedFolderIsNoPrivateFolder) {
    QString theirs;
    if (::geteuid() == 0) {
        theirs = folder("nobodys", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    } else {
        struct stat st;
        if (::stat("/root", &st) != 0 || st.st_uid == ::getuid() || (st.st_mode & 077) != 0)
            GTEST_SKIP() << "no closed folder of another account's here";
        theirs = QStringLiteral("/root");
    }
    EXPECT_EQ(SingleInstance::private_folder(theirs), QString());
    use_runtime(theirs);
    EXPECT_FALSE(SingleInstance::default_lock_path().startsWith(theirs));
}

// The folder's lock stays with this program: a child it starts (lp, a
// browser for the help) must not hold the folder after the program ends.
TEST_F(LockFolder, TheFoldersLockIsNotHandedToChildren) {
    const QString shared = folder("shared", 0777);
    SingleInstance instance(folder("run", 0700) + "/parumoka.lock", shared);
    ASSERT_EQ(instance.state(), InstanceLock::Held);
    int found = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() != QFileInfo(shared).canonicalFilePath()) continue;
        ++found;
        const int flags = ::fcntl(fd.fileName().toInt(), F_GETFD);
        EXPECT_NE(flags & FD_CLOEXEC, 0) << fd.fileName().toStdString();
    }
    EXPECT_GE(found, 1);
}

namespace {

// Everything in the folders, as far as a copy could change it: each entry's
// kind, bits, owner, size, link target and contents.
std::string snapshot(const QStringList& folders) {
    QString seen;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = dir.filePath(name);
            struct stat st;
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
            QString entry = QStringLiteral("%1 %2 %3 %4 %5")
                                .arg(path)
                                .arg(st.st_mode, 0, 8)
                                .arg(st.st_uid)
                                .arg(st.st_size)
                                .arg(QFile::symLinkTarget(path));
            if (S_ISREG(st.st_mode)) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly)) entry += u' ' + QString::fromLatin1(f.readAll().toHex());
            }
            seen += entry + u'\n';
        }
    }
    return seen.toStdString();
}

void make_file(const QString& path, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Where the suite runs as root, the second copy is another account's, the
// one a shared shop folder lets in; otherwise another session of this user's.
Account second_account() { return ::geteuid() == 0 ? Account::Nobody : Account::Own; }

}  // namespace

// The data folder's lock is held on the folder itself: no file is made for it,
// another copy on the folder is refused, and a copy that its user's lock
// refuses never touches the folder at all.
TEST_F(LockFolder, TheFolderItselfIsLockedAndNothingIsMadeInIt) {
    const QString shared = folder("shared", 0777);
    const QString lock = folder("run1", 0700) + "/parumoka.lock";
    {
        SingleInstance first(lock, shared);
        EXPECT_EQ(first.state(), InstanceLock::Held);
        EXPECT_EQ(snapshot({shared}), "");
        SingleInstance other_session(folder("run2", 0700) + "/parumoka.lock", shared);
        EXPECT_EQ(other_session.state(), InstanceLock::InUse);
        const QString other = folder("other", 0777);
        SingleInstance same_user(lock, other);
        EXPECT_EQ(same_user.state(), InstanceLock::InUse);
        SingleInstance other_session_elsewhere(folder("run3", 0700) + "/parumoka.lock", other);
        EXPECT_EQ(other_session_elsewhere.state(), InstanceLock::Held);
    }
    EXPECT_EQ(SingleInstance(lock, shared).state(), InstanceLock::Held);
}

// Whatever another account places, deletes or replaces at the name the lock
// file once had, a second copy on a folder in use is refused and changes
// nothing; the first copy's end, a crash included, frees the folder, and the
// other account's copy then holds it against this one's.
TEST_F(LockFolder, NoNamePlantedInTheFolderLetsASecondCopyIn) {
    const QString outside = folder("outside", 0755);
    const QString victim = outside + "/victim";
    QFile precious(victim);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("precious");
    precious.close();
    struct Planted {
        const char* kind;
        std::function<void(const QByteArray&)> before, while_held;
    };
    const auto nothing = [](const QByteArray&) {};
    const auto link_to = [](const QString& target) {
        return [target](const QByteArray& name) { ASSERT_EQ(::symlink(QFile::encodeName(target), name), 0); };
    };
    const auto own_file = [](const QByteArray& name) { make_file(QFile::decodeName(name), 0644); };
    const Planted table[] = {
        {"a link to a file outside", link_to(victim), nothing},
        {"a dangling link", link_to(outside + "/missing"), nothing},
        {"a pipe", [](const QByteArray& name) { ASSERT_EQ(::mkfifo(name, 0666), 0); }, nothing},
        {"a folder", [](const QByteArray& name) { ASSERT_EQ(::mkdir(name, 0777), 0); }, nothing},
        {"a link to /dev/null", link_to("/dev/null"), nothing},
        {"a file only its owner may open",
         [](const QByteArray& name) { make_file(QFile::decodeName(name), 0600); }, nothing},
        {"a lock file deleted while a copy runs", own_file,
         [](const QByteArray& name) { ASSERT_EQ(::unlink(name), 0); }},
        {"a lock file replaced while a copy runs", own_file,
         [](const QByteArray& name) {
             ASSERT_EQ(::unlink(name), 0);
             make_file(QFile::decodeName(name), 0666);
         }},
    };
    int row = 0;
    for (const Planted& planted : table) {
        SCOPED_TRACE(planted.kind);
        const QString shared = folder(QStringLiteral("shared%1").arg(++row), 0777);
        const QByteArray name = QFile::encodeName(shared + "/.parumoka.lock");
        planted.before(name);
        ProgramCopy first(PARUMOKA_PROGRAM_COPY, shared, folder("run", 0700));
        ASSERT_EQ(first.answer(), "held") << first.failure();
        planted.while_held(name);
        const std::string before = snapshot({shared, outside});
        {
            ProgramCopy second(PARUMOKA_PROGRAM_COPY, shared, QString(), second_account());
            EXPECT_EQ(second.answer(), "in use") << second.failure();
        }
        EXPECT_EQ(snapshot({shared, outside}), before);
        first.kill();
        ProgramCopy next(PARUMOKA_PROGRAM_COPY, shared, QString(), second_account());
        EXPECT_EQ(next.answer(), "held") << next.failure();
        EXPECT_EQ(SingleInstance(folder("run", 0700) + "/parumoka.lock", shared).state(),
                  InstanceLock::InUse);
    }
}

// A folder that gives this account no lock (here: one it may enter and
// write but not read) never runs a copy unguarded.
TEST_F(LockFolder, AFolderThatGivesNoLockIsSaidSoAndWrittenNothing) {
    const QString closed = folder("closed", ::geteuid() == 0 ? 0333 : 0300);
    ProgramCopy copy(PARUMOKA_PROGRAM_COPY, closed, QString(), second_account());
    EXPECT_EQ(copy.answer(), "cannot lock") << copy.failure();
    ::chmod(QFile::encodeName(closed).constData(), 0700);
    EXPECT_EQ(snapshot({closed}), "");
}

// Anyone who may read a folder may lock it. A process that is no copy of the
// program (here flock(1); as root, of another account's) is told apart from a
// second copy, by its process, program and account as the lock table tells,
// and once it ends the folder is free again.
TEST_F(LockFolder, AnotherProgramsLockOnTheFolderNamesItsHolder) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    const QString shared = folder("shared", 0755);
    const bool root = ::geteuid() == 0;
    QStringList command{"flock", "-n", shared, "-c", "echo locked; exec cat"};
    if (root)
        command =
            QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"} + command;
    QProcess holder;
    holder.start(command.takeFirst(), command);
    ASSERT_TRUE(holder.waitForStarted(-1));
    while (!holder.canReadLine() && holder.state() == QProcess::Running) holder.waitForReadyRead(-1);
    ASSERT_EQ(holder.readLine(), "locked\n") << holder.readAllStandardError().toStdString();

    const QString lock = folder("run", 0700) + "/parumoka.lock";
    {
        SingleInstance copy(lock, shared);
        EXPECT_EQ(copy.state(), InstanceLock::HeldByOther);
        EXPECT_EQ(copy.holder().pid, holder.processId());
        EXPECT_EQ(copy.holder().program, "flock");
        EXPECT_EQ(copy.holder().account,
                  QString::fromLocal8Bit(::getpwuid(root ? 65534 : ::geteuid())->pw_name));
    }
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(-1));
    EXPECT_EQ(SingleInstance(lock, shared).state(), InstanceLock::Held);
}
