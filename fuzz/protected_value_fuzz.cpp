// Any text as the stored password: opening it never fails hard, plain text comes back as
// it is, a value sealed here opens to the same text, and any change to a sealed value
// makes it unopenable.
#include "fuzz_check.h"

#include "platform/password_protector.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(u"tdc.*.warning=false"_s);
        return true;
    }();
    (void)quiet;
    FUZZ_CHECK(folder.isValid());
    PasswordProtector protector(folder.filePath(u"password.key"_s), PasswordProtector::KeyStore::File);

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString stored = QString::fromUtf8(input);
    const QString opened = protector.unprotect(stored);
    if (!PasswordProtector::isProtected(stored))
        FUZZ_CHECK(opened == stored);

    const QString sealed = protector.protect(stored);
    if (stored.isEmpty()) {
        FUZZ_CHECK(sealed.isEmpty());
        return 0;
    }
    FUZZ_CHECK(PasswordProtector::isProtected(sealed));
    FUZZ_CHECK(protector.unprotect(sealed) == stored);

    // Flip bits of one byte of the sealed box, chosen by the input.
    const qsizetype prefix = sealed.indexOf(u':') + 1;
    QByteArray box = QByteArray::fromBase64(sealed.mid(prefix).toLatin1());
    const auto at = qsizetype(std::uint8_t(input[0]) % box.size());
    box[at] = char(box[at] ^ (size > 1 ? std::uint8_t(input[1]) | 1 : 1));
    FUZZ_CHECK(protector.unprotect(sealed.left(prefix) + QString::fromLatin1(box.toBase64())).isEmpty());
    return 0;
}
