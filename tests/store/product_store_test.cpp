/*
 * Tests the product store against real files in a temporary working folder. Saves must keep
 * records in number order, deletes must remove every line of a number, and lookups must unescape
 * as each window needs. Lines a save or delete does not touch must keep their exact bytes.
 * FailingOps breaks one read, write or rename while it exists, and PulledStick, planted huge files
 * and umask settings cover the drive, size and permission rules. After any failure the old product
 * file must remain and no temporary file may be left. The store only returns results;
 * ScriptedMessages confirms nothing was shown.
 */
#include "store/product_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <utility>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/services.h"
#include "store/backup_files.h"
#include "support/huge_file.h"
#include "support/pulled_stick.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using namespace store;

namespace {

QByteArray sjis(const QString& s) { return platform::to_cp932(s); }
// A file's first line: the header plus its CRLF.
QByteArray header() { return sjis(ProductFileHeader) + "\r\n"; }

// "≒" written with the NEC row-13 code 0x8790: decoding and encoding again
// gives 0x81E0, so only a raw copy keeps this line as the shop's file has it.
const QByteArray kLegacyBytes = QByteArray("0007\t") + sjis(QStringLiteral("品名:")) + "\x87\x90" +
                                sjis(QStringLiteral("ゼリー")) + "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t" +
                                sjis(QStringLiteral("65×45(タテ)")) + "\txxxxxxxxxxx";

// Produces the bytes a save writes for a minimal record, without the CRLF. Only the number, the
// name, the recycle mark, the label format and the ruled lines are set.
QByteArray record_bytes(const QString& number, const QString& name) {
    ProductRecord r;
    r.registration_number = number;
    r.product_name = name;
    r.recycle_mark = QStringLiteral("なし");
    r.label_format = QStringLiteral("65×45(タテ)");
    r.ruled_lines = QStringLiteral("xxxxxxxxxxx");
    return sjis(product_record_line(r));
}

// Goes through the stored bytes, CP932 decoding, splitting and from_fields, so the record matches
// what a load would give. The number text stays as passed, so "5" remains "5" until the save pads
// it.
ProductRecord record(const QString& number, const QString& name) {
    return ProductRecord::from_fields(split_product_line(platform::from_cp932(record_bytes(number, name))));
}

// Every line, including the last, gets a CRLF, which is how the store writes the file.
QByteArray lines(const QList<QByteArray>& ls) {
    QByteArray out;
    for (const QByteArray& l : ls) out += l + "\r\n";
    return out;
}

// Makes one step of a rewrite fail the way a full or pulled USB stick does.
class FailingOps : public platform::FileOps {
  public:
    // Chooses the single operation that fails; Nothing passes every call through to the real
    // operations.
    enum Step { Nothing, OpenTemp, Write, Rename, Read } step = Nothing;
    // Example: with Read and 1, the first read succeeds and every later read returns nullopt.
    int reads_before_failing = 0;  // with Read: how many reads still succeed

    std::optional<QByteArray> read(const QString& path, qint64 most_bytes) override {
        // The post-decrement runs only with Read, so the count falls only during a Read test.
        if (step == Read && reads_before_failing-- <= 0) return std::nullopt;
        return FileOps::read(path, most_bytes);
    }
    bool write_new(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) override {
        if (step == OpenTemp) return false;
        if (step == Write) {
            // Writes half the bytes before reporting failure, leaving a partial temporary file
            // behind. The tests then require that the store removes it.
            FileOps::write_new(path, bytes.left(bytes.size() / 2), mode);
            return false;
        }
        return FileOps::write_new(path, bytes, mode);
    }
    bool rename_over(const QString& from, const QString& to) override {
        // Fails only after the temporary file has been written in full.
        if (step == Rename) return false;
        return FileOps::rename_over(from, to);
    }

  private:
    // Puts this object in as the FileOps service, so store code calls the overrides above only
    // while the FailingOps object exists.
    platform::ScopedService<platform::FileOps> in_place_{*this};
};

class ProductStore : public ::testing::Test {
  protected:
    WorkingFolder folder;
    // An empty folder text means the working folder, the same as storage_folder gives for the hard
    // disk.
    ProductFiles files = ProductFiles::in(QString());
    // Records any message a window would show, so a test can require that the store showed none.
    ScriptedMessages messages;
};

}  // namespace

