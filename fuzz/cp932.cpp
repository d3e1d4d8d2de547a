// The codec and the byte counters every width rule rests on.
#include "platform/cp932.h"

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString decoded = platform::from_cp932(fuzz_bytes(data, size));
    (void)platform::to_cp932(decoded);

    // The input methods' variants stay in: the counters and the encoder must agree on them too.
    const QString text = fuzz_text(data, size);
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const platform::SjisChar c = platform::sjis_char_at(text, i);
        FUZZ_CHECK(c.units >= 1 && i + c.units <= text.size());
        FUZZ_CHECK(c.bytes == 1 || c.bytes == 2);
        bytes += c.bytes;
        i += c.units;
    }
    FUZZ_CHECK(bytes == platform::sjis_byte_length(text));
    // What is counted is what is written: the widths users type to are the file's bytes.
    const QByteArray encoded = platform::to_cp932(text);
    FUZZ_CHECK(encoded.size() == bytes);
    FUZZ_CHECK(!encoded.contains('?') || text.contains(u'?'));
    return 0;
}
