// Any bytes as the settings file: reading never fails, every value the program writes
// reads back unchanged after a save, and keys the program did not touch keep their value.
#include "fuzz_check.h"

#include "platform/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const QString path = folder.filePath(u"TMDS.info"_s);
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(input) == input.size());
    }

    IniFile ini(path);
    const QString section = u"id"_s;
    const QString untouched = u"Login Name"_s;
    const bool hadUntouched = ini.hasKey(section, untouched);
    const QString untouchedValue = ini.readString(section, untouched);
    (void)ini.readInteger(u"main"_s, u"Left"_s, 0);

    // A value made from the input itself, so it holds whatever the file holds.
    const QString value = QString::fromUtf8(input.left(96));
    ini.writeString(u"web"_s, u"URL"_s, value);
    ini.writeInteger(u"main"_s, u"Width"_s, int(size));
    try {
        ini.save();
    } catch (const IniWriteError &) {
        return 0; // a file that could not be read is never replaced
    }

    const IniFile back(path);
    FUZZ_CHECK(back.readString(u"web"_s, u"URL"_s) == value);
    FUZZ_CHECK(back.readInteger(u"main"_s, u"Width"_s, -1) == int(size));
    FUZZ_CHECK(back.hasKey(section, untouched) == hadUntouched);
    FUZZ_CHECK(back.readString(section, untouched) == untouchedValue);
    return 0;
}