TEST_F(ProductStore, SavesInNumberOrderAndKeepsOtherLinesBytes) {
    const QByteArray r3 = record_bytes("0003", "品名:あめ");
    folder.write(kProductFileName, header() + lines({r3, kLegacyBytes}));

    // The number "5" is stored as "0005". The new line goes before the first line with a higher
    // number, here the legacy 0007 line.
    SaveResult s = save_product(files, record("5", "品名:ガム"));  // the box's raw text is not stored
    EXPECT_EQ(s.kind, SaveResult::New);
    EXPECT_EQ(s.number, "0005");
    const QByteArray r5 = record_bytes("0005", "品名:ガム");
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({r3, r5, kLegacyBytes}));

    // 0001 is lower than every record, so it goes straight after the header.
    EXPECT_EQ(save_product(files, record("0001", "品名:飴")).kind, SaveResult::New);
    const QByteArray r1 = record_bytes("0001", "品名:飴");
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({r1, r3, r5, kLegacyBytes}));

    // Nothing is higher than 0009, so it goes at the end, after the untouched legacy line.
    EXPECT_EQ(save_product(files, record("0009", "品名:グミ")).kind, SaveResult::New);
    const QByteArray r9 = record_bytes("0009", "品名:グミ");
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({r1, r3, r5, kLegacyBytes, r9}));

    // Saving an existing number replaces that line where it stands. Here that is the only case
    // where the legacy bytes change.
    EXPECT_EQ(save_product(files, record("0007", "品名:ゼリー")).kind, SaveResult::Overwritten);
    const QByteArray r7 = record_bytes("0007", "品名:ゼリー");
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({r1, r3, r5, r7, r9}));
}

TEST_F(ProductStore, NumberZeroOrNoNumberSavesNothing) {
    const QByteArray before = header() + lines({record_bytes("0003", "a")});
    folder.write(kProductFileName, before);
    // Zero, an empty number, a non-numeric number and a five-digit number are each turned down
    // before any rewrite starts.
    for (const char* n : {"0", "0000", "", "abc", "10000"})
        EXPECT_EQ(save_product(files, record(n, "x")).kind, SaveResult::NotSaved) << n;
    EXPECT_EQ(folder.read(kProductFileName), before);
    // No rewrite began, so no temporary file exists either.
    EXPECT_FALSE(folder.exists(kProductTmpFileName));
}

TEST_F(ProductStore, SaveIntoAFileWithoutHeaderWritesOne) {
    // An empty file has no header, so the save writes one before the record.
    folder.write(kProductFileName, QByteArray());
    save_product(files, record("0002", "x"));
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({record_bytes("0002", "x")}));
}

TEST_F(ProductStore, DeleteRemovesEveryLineOfTheNumberAndKeepsTheHeader) {
    const QByteArray r3 = record_bytes("0003", "a"), r5 = record_bytes("0005", "b"),
                     r5b = record_bytes("0005", "c");
    folder.write(kProductFileName, header() + lines({r3, r5, kLegacyBytes, r5b}));
    // Both 0005 lines go, while the legacy line between them keeps its bytes.
    EXPECT_EQ(delete_product(files, "0005"), FileResult::Ok);
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({r3, kLegacyBytes}));
    // A key with no record line still reports Ok and rewrites the same content; the header line
    // stays.
    EXPECT_EQ(delete_product(files, "1.08"), FileResult::Ok);
    EXPECT_EQ(folder.read(kProductFileName), header() + lines({r3, kLegacyBytes}));
}

