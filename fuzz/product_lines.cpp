// A product file's lines as the lists, the lookups and a save meet them.
#include "fuzz_input.h"
#include "platform/cp932.h"
#include "platform/item_file.h"
#include "store/product_file.h"
#include "store/product_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> lines = platform::split_raw_lines(fuzz_bytes(data, size));
    const QList<store::ProductListEntry> entries = store::product_list_entries(lines);
    FUZZ_CHECK(entries.size() <= lines.size());
    // For any lines, the next registration number is four characters long.
    FUZZ_CHECK(store::next_registration_number(entries).size() == 4);
    for (const QByteArray& line : lines) {
        const QString key = store::line_key(line);
        // Each line's key is at most four characters, and line_has_key must accept the key taken
        // from that same line.
        FUZZ_CHECK(key.size() <= 4);
        (void)store::line_key_number(line);
        FUZZ_CHECK(store::line_has_key(line, key));
    }
    // A line found for 0001 is decoded, split and parsed, so that whole path must survive
    // arbitrary bytes.
    if (auto found = store::find_product_line(lines, QStringLiteral("0001")))
        (void)store::ProductRecord::from_fields(store::split_product_line(platform::from_cp932(*found)));
    const store::ProductMerge saved = store::merge_product(lines, 5, "0005\t");
    // The merge gives the input's line count, taken as 1 when empty, plus one unless it overwrote;
    // e.g. 3 lines give 3 or 4.
    FUZZ_CHECK(saved.lines.size() == std::max<qsizetype>(lines.size(), 1) + (saved.overwrote ? 0 : 1));
    return 0;
}
