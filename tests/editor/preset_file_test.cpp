/*
 * Tests the preset-strings file: its built-in default lines, finding a title's five items by exact
 * or prefix match, rewriting or appending a title's line on save, and refusing unreadable or
 * oversized files without overwriting them. Files are written in code page 932 through sjis, and
 * five pads an item list to the five slots each line carries.
 */
#include "editor/preset_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/cp932.h"
#include "platform/item_file.h"
#include "support/huge_file.h"
#include "support/temp_dir.h"

namespace editor {
namespace {

using frame::kPresetStringsFile;

QByteArray sjis(const QString& text) { return platform::to_cp932(text); }

// Omitted slots are empty strings, so five("new") gives {"new", "", "", "", ""}.
std::array<QString, 5> five(QString a, QString b = {}, QString c = {}, QString d = {}, QString e = {}) {
    return {a, b, c, d, e};
}

// The start-up defaults are built from the shared line form; their bytes must
// stay those the Windows program wrote.
TEST(PresetFile, DefaultsAreByteExact) {
    const QByteArray expected = sjis(QStringLiteral(
        "品名の登録,,,,,\r\n"
        "名称の登録,,,,,\r\n"
        "原材料名の登録,商品包装○部○○に記載？原材料名：,,,,\r\n"
        "予備欄１の登録,冷凍前加熱の有無:加熱してありません,採取海域：,"
        "使用上の注意：賞味期限内にお召し上がりください。,,\r\n"
        "予備欄２の登録,加熱調理の必要性:加熱して下さい,採取海域：,"
        "使用上の注意：賞味期限内にお召し上がりください。,,\r\n"
        "保存方法の登録,高温・多湿・直射日光を避け、常温にて保存して下さい,要冷蔵(１０℃以下),"
        "１０℃以下で保存して下さい,４℃以下で保存して下さい,－１８℃以下で保存して下さい\r\n"
        "予備欄３の登録,採取海域：,使用上の注意：賞味期限内にお召し上がりください。,,,\r\n"
        "責任者表記の登録,,,,,\r\n"
        "備考/価格の登録,原材料配合割合：,使用上の注意：お早めにお召し上がりください。,"
        "製品には万全を期しておりますが､万一不都合がございましたら､お買い上げの月日・店名をお書き添えの上､"
        "箱ごとお送り下さい。,,\r\n"));
    EXPECT_EQ(platform::line_writer(frame::default_preset_lines()), expected);
    EXPECT_TRUE(expected.contains("\x81\x7c\x82\x50\x82\x57"));  // "－１８" as code page 932 writes it
    EXPECT_TRUE(expected.contains("\xa4\x96\x9c"));              // half-width "､" before "万"
    // Each line is a title followed by five items, so every default has exactly five commas.
    for (const QString& line : frame::default_preset_lines())
        EXPECT_EQ(line.count(u','), 5) << line.toStdString();
}

TEST(PresetFile, TheTwoReadersFindTheirTitle) {
    // The first line's title only begins with 品名の登録, so Equal passes over it to the second line
    // while BeginsWith stops at the first.
    const QByteArray file =
        sjis(QStringLiteral("品名の登録X,a,b,c,d,e\r\n品名の登録,p<kanma>q, blank ,,s,t\r\n"));
    const auto equal = find_field_presets(file, "品名の登録", TitleMatch::Equal);
    ASSERT_TRUE(equal);
    EXPECT_EQ((*equal)[0], "p,q");
    EXPECT_EQ((*equal)[1], "blank");  // half-width blanks around an item are dropped
    // An item that is present but empty reads as an empty string, not as an unread slot.
    EXPECT_EQ((*equal)[2], "");
    EXPECT_EQ((*equal)[4], "t");
    const auto begins = find_field_presets(file, "品名の登録", TitleMatch::BeginsWith);
    ASSERT_TRUE(begins);
    EXPECT_EQ((*begins)[0], "a");
    EXPECT_FALSE(find_field_presets(file, "名称の登録", TitleMatch::Equal));

    // A title cut short at the end of the file leaves the missing slots unread.
    const auto short_line = find_field_presets(sjis("名称の登録,x,y"), "名称の登録", TitleMatch::Equal);
    ASSERT_TRUE(short_line);
    // Only slots 0 and 1 exist in "x,y"; slots 2 to 4 stay nullopt.
    EXPECT_EQ((*short_line)[1], "y");
    EXPECT_EQ((*short_line)[2], std::nullopt);
    EXPECT_EQ((*short_line)[4], std::nullopt);
}

TEST(PresetFile, SavingReplacesEveryLineOfTheTitleAndKeepsTheOthersBytes) {
    WorkingFolder folder;
    // 0x5C after 0x95 is the second byte of "表"; the odd line is copied, not re-encoded.
    const QByteArray foreign = QByteArray("\x95\x5c\x83\x7e,zz\xff", 8);
    folder.write(kPresetStringsFile,
                 sjis("品名の登録,a,,,,\r\n") + foreign + "\r\n" + sjis("品名の登録X,b,,,,\r\n"));
    // Both half-width and full-width commas are stored as <kanma>, the CR LF inside an item is
    // dropped, and the blanks around " e " are kept on disk.
    ASSERT_TRUE(save_preset_line("品名の登録", five("x,y，z", "line\r\nbreak", "", "", " e ")));
    // The line titled 品名の登録X is rewritten as well, so saving matches every line whose title begins
    // with the given one.
    EXPECT_EQ(folder.read(kPresetStringsFile), sjis("品名の登録,x<kanma>y<kanma>z,linebreak,,, e \r\n") +
                                                   foreign + "\r\n" +
                                                   sjis("品名の登録,x<kanma>y<kanma>z,linebreak,,, e \r\n"));
    EXPECT_FALSE(folder.exists(frame::kPresetStringsTmpFile));
    const auto back = read_field_presets("品名の登録", TitleMatch::Equal);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0], "x,y,z");  // a full-width comma comes back half-width
    EXPECT_EQ((*back)[4], "e");
}

