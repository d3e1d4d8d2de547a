/*
 * Checks the text layer of the product file without touching a real product file. The header and
 * one record, encoded to CP932, must equal fixed byte strings. The comma escape, field splitting
 * and the 22-field record shape must hold both ways. List entries and the next registration number
 * come from raw CP932 lines. The storage place picks the working folder or the removable drive.
 * Only the list read of a missing path and the removable-drive finder look at the file system.
 */
#include "store/product_file.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "platform/removable_drive.h"
#include "store/product_store.h"

using namespace store;

namespace {

// Bytes written by another CP932 encoder, so the test does not trust ours.
const char* kHeaderHex =
    "312e303809956996bc20288dc591e591538a70313395b68e9a290996bc8fcc20288dc591e591538a70313395b68e9a29098cb48d"
    "de97bf96bc20288a6792a38382815b83688e6797708e9e8dc591e533373095b68e9a290993e0976597ca20288dc591e591538a70"
    "8250825095b68e9a290993e0976597ca925088ca20288dc591e591538a70825195b68e9a29098afa8cc0835e83438367838b2028"
    "8dc591e591538a70825395b68e9a29098afa8cc08f918eae20288f918eae979382cc8b4c93fc97e18f808b92290989c18e5a93fa"
    "909420288dc591e594bc8a7090948e9a82548c85290995ca93728b4c8dda955c8cbb20288dc591e591538a708250825095b68e9a"
    "290995db91b695fb964009975c94f59793825009975c94f5979382510990d394438ed209975c94f5979382520994f58d6c819589"
    "bf8a6909836f815b8352815b8368202894bc8a7090948e9a388c8582dc82bd82cd31338c852909838a83548343834e838b837d81"
    "5b834e20288376838981418e8681418e8681958376838981418376838981958e862909838a83548343834e838b935982a68e9a82"
    "5020288dc591e591538a70825495b68e9a2909838a83548343834e838b935982a68e9a825120288dc591e591538a70825495b68e"
    "9a290983898378838b8354834383592891e583898378838b82dc82bd82cd8fac83898378838b29098c7290fc20286f82dc82bd82"
    "cd7882cc978597f1955c8b4c290d0a";

const char* kRecordHex =
    "3030313209956996bc3a82e882f182b23c6b616e6d613e8357838383800996bc8fcc3a835783838380098cb48dde97bf96bc3a82"
    "e882f182b281418dbb939c8148838c838283930993e02097652097ca3a323030098287098fc194ef8afa8cc03a0959595959944e"
    "4d4d8c8e444493fa093330090995db91b695fb96403a313081603135818e09090990bb91a28ed23a8a948eae89ef8ed083658358"
    "83670909818f3330300934393031323334353637383934098e86819583768389093c723e50455409093635817e343528835e8365"
    "29096f7878787878787878786f090d0a";

// Sets seventeen fields and leaves the rest empty, so the record line still carries their tabs.
// The product name has a full-width comma and the storage method ends in a tab, so the escape
// rules show up in the stored bytes.
ProductRecord sample_record() {
    ProductRecord r;
    r.registration_number = QStringLiteral("0012");
    r.product_name = QStringLiteral("品名:りんご，ジャム");
    r.generic_name = QStringLiteral("名称:ジャム");
    r.ingredients = QStringLiteral("原材料名:りんご、砂糖？レモン");
    r.net_contents = QStringLiteral("内 容 量:200");
    r.contents_unit = QStringLiteral("ｇ");
    r.expiry_title = QStringLiteral("消費期限:");
    r.expiry_format = QStringLiteral("YYYY年MM月DD日");
    r.expiry_days = QStringLiteral("30");
    r.storage_method = QStringLiteral("保存方法:10～15℃\t");
    r.responsible_party = QStringLiteral("製造者:株式会社テスト");
    r.remarks_price = QStringLiteral("￥300");
    r.barcode = QStringLiteral("4901234567894");
    r.recycle_mark = QStringLiteral("紙＆プラ");
    r.recycle_caption1 = QStringLiteral("<r>PET");
    r.label_format = QStringLiteral("65×45(タテ)");
    r.ruled_lines = QStringLiteral("oxxxxxxxxxo");
    return r;
}

}  // namespace