TEST_F(ProductStore, FindsTheFirstRecordAndUnescapesAsEachWindowNeeds) {
    // The name holds an escaped comma, and the ruled-line field holds an escaped comma and a
    // control character.
    QByteArray line = sjis(QStringLiteral(
        "0004\t品名:A<kanma>B\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t65×45(ヨコ)\toxxxxxxxxxo<kanma>\x01"));
    folder.write(kProductFileName,
                 header() + lines({record_bytes("0003", "x"), line, record_bytes("0004", "second")}));

    // The first 0004 line wins, so the later "second" record is never seen.
    auto editor = find_product_for_editor(kProductFileName, "0004");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->product_name, "品名:A,B");
    EXPECT_EQ(editor->label_format, "65×45(ヨコ)");
    EXPECT_EQ(editor->ruled_lines, QStringLiteral("oxxxxxxxxxo<kanma>\x01"));  // field 21 as stored

    // The issuing lookup unescapes the ruled-line field and drops its control character. The
    // editor lookup returns that field as stored.
    auto issue = find_product_for_issue(kProductFileName, "0004");
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->ruled_lines, "oxxxxxxxxxo,");

    EXPECT_FALSE(find_product_for_editor(kProductFileName, "0009"));
    // Asking for the header's key finds nothing.
    EXPECT_FALSE(find_product_for_editor(kProductFileName, "1.08"));  // the header is no record
}

// The second recycle caption is the last typed field: a comma or tab left in
// it would move the label format and the ruled-line flags one field on.
TEST_F(ProductStore, TheSecondRecycleCaptionIsStoredEscapedAndLoadedBack) {
    folder.write(kProductFileName, header());
    ProductRecord typed = record("0001", "x");
    // The comma must be escaped and the tab dropped; "<r>" is stored as typed.
    typed.recycle_caption2 = QStringLiteral("紙,<r>箱\t");
    ASSERT_EQ(save_product(files, typed).kind, SaveResult::New);

    const QStringList stored =
        split_product_line(platform::from_cp932(platform::split_raw_lines(folder.read(kProductFileName))[1]));
    ASSERT_EQ(stored.size(), ProductRecord::kFieldCount);
    // With the comma escaped and the tab removed, the line still splits into 22 fields. The label
    // format and ruled lines stay at 20 and 21.
    EXPECT_EQ(stored[19], "紙<kanma><r>箱");
    EXPECT_EQ(stored[20], "65×45(タテ)");
    EXPECT_EQ(stored[21], "xxxxxxxxxxx");

    auto loaded = find_product_for_editor(kProductFileName, "0001");
    ASSERT_TRUE(loaded);
    // The comma comes back, but the dropped tab does not.
    EXPECT_EQ(loaded->recycle_caption2, "紙,<r>箱");
}

TEST_F(ProductStore, LoadAndUnrelatedSaveKeepTheFileByteForByte) {
    // The record mixes full-width letters, a half-width comma and a wave dash.
    const QByteArray r3 = record_bytes("0003", "品名:ａｂｃ,～");
    const QByteArray original = header() + lines({r3, kLegacyBytes});
    // Proves the legacy line does not survive decoding and encoding, so the equalities below show
    // that it was copied raw.
    ASSERT_NE(sjis(platform::from_cp932(kLegacyBytes)), kLegacyBytes);
    folder.write(kProductFileName, original);

    auto loaded = find_product_for_editor(kProductFileName, "0003");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->product_name, "品名:ａｂｃ,～");
    // Saving the loaded product back unchanged writes the very same bytes.
    EXPECT_EQ(save_product(files, *loaded).kind, SaveResult::Overwritten);
    EXPECT_EQ(folder.read(kProductFileName), original);

    // A save followed by a delete of the same new number must restore the file byte for byte.
    save_product(files, record("0009", "x"));
    EXPECT_EQ(folder.read(kProductFileName), original + lines({record_bytes("0009", "x")}));
    delete_product(files, "0009");
    EXPECT_EQ(folder.read(kProductFileName), original);
}

