#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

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
