/*
 * Checks how the user settings file is created, completed, read and written. A table drives
 * ensure_settings_file over missing, short, full, unreadable and unwritable files; RefusingOps
 * makes the last two, and it is in place only around the call. Other tests plant a link at the
 * temporary name, split an item with a comma, and write offsets past 32 bits and files past the
 * size limit. Each test checks the result and the bytes left on disk.
 */
#include "settings/user_settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/services.h"
#include "support/huge_file.h"
#include "support/temp_dir.h"

using namespace settings;

namespace {

// Expected bytes are built with platform::line_writer, so each comparison covers line ends as well
// as items.
QByteArray lines(const QStringList& items) { return platform::line_writer(items); }

// The nine items a missing file is created with, and what a short file's empty or absent items are
// filled from.
const QStringList kDefaults = {"ﾌﾟﾘﾝﾀｰをお選び下さい", "1740", "110", "しない", "ＵＳＢメモリ", "0000",
                               "ソフトウェアにて生成", "1740", "20"};

// A file system that refuses to read or to write, as a damaged or read-only stick would.
class RefusingOps : public platform::FileOps {
  public:
    bool refuse_read = false, refuse_write = false;
    std::optional<QByteArray> read(const QString& path, qint64 most_bytes) override {
        return refuse_read ? std::nullopt : FileOps::read(path, most_bytes);
    }
    bool write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) override {
        return !refuse_write && FileOps::write_new(path, bytes, mode);
    }
};

}  // namespace

TEST(EnsureSettingsFile, CreatesCompletesOrLeavesAlone) {
    // Seven items: completing adds items 8 and 9 from the defaults and, as the expected bytes
    // show, turns item 6 "0" into "0000", while "514" in a later case is kept.
    const QByteArray seven =
        lines({"Label-T8", "1700", "100", "する", "ハードディスク", "0", "バーコードフォント使用"});
    const QByteArray empty_line2 =
        lines({"P", "", "110", "しない", "ＵＳＢメモリ", "0000", "ソフトウェアにて生成", "1740", "20"});
    // A nine-item file is left as it is even with an empty item 2, while a short file has its
    // empty items replaced, as the two "empty" cases expect.
    struct Case {
        const char* name;
        std::optional<QByteArray> before;  // nothing: no file
        bool refuse_read, refuse_write;
        EnsureSettings result;
        QByteArray after;
    } cases[] = {
        {"missing", std::nullopt, false, false, EnsureSettings::Created, lines(kDefaults)},
        {"seven lines", seven, false, false, EnsureSettings::Completed,
         lines({"Label-T8", "1700", "100", "する", "ハードディスク", "0000", "バーコードフォント使用", "1740",
                "20"})},
        {"empty line 2", empty_line2, false, false, EnsureSettings::Unchanged, empty_line2},
        {"short with 514", lines({"P", "1", "2", "する", "ＵＳＢメモリ", "514"}), false, false,
         EnsureSettings::Completed,
         lines({"P", "1", "2", "する", "ＵＳＢメモリ", "514", "ソフトウェアにて生成", "1740", "20"})},
        {"short, empty items", lines({"", "", ""}), false, false, EnsureSettings::Completed,
         lines(kDefaults)},
        {"unreadable", seven, true, false, EnsureSettings::Unreadable, seven},
        {"missing, read-only folder", std::nullopt, false, true, EnsureSettings::CreateFailed, QByteArray()},
        {"short, read-only", seven, false, true, EnsureSettings::CompleteFailed, seven},
    };
    for (const Case& c : cases) {
        WorkingFolder wf;
        if (c.before) wf.write("user.dat", *c.before);
        RefusingOps ops;
        ops.refuse_read = c.refuse_read;
        ops.refuse_write = c.refuse_write;
        // in_place lives only for this call, so whatever it changes has ended before the file is
        // checked below.
        const EnsureSettings got = [&] {
            platform::ScopedService<platform::FileOps> in_place(ops);
            return ensure_settings_file();
        }();
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(wf.read("user.dat"), c.after) << c.name;
        // Checked in every case, failures included: no temporary file is ever left behind.
        EXPECT_FALSE(wf.exists("user.dat.tmp")) << c.name;
    }
}

// A link at user.dat.tmp points to a file outside the folder that does not exist; the write must
// still give user.dat the defaults and must never create that file.
TEST(WriteSettings, APlantedTemporaryLinkIsSetAsideNotWrittenThrough) {
    WorkingFolder wf;
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim");
    ASSERT_TRUE(QFile::link(victim, wf.path("user.dat.tmp")));
    EXPECT_TRUE(write_settings(UserSettings::defaults()));
    EXPECT_EQ(wf.read("user.dat"), lines(kDefaults));
    EXPECT_FALSE(QFileInfo::exists(victim));
}