TEST_F(ProductStore, EveryFailingStepLeavesTheOldFileAndReports) {
    const QByteArray before = header() + lines({record_bytes("0003", "a"), kLegacyBytes});
    // Each failing step is tried on a fresh file. Save, delete and rewrite must each report
    // NotWritten. The half-written or unrenamed temporary file must be gone, and the product file
    // unchanged.
    for (FailingOps::Step step : {FailingOps::OpenTemp, FailingOps::Write, FailingOps::Rename}) {
        folder.write(kProductFileName, before);
        // The failure lasts only for this loop pass, since ops is destroyed at its end.
        FailingOps ops;
        ops.step = step;
        SaveResult s = save_product(files, record("0005", "b"));
        EXPECT_EQ(s.kind, SaveResult::Failed) << step;
        EXPECT_EQ(s.error, FileResult::NotWritten);
        EXPECT_EQ(delete_product(files, "0003"), FileResult::NotWritten);
        EXPECT_EQ(rewrite_product_file(files, upgrade_legacy_lines), FileResult::NotWritten);
        EXPECT_EQ(folder.read(kProductFileName), before) << step;
        EXPECT_FALSE(folder.exists(kProductTmpFileName)) << step;
    }
    FailingOps unreadable;
    unreadable.step = FailingOps::Read;
    // With every read failing, the save stops at reading and reports NotReadable before writing
    // anything.
    EXPECT_EQ(save_product(files, record("0005", "b")).error, FileResult::NotReadable);
    EXPECT_EQ(folder.read(kProductFileName), before);

    EXPECT_TRUE(file_failure_message(FileResult::NotWritten).contains("書き込めませんでした"));
    // Failures came back as results, and no message was shown.
    EXPECT_TRUE(messages.shown.isEmpty());  // the store reports; the windows show
}

TEST_F(ProductStore, AStickPulledAfterTheLoadIsReportedAndNothingIsWritten) {
    const QByteArray before = header() + lines({record_bytes("0003", "a")});
    // Covers every way the store rewrites the file, including a direct write of a bare line list.
    const QList<std::function<FileResult(const ProductFiles&)>> operations = {
        [](const ProductFiles& f) { return save_product(f, record("0005", "b")).error; },
        [](const ProductFiles& f) { return delete_product(f, "0003"); },
        [](const ProductFiles& f) { return rewrite_product_file(f, upgrade_legacy_lines); },
        [](const ProductFiles& f) { return write_product_file(f, {"1.08"}); },
    };
    for (qsizetype i = 0; i < operations.size(); ++i) {
        folder.write(kProductFileName, before);
        // While the PulledStick exists, each operation must report DriveMissing and leave neither
        // file nor temporary file changed.
        PulledStick stick;
        const ProductFiles loaded = ProductFiles::in(QString());
        EXPECT_EQ(operations[i](loaded), FileResult::DriveMissing) << i;
        EXPECT_EQ(folder.read(kProductFileName), before) << i;
        EXPECT_FALSE(folder.exists(kProductTmpFileName)) << i;
    }
    {
        // With the file gone and the stick pulled, neither ensuring nor opening creates it.
        QFile::remove(folder.path(kProductFileName));
        PulledStick stick;
        const ProductFiles loaded = ProductFiles::in(QString());
        EXPECT_EQ(ensure_product_file(loaded), ProductFileState::DriveMissing);
        EXPECT_EQ(open_product_file(loaded).error, FileResult::DriveMissing);
        EXPECT_FALSE(folder.exists(kProductFileName));
    }
    // The failure message opens with the same text shown when no removable drive exists.
    EXPECT_TRUE(file_failure_message(FileResult::DriveMissing).startsWith(no_removable_drive_message()));
}

TEST_F(ProductStore, AnOldFileThatCannotBeReadForItsLayoutIsNeverOpened) {
    // The first line's key "0000" is what product_file_layout reports as Legacy in
    // AnOldFileIsFoundOnOpeningAndUpgradedOnce.
    const QByteArray old = sjis(QStringLiteral("0000\t\r\n0001\tりんご\t\r\n"));
    folder.write(kProductFileName, old);
    {
        FailingOps ops;
        ops.step = FailingOps::Read;
        ops.reads_before_failing = 1;  // the existence check reads, the layout check fails
        // Opening reads twice, once to see that the file exists and once for its layout. A failed
        // layout read gives NotReadable, not legacy, and nothing is written.
        const ProductFileOpening opening = open_product_file(files);
        EXPECT_EQ(opening.error, FileResult::NotReadable);
        EXPECT_FALSE(opening.legacy);
    }
    EXPECT_EQ(folder.read(kProductFileName), old);
}