TEST(ProductFileText, HeaderAndRecordHaveTheWindowsProgramsBytes) {
    // The CRLF is appended here because neither ProductFileHeader nor product_record_line ends in
    // a line break.
    EXPECT_EQ(platform::to_cp932(ProductFileHeader) + "\r\n", QByteArray::fromHex(kHeaderHex));
    // The full-width comma becomes "<kanma>", the tab typed into the storage method vanishes.
    EXPECT_EQ(platform::to_cp932(product_record_line(sample_record())) + "\r\n",
              QByteArray::fromHex(kRecordHex));
    // Twenty-one tabs separate 22 header fields, the same count ProductRecord::from_fields always
    // yields.
    EXPECT_EQ(ProductFileHeader.count(u'\t'), 21);
}

TEST(ProductFileText, EscapeTable) {
    struct Case {
        QString typed, stored, loaded;
    } cases[] = {
        {"a,b", "a<kanma>b", "a,b"},
        {"a，b", "a<kanma>b", "a,b"},  // comes back half-width
        {",,", "<kanma><kanma>", ",,"},
        {"x<kanma>y", "x<kanma>y", "x,y"},  // a typed escape reads as a comma
        {"tab\there\r\nnl", "tabherenl", "tabherenl"},
        {"品名:A", "品名:A", "品名:A"},
        {"", "", ""},
    };
    // Each case is checked twice: escaping alone must give the stored form, and unescaping that
    // must give the loaded form. The loaded form differs from the typed text when a full-width
    // comma comes back half-width and when a typed "<kanma>" reads as a comma. Tab, CR and LF are
    // dropped, not escaped.
    for (const Case& c : cases) {
        EXPECT_EQ(kanma_escape(c.typed), c.stored) << c.typed.toStdString();
        EXPECT_EQ(kanma_unescape(kanma_escape(c.typed)), c.loaded) << c.typed.toStdString();
    }
}

TEST(ProductFileText, SplitTable) {
    struct Case {
        QString line;
        QStringList fields;
    } cases[] = {
        {"0001\t品名:A\t", {"0001", "品名:A"}},
        {"0001\t品名:A\txxx", {"0001", "品名:A", "xxx"}},  // upgraded line without the last tab
        {"0001\t\t\t", {"0001", "", ""}},
        {"a:b\tc：d\t", {"a:b", "c：d"}},
        {"", {}},
    };
    // A single trailing tab ends the line and adds no field. "0001\t\t\t" therefore gives three
    // fields, not four. A line without the final tab keeps its last field, and an empty line gives
    // no fields at all.
    for (const Case& c : cases) EXPECT_EQ(split_product_line(c.line), c.fields) << c.line.toStdString();

    // Readers see exactly 22 fields whatever the line holds.
    QStringList many;
    for (int i = 0; i < 25; ++i) many << QString::number(i);
    // From 25 numbered fields only the first 22 are taken, so ruled_lines (index 21) holds "21"
    // and "22" to "24" are dropped. With a single field every later field is empty.
    ProductRecord r = ProductRecord::from_fields(many);
    EXPECT_EQ(r.ruled_lines, "21");
    EXPECT_EQ(ProductRecord::from_fields({"0001"}).ruled_lines, "");
    EXPECT_EQ(ProductRecord::from_fields(sample_record().fields()).fields(), sample_record().fields());
}