TEST(UserSettings, ReadersApplyTheExactTests) {
    WorkingFolder wf;
    // A comma in item 2 shifts every later item by one: the old item 8 is read as item 9.
    wf.write("user.dat", lines({"P", "17,40", "110", "する ", "ハードディスク", "0000", "x", "1740", "20"}));
    SettingsRead r = read_settings();
    ASSERT_TRUE(r.ok());
    // "17,40" splits at the comma, so item 2 gives x "17", and "40" lands in y.
    EXPECT_EQ(r.values.portrait_offset_x, "17");
    EXPECT_EQ(r.values.portrait_offset_y, "40");
    EXPECT_EQ(r.values.landscape_offset_y, "1740");
    EXPECT_EQ(ensure_settings_file(), EnsureSettings::Unchanged);

    // Values are checked when read through the accessors, not when set. "99999999999" comes back
    // as the limit and "-9E99" as its negative. " 2.5" comes back as 2, with the leading space
    // accepted and the fraction dropped.
    UserSettings s;
    s.storage_place = "";
    s.portrait_offset_x = "99999999999";
    s.portrait_offset_y = "-9E99";
    s.landscape_offset_y = " 2.5";
    EXPECT_NE(s.storage_place, settings::kStorageDisk);
    // Bounded where a label's positions are added up, not only at 32 bits.
    EXPECT_EQ(s.portrait_x(), UserSettings::kOffsetLimit);
    EXPECT_EQ(s.portrait_y(), -UserSettings::kOffsetLimit);
    EXPECT_EQ(s.landscape_y(), 2);
}

// A hand-edited offset past 32 bits moves the label as far as an offset may go,
// on the side its sign says, never wrapped round to the other.
TEST(UserSettings, AnOffsetPast32BitsKeepsItsSide) {
    const struct {
        const char* item;
        int32_t offset;
    } cases[] = {
        {"2147483647", UserSettings::kOffsetLimit},   {"2147483648", UserSettings::kOffsetLimit},
        {"1e10", UserSettings::kOffsetLimit},         {"9E99", UserSettings::kOffsetLimit},
        {"-2147483648", -UserSettings::kOffsetLimit}, {"-2147483649", -UserSettings::kOffsetLimit},
        {"-1e10", -UserSettings::kOffsetLimit},       {"999999", 999999},
    };
    // 2147483647 and above, and the exponent forms, give the limit; their negatives give minus the
    // limit; 999999 comes back as it is.
    for (const auto& c : cases) {
        WorkingFolder wf;
        QStringList items = kDefaults;
        items[1] = QString::fromLatin1(c.item);
        wf.write("user.dat", lines(items));
        const SettingsRead r = read_settings();
        ASSERT_TRUE(r.ok()) << c.item;
        EXPECT_EQ(r.values.portrait_x(), c.offset) << c.item;
    }
}

// A user.dat far larger than nine items is no settings file: start-up reads
// none of it and never puts the defaults in its place.
TEST(EnsureSettingsFile, AHugeFileIsRefusedUnreadAndKept) {
    WorkingFolder folder;
    const QByteArray head = lines(
        {"TEC B-SX4", "1700", "100", "する", "ハードディスク", "0514", "ソフトウェアにて生成", "1740", "20"});
    // One byte over the limit, and 3 GiB, which is past what a signed 32-bit size holds.
    for (const qint64 size : {UserSettings::kMostFileBytes + 1, qint64(3) << 30}) {
        ASSERT_TRUE(plant_huge_file(folder.path("user.dat"), head, size));
        EXPECT_EQ(read_settings().status, SettingsRead::Unreadable);
        EXPECT_EQ(ensure_settings_file(), EnsureSettings::Unreadable);
        // The file is left at its full size, not replaced by defaults.
        EXPECT_EQ(QFileInfo(folder.path("user.dat")).size(), size);
        EXPECT_FALSE(folder.exists("user.dat.tmp"));
    }
    // At exactly kMostFileBytes the file is still read, so the limit is inclusive.
    ASSERT_TRUE(plant_huge_file(folder.path("user.dat"), head, UserSettings::kMostFileBytes));
    EXPECT_EQ(read_settings().status, SettingsRead::Complete);
    EXPECT_EQ(read_settings().values.printer_name, "TEC B-SX4");
}
