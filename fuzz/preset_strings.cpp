// The preset strings file is read item by item: a title, then its five presets.
#include "fuzz_input.h"
#include "platform/item_file.h"
#include "store/product_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ItemReader reader = platform::ItemReader::from_cp932(fuzz_bytes(data, size));
    // Every item consumes at least its separator, so the items run out.
    for (size_t items = 0;; ++items) {
        FUZZ_CHECK(items <= size + 1);
        auto item = reader.next();
        if (!item) break;
        (void)store::kanma_unescape(*item);
    }
    for (const QByteArray& line : platform::split_raw_lines(fuzz_bytes(data, size)))
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
    return 0;
}
