#include "platform/files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

using namespace platform;

namespace {

class FailingOps : public FileOps {
  public:
    enum Step { None, Write, Rename } fail = None;
    bool write_new(const QString& path, const QByteArray& bytes) override {
        if (fail == Write) {
            FileOps::write_new(path, bytes.left(bytes.size() / 2));  // a half-written temporary file
            return false;
        }
        return FileOps::write_new(path, bytes);
    }
    bool rename_over(const QString& from, const QString& to) override {
        return fail == Rename ? false : FileOps::rename_over(from, to);
    }
};

}  // namespace

TEST(ReplaceFile, FailureAtAnyStepKeepsTheOldFile) {
    for (auto step : {FailingOps::Write, FailingOps::Rename}) {
        WorkingFolder wf;
        wf.write("data.tsv", "old\r\n");
        FailingOps ops;
        ops.fail = step;
        set_file_ops(&ops);
        EXPECT_FALSE(replace_file("data.tsv", "data.tmp", "new\r\n"));
        set_file_ops(nullptr);
        EXPECT_EQ(wf.read("data.tsv"), QByteArray("old\r\n"));
        EXPECT_FALSE(wf.exists("data.tmp"));
    }
    WorkingFolder wf;
    wf.write("data.tsv", "old\r\n");
    EXPECT_TRUE(replace_file("data.tsv", "data.tmp", "new\r\n"));
    EXPECT_EQ(wf.read("data.tsv"), QByteArray("new\r\n"));
    EXPECT_FALSE(wf.exists("data.tmp"));
}