TEST_F(ProductStore, MissingFileIsNeverCreatedByARewrite) {
    // A save rewrites only an existing file. With none present it reports NotReadable, and only
    // ensure_product_file creates one.
    EXPECT_EQ(save_product(files, record("0001", "a")).error, FileResult::NotReadable);
    EXPECT_FALSE(folder.exists(kProductFileName));
}

TEST_F(ProductStore, OnlyTheNewestTemporaryFileLeftByACrashIsKeptAside) {
    folder.write(kProductFileName, header());
    folder.write(kProductTmpFileName + ".2", "left by an older version");
    folder.write(kProductTmpFileName + ".9999", "so was this");
    folder.write(kProductTmpFileName, "first crash");
    // Before rewriting, a leftover temporary file is renamed to ".1" and other numbered leftovers
    // are deleted.
    save_product(files, record("0001", "a"));
    folder.write(kProductTmpFileName, "second crash");
    // The second leftover replaces the first at ".1", so at most one crash remnant is kept.
    save_product(files, record("0002", "b"));
    EXPECT_EQ(folder.read(kProductTmpFileName + ".1"), "second crash");
    EXPECT_FALSE(folder.exists(kProductTmpFileName + ".2"));
    EXPECT_FALSE(folder.exists(kProductTmpFileName + ".9999"));
    EXPECT_FALSE(folder.exists(kProductTmpFileName));
    EXPECT_EQ(folder.read(kProductFileName),
              header() + lines({record_bytes("0001", "a"), record_bytes("0002", "b")}));
}

// A new product file is as open as the account's umask makes new files, so
// the accounts of a folder shared by their group can all save to it.
TEST_F(ProductStore, EnsureCreatesOnlyWhatIsMissingOrEmpty) {
    // The file mode follows the umask: 002 gives 0664 and 077 gives 0600.
    for (const auto& [mask, made] : {std::pair<mode_t, mode_t>{002, 0664}, {077, 0600}}) {
        QFile::remove(folder.path(kProductFileName));
        // The umask is changed only around the call and restored straight after, so other tests
        // keep their own.
        const mode_t old_umask = ::umask(mask);
        EXPECT_EQ(ensure_product_file(files), ProductFileState::Created);
        ::umask(old_umask);
        EXPECT_EQ(platform::permission_bits(kProductFileName), made) << std::oct << mask;
    }
    EXPECT_EQ(folder.read(kProductFileName), header());

    // An empty file counts as missing and gets the header.
    folder.write(kProductFileName, QByteArray());
    EXPECT_EQ(ensure_product_file(files), ProductFileState::Created);
    EXPECT_EQ(folder.read(kProductFileName), header());

    const QByteArray with_record = header() + lines({record_bytes("0001", "a")});
    folder.write(kProductFileName, with_record);
    EXPECT_EQ(ensure_product_file(files), ProductFileState::Ready);
    {
        FailingOps ops;
        ops.step = FailingOps::Read;  // a file that exists but cannot be read is never truncated
        // Every read fails, so an existing file that cannot be read is reported and never
        // overwritten with a new header.
        EXPECT_EQ(ensure_product_file(files), ProductFileState::NotReadable);
        EXPECT_EQ(open_product_file(files).error, FileResult::NotReadable);
    }
    EXPECT_EQ(folder.read(kProductFileName), with_record);

    QFile::remove(folder.path(kProductFileName));
    FailingOps full;
    full.step = FailingOps::Write;
    // A creation whose write fails leaves no product file behind, not even a partial one.
    EXPECT_EQ(ensure_product_file(files), ProductFileState::NotWritten);
    EXPECT_FALSE(folder.exists(kProductFileName));
}

