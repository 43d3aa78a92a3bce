// Any bytes as a server reply: the reader either refuses them with a JsonError or gives a
// tree whose compact text reads back to the same tree.
#include "fuzz_check.h"

#include "platform/json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    JsonValue value;
    try {
        value = parseJson(text);
    } catch (const JsonError &) {
        return 0;
    }
    const QByteArray written = value.toCompactJson();
    JsonValue again;
    try {
        again = parseJson(written);
    } catch (const JsonError &error) {
        std::fprintf(stderr, "the reader refuses the writer's text: %s\n", error.what());
        std::abort();
    }
    FUZZ_CHECK(again.type() == value.type());
    FUZZ_CHECK(again.toCompactJson() == written);
    FUZZ_CHECK(again.text() == value.text());
    return 0;
}
