// Any bytes as a table image ("StoreList.tb", a report's "Data.rd"): the reader either
// refuses them with std::runtime_error, leaving the table it reads into as it was, or gives
// a table whose every value can be read and that the writer saves as an image which reads
// back to the same image.
#include "fuzz_check.h"

#include "platform/mem_table.h"

#include <QBuffer>
#include <QDate>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QByteArray ImageOf(const MemTable &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    table.saveImage(buffer);
    return buffer.data();
}

void Load(MemTable &table, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    table.loadImage(buffer);
}

// A table the input is read over: a refused image must leave it whole.
MemTable StoreList()
{
    MemTable table;
    table.addField(u"Code"_s, FieldType::String, 10);
    table.addField(u"Short Name"_s, FieldType::String);
    table.addField(u"Opened"_s, FieldType::Date);
    table.append();
    table.setValue(u"Code"_s, u"101"_s);
    table.setValue(u"Short Name"_s, u"Downtown"_s);
    table.setValue(u"Opened"_s, QDate(2016, 5, 19));
    table.append();
    table.setValue(u"Code"_s, u"102"_s);
    table.first();
    return table;
}

// Every value of every record, nested tables too, as the builders and the late-store
// notice would read them.
void ReadAll(MemTable &table)
{
    const QList<FieldDef> fields = table.fields();
    for (table.first(); !table.eof(); table.next()) {
        for (const FieldDef &field : fields) {
            (void)table.text(field.name);
            if (field.type == FieldType::DataSet)
                ReadAll(table.nested(field.name));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    MemTable table = StoreList();
    const QByteArray before = ImageOf(table);
    try {
        Load(table, input);
    } catch (const std::runtime_error &) {
        FUZZ_CHECK(ImageOf(table) == before);
        return 0;
    }
    FUZZ_CHECK(table.recNo() == (table.recordCount() > 0 ? 0 : -1));

    QByteArray written;
    try {
        written = ImageOf(table);
    } catch (const std::runtime_error &error) {
        std::fprintf(stderr, "the writer refuses a table the reader accepted: %s\n", error.what());
        std::abort();
    }
    MemTable again;
    try {
        Load(again, written);
    } catch (const std::runtime_error &error) {
        std::fprintf(stderr, "the reader refuses the writer's image: %s\n", error.what());
        std::abort();
    }
    FUZZ_CHECK(again.recordCount() == table.recordCount());
    FUZZ_CHECK(ImageOf(again) == written);
    ReadAll(table);
    return 0;
}