TEST(Upgrade, RebuildsOldLinesByTheFieldTable) {
    // Joins the fields with tabs and ends with a tab, the shape of a line in the legacy layout.
    auto old_line = [](const QStringList& f) { return sjis(f.join(u'\t') + u'\t'); };
    // The input holds the old "0000" header, a full 22-field record, a record full of tags, a
    // 24-field record, a two-field record, three short lines, an empty line, a tab-only line and a
    // line with no tab. The rebuilt lines keep this order, so 0004 stays before 0003.
    QList<QByteArray> old_lines{
        sjis(QStringLiteral("0000\t旧ヘッダー\t")),
        old_line({"0001",
                  "りんごジャム",
                  "ジャム",
                  "りんご",
                  "200g",
                  "ｇ",
                  "賞味期限",
                  "YYYY年MM月DD日",
                  "30",
                  "",
                  "直射日光を避け",
                  "常温で保存",
                  "製造者",
                  "株式会社テスト",
                  "東京都",
                  "03-0000",
                  "予備",
                  "4901234567894",
                  "プラ",
                  "PET",
                  "",
                  "大ラベル"}),
        old_line({"0002",    "<e>特製ジャム", "<m>名称:x", "<e>", "<m>", "個", "表示しない", "", "",     "",
                  "<e>冷蔵", "保存",          "",          "",    "",    "",   "",           "", "なし", "",
                  "",        "小ラベル"}),
        old_line({"0004", "<m>限定", "", "", "", "", "<e>期限", "", "", "",  "<m>要冷蔵", "",
                  "",     "",        "", "", "", "", "",        "", "", "x", "extra1",    "extra2"}),
        sjis(QStringLiteral("0003\tみかん\t")),
        // Rebuilt, these come to 15 characters (kept) and 14 (dropped, though 16 bytes).
        QByteArray("abc\t"),
        sjis(QStringLiteral("あい\t")),
        QByteArray("ab\t"),
        QByteArray(),
        QByteArray("\t"),
        QByteArray("0005 no tab at all"),
    };
    // Each record gets the item names as prefixes. The two storage fields are joined after
    // "保存方法:". The four responsible-party fields become "name:a b c", so empty fields give ":  ".
    // A leading "<e>" drops both the tag and the prefix, while "<m>" keeps the text with no
    // prefix. "大ラベル" becomes 65×45(タテ), "小ラベル" 28×38, and anything else 65×45(タテ). Fields beyond
    // 22 are dropped.
    QList<QByteArray> expected{
        sjis(ProductFileHeader),
        sjis(QStringLiteral(
            "0001\t品名:りんごジャム\t名称:ジャム\t原材料名:りんご\t内容量:200g\tｇ\t賞味期限:\t"
            "YYYY年MM月DD日\t30\t\t保存方法:直射日光を避け常温で保存\t\t\t"
            "製造者:株式会社テスト 東京都 03-0000\t予備\t\t4901234567894\tプラ\tPET\t\t"
            "65×45(タテ)\txxxxxxxxxxx")),
        sjis(QStringLiteral(
            "0002\t特製ジャム\t<m>名称:x\t\t<m>\t個\t表示しない\t\t\t\t冷蔵保存\t\t\t:  \t\t\t\t"
            "なし\t\t\t28×38\txxxxxxxxxxx")),
        sjis(QStringLiteral(
            "0004\t<m>限定\t名称:\t原材料名:\t内容量:\t\t期限\t\t\t\t<m>要冷蔵\t\t\t:  \t\t\t\t\t\t\t"
            "65×45(タテ)\txxxxxxxxxxx")),
        sjis(QStringLiteral(
            "0003\t品名:みかん\t名称:\t原材料名:\t内容量:\t\t:\t\t\t\t保存方法:\t\t\t:  \t\t\t\t\t\t\t"
            "65×45(タテ)\txxxxxxxxxxx")),
        sjis(QStringLiteral(
            "abc\t品名:\t名称:\t原材料名:\t内容量:\t\t:\t\t\t\t保存方法:\t\t\t:  \t\t\t\t\t\t\t"
            "65×45(タテ)\txxxxxxxxxxx")),
    };
    // The old header is replaced by ProductFileHeader. The last five inputs give no line.
    QList<QByteArray> got = upgrade_legacy_lines(old_lines);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The lines are compared as decoded text, so a failure prints readable characters.
        EXPECT_EQ(platform::from_cp932(got[i]), platform::from_cp932(expected[i])) << i;
        if (i > 0) {
            ProductRecord r = ProductRecord::from_fields(split_product_line(platform::from_cp932(got[i])));
            // Every rebuilt record, however many fields it had, splits into 22 fields and gets
            // all-"x" ruled lines.
            EXPECT_EQ(split_product_line(platform::from_cp932(got[i])).size(), 22) << i;
            EXPECT_EQ(r.ruled_lines, "xxxxxxxxxxx") << i;
        }
    }
}

