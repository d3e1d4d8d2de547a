// The comma escape both ways, and the upgrade of the older layout's lines.
#include "fuzz_input.h"
#include "platform/item_file.h"
#include "store/product_file.h"
#include "store/product_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz_text(data, size);
    // The escaped text may hold neither an ASCII comma nor a full-width one, and no character
    // below 0x20.
    const QString escaped = store::kanma_escape(text);
    FUZZ_CHECK(!escaped.contains(u',') && !escaped.contains(u'，'));
    for (QChar c : escaped) FUZZ_CHECK(c.unicode() >= 0x20);
    const QString back = store::kanma_unescape(escaped);
    // Unescaping need not give back the original text, but escaping its result again must yield
    // the same escaped form.
    FUZZ_CHECK(store::kanma_escape(back) == escaped);

    const QList<QByteArray> old_lines = platform::split_raw_lines(fuzz_bytes(data, size));
    const QList<QByteArray> upgraded = store::upgrade_legacy_lines(old_lines);
    // The upgrade may drop lines but never add them, and no upgraded line may keep a CR or LF.
    FUZZ_CHECK(upgraded.size() <= old_lines.size());
    for (const QByteArray& line : upgraded) FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
    return 0;
}
