/*
 * WorkingFolder makes a temporary folder current while it lives; test_output_dir gives each
 * running test its own temporary folder through a gtest listener that, at test end, keeps a failed
 * test's folder and deletes the rest.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

// The old folder is saved before moving so the destructor can return there.
WorkingFolder::WorkingFolder() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

WorkingFolder::~WorkingFolder() { QDir::setCurrent(old_); }

QString WorkingFolder::path(const QString& name) const { return dir_.filePath(name); }

void WorkingFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray WorkingFolder::read(const QString& name) const {
    QFile f(path(name));
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WorkingFolder::exists(const QString& name) const { return QFileInfo::exists(path(name)); }

namespace {

class TestOutputFolders : public ::testing::EmptyTestEventListener {
  public:
    QString dir_for(const ::testing::TestInfo& test) {
        // Makes a folder on first use, or when a different test asks, first finishing the previous
        // test's folder.
        if (!dir_ || test_ != &test) {
            finish();
            QString name = QStringLiteral("%1.%2").arg(test.test_suite_name(), test.name());
            // Parameterised test names contain slashes, which would otherwise form subfolders.
            name.replace(u'/', u'_');
            dir_ = std::make_unique<QTemporaryDir>(
                QDir::temp().filePath(QStringLiteral("parumoka-") + name + QStringLiteral("-XXXXXX")));
            test_ = &test;
        }
        return dir_->path();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { finish(); }

  private:
    void finish() {
        if (!dir_) return;
        if (test_->result()->Failed()) {
            // Only failed tests keep their folder; reset then leaves it on disk.
            dir_->setAutoRemove(false);
            std::printf("What the test kept is in %s\n", qPrintable(dir_->path()));
        }
        dir_.reset();
        test_ = nullptr;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    const ::testing::TestInfo* test_ = nullptr;
};

}  // namespace

QString test_output_dir() {
    // Made and appended to the listeners once, on the first call.
    static TestOutputFolders* folders = [] {
        auto* f = new TestOutputFolders;
        ::testing::UnitTest::GetInstance()->listeners().Append(f);  // gtest owns it from here
        return f;
    }();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, one shared folder serves until exit.
    if (!test) {
        static QTemporaryDir outside_tests;
        return outside_tests.path();
    }
    return folders->dir_for(*test);
}