TEST(PresetFile, SavingAppendsAMissingTitleAndTakesAMissingFileAsTheDefaults) {
    WorkingFolder folder;
    // The last line has no line end; the append adds one before the new line.
    folder.write(kPresetStringsFile, sjis("名称の登録,,,,,\r\n保存方法の登録,a,b,c,d,e"));
    ASSERT_TRUE(save_preset_line("備考/価格の登録", five("", "2")));
    EXPECT_EQ(folder.read(kPresetStringsFile),
              sjis("名称の登録,,,,,\r\n保存方法の登録,a,b,c,d,e\r\n備考/価格の登録,,2,,,\r\n"));

    QFile::remove(folder.path(kPresetStringsFile));
    ASSERT_TRUE(save_preset_line("品名の登録", five("new")));
    // With no file, the defaults are written with only the saved title's line replaced.
    QStringList expected = frame::default_preset_lines();
    expected[0] = "品名の登録,new,,,,";
    EXPECT_EQ(folder.read(kPresetStringsFile), platform::line_writer(expected));
}

TEST(PresetFile, AFileThatCannotBeReadIsNeverReplacedByTheDefaults) {
    WorkingFolder folder;
    // A folder in the file's place makes it unreadable: both calls fail rather than fall back to
    // the defaults.
    ASSERT_TRUE(QDir().mkdir(folder.path(kPresetStringsFile)));
    EXPECT_FALSE(save_preset_line("品名の登録", five("new")));
    EXPECT_FALSE(read_field_presets("品名の登録", TitleMatch::Equal));
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

TEST(PresetFile, AHugeFileIsRefusedUnreadAndNeverReplaced) {
    WorkingFolder folder;
    const QByteArray head = platform::line_writer(frame::default_preset_lines());
    // One byte over the limit is enough to be refused.
    const qint64 huge = frame::kMostPresetFileBytes + 1;
    ASSERT_TRUE(plant_huge_file(folder.path(kPresetStringsFile), head, huge));
    EXPECT_FALSE(read_field_presets("品名の登録", TitleMatch::Equal));
    EXPECT_FALSE(save_preset_line("品名の登録", five("new")));
    // The unchanged size shows the file was left as it was.
    EXPECT_EQ(QFileInfo(folder.path(kPresetStringsFile)).size(), huge);
    EXPECT_FALSE(folder.exists(frame::kPresetStringsTmpFile));
}

}  // namespace
}  // namespace editor
