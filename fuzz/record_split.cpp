// A record line split into its fields and stored again.
#include "fuzz_input.h"
#include "platform/cp932.h"
#include "store/product_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = platform::from_cp932(fuzz_bytes(data, size));
    const QStringList fields = store::split_product_line(line);
    // Splitting loses nothing: the fields joined by tabs give the line back, or the line without
    // one trailing tab.
    FUZZ_CHECK(fields.join(u'\t') == line || fields.join(u'\t') + u'\t' == line);
    const store::ProductRecord record = store::ProductRecord::from_fields(fields);
    const QString stored = store::product_record_line(record);
    // Whatever was read, the stored line holds exactly one tab per field and ends with one.
    FUZZ_CHECK(stored.count(u'\t') == store::ProductRecord::kFieldCount);
    FUZZ_CHECK(stored.endsWith(u'\t'));
    return 0;
}