TEST(ProductFileText, ListEntriesAndNextNumber) {
    QList<QByteArray> lines{platform::to_cp932(ProductFileHeader)};
    for (const QString& l : {
             QStringLiteral("0001\t品名:りんご\t名称\t"),  // item name removed
             QStringLiteral("0002\t品名：みかん\t"),       // full-width colon too
             QStringLiteral("0003\t品名 :ぶどう\t"),       // a blank before the colon keeps it
             QStringLiteral("0004\t品名:<M>限定品\t"),
             QStringLiteral("0005\t特売<m>\t"),    // tag at the end: number and ":" alone
             QStringLiteral("0006\tA<kanma>B\t"),  // shown as stored
             QStringLiteral("0007\tone tab only"),
             QStringLiteral(""),
             QStringLiteral("0012\t<b>品名:X\t"),
         })
        lines << platform::to_cp932(l);
    // The header and the two lines without a tab after the second field give no entry. A leading
    // "品名:" or "品名：" is removed only when it starts the field, with no blank before the colon. A
    // leading "<M>" tag goes too. A field holding a tag at its end leaves only the number and ":".
    // "<kanma>" is not unescaped in the list.
    QStringList entries = product_list_entries(lines);
    EXPECT_EQ(entries, (QStringList{"0001:りんご", "0002:みかん", "0003:品名 :ぶどう", "0004:限定品",
                                    "0005:", "0006:A<kanma>B", "0012:<b>品名:X"}));
    // The next number is the highest one plus one, zero-padded to four digits: 0012 gives 0013,
    // and an empty list gives 0001. Past 9999 the result is "0000", which
    // NumberZeroOrNoNumberSavesNothing shows the save turns down.
    EXPECT_EQ(next_registration_number(entries), "0013");
    EXPECT_EQ(next_registration_number({}), "0001");
    EXPECT_EQ(next_registration_number({"0005:a", "9999:b"}), "0000");  // the save refuses 0
    // A file that cannot be read yields an empty list, not an error.
    EXPECT_EQ(fill_product_list(QStringLiteral("/nonexistent/商品情報.tsv")), QStringList());
}

TEST(ProductFileText, LineKeys) {
    // The key is the text before the first tab, decoded from CP932.
    EXPECT_EQ(line_key("0012\tx"), "0012");
    EXPECT_EQ(line_key(platform::to_cp932(QStringLiteral("品名ab\t"))), "品名ab");
    EXPECT_TRUE(line_has_key("0012\tx", "0012"));
    EXPECT_FALSE(line_has_key("0013\tx", "0012"));
    // A match needs the whole key followed by a tab, so "001" with no tab never matches "0012".
    EXPECT_FALSE(line_has_key("001", "0012"));
    EXPECT_EQ(line_key_number("1.08\t"), 1.08);
    // A key that is no number reads as 0.
    EXPECT_EQ(line_key_number("ab\t"), 0);
}

TEST(StoragePlace, HardDiskIsTheWorkingFolderAndTheStickNeverFallsBack) {
    // Only the exact "ハードディスク" text selects the working folder, returned as an empty QString,
    // whether or not a drive is present.
    EXPECT_EQ(storage_folder(QStringLiteral("ハードディスク"), std::nullopt), QString());
    EXPECT_EQ(storage_folder(QStringLiteral("ＵＳＢメモリ"), QStringLiteral("/media/u/STICK/")),
              QStringLiteral("/media/u/STICK/"));
    // When no removable drive is found the result is nullopt, never the working folder.
    EXPECT_EQ(storage_folder(QStringLiteral("ＵＳＢメモリ"), std::nullopt), std::nullopt);
    // Any other text is the stick too.
    EXPECT_EQ(storage_folder(QStringLiteral("ハードディスク "), QStringLiteral("/mnt/x/")),
              QStringLiteral("/mnt/x/"));
    // The folder text is joined straight to the file name, so a stick folder must end with "/".
    EXPECT_EQ(ProductFiles::in(QStringLiteral("/mnt/x/")).tmp_path, QStringLiteral("/mnt/x/商品情報.tmp"));
    // Mount points under /media and /run/media count as removable even when the device name is
    // empty.
    EXPECT_TRUE(platform::is_removable_volume(QString(), QStringLiteral("/media/user/STICK")));
    EXPECT_TRUE(platform::is_removable_volume(QString(), QStringLiteral("/run/media/user/STICK")));
    EXPECT_FALSE(platform::is_removable_volume(QStringLiteral("no-such-device"), QStringLiteral("/home")));
    // The real finder on this machine: whatever it finds is a folder path ending in "/".
    if (auto real = platform::removable_drive_root()) {
        EXPECT_TRUE(real->endsWith(u'/'));
    }
}