TEST_F(ProductStore, AnOldFileIsFoundOnOpeningAndUpgradedOnce) {
    const QByteArray old = sjis(QStringLiteral("0000\t\r\n0001\tりんご\t\r\n\r\n"));
    folder.write(kProductFileName, old);
    // The key "0000" on the first line marks the old layout.
    EXPECT_EQ(product_file_layout(kProductFileName), ProductFileLayout::Legacy);
    ProductFileOpening opening = open_product_file(files);
    EXPECT_EQ(opening.error, FileResult::Ok);
    EXPECT_TRUE(opening.legacy);
    // Opening only reports the old layout. The rewrite happens in a separate upgrade call.
    EXPECT_EQ(folder.read(kProductFileName), old);  // the window tells the user first
    EXPECT_EQ(upgrade_legacy_product_file(files), FileResult::Ok);
    EXPECT_EQ(product_file_layout(kProductFileName), ProductFileLayout::Current);
    // After the upgrade the blank line is gone, and the prefix the upgrade added is removed again
    // in the list.
    EXPECT_EQ(fill_product_list(kProductFileName), QStringList{"0001:りんご"});
    opening = open_product_file(files);
    EXPECT_EQ(opening.error, FileResult::Ok);
    // A second opening finds the current layout, so the upgrade is offered only once.
    EXPECT_FALSE(opening.legacy);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A product file far beyond any shop's (or a backup of that size) is refused
// before it is read, with the not-readable message, and nothing replaces it.
TEST_F(ProductStore, AHugeFileIsRefusedUnreadAndKept) {
    const QByteArray head = lines({sjis(ProductFileHeader), record_bytes("0001", "りんご")});
    // One byte over the bound is enough for every operation to refuse the file.
    const qint64 huge = kMostProductFileBytes + 1;
    ASSERT_TRUE(plant_huge_file(folder.path(kProductFileName), head, huge));
    EXPECT_EQ(open_product_file(files).error, FileResult::NotReadable);
    // The list, the lookup, save, delete and backup all refuse it without reading. The backup
    // reports the product file as missing.
    EXPECT_TRUE(fill_product_list(files.path).isEmpty());
    EXPECT_EQ(find_product_for_editor(files.path, "0001"), std::nullopt);
    const SaveResult saved = save_product(files, record("0002", "みかん"));
    EXPECT_EQ(saved.kind, SaveResult::Failed);
    EXPECT_EQ(saved.error, FileResult::NotReadable);
    EXPECT_EQ(delete_product(files, "0001"), FileResult::NotReadable);
    EXPECT_EQ(write_backup(QString(), files, "b"), BackupResult::ProductMissing);
    EXPECT_EQ(QFileInfo(folder.path(kProductFileName)).size(), huge);
    EXPECT_FALSE(folder.exists(kProductTmpFileName));

    folder.write(kProductFileName, head);
    ASSERT_TRUE(plant_huge_file(folder.path("huge.bak"), head, huge));
    // A backup over the bound is refused too, and the product file it would replace stays as it
    // was.
    EXPECT_EQ(restore_from_backup(QString(), files, {"huge", "huge.bak"}), RestoreResult::NotReadable);
    EXPECT_EQ(folder.read(kProductFileName), head);

    // At the bound itself the file is still read.
    ASSERT_TRUE(plant_huge_file(folder.path(kProductFileName), head, kMostProductFileBytes));
    EXPECT_EQ(product_file_layout(files.path), ProductFileLayout::Current);
}
