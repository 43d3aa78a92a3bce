#include "platform/json.h"

#include <QHash>

#include <cstring>
#include <stdexcept>

namespace {

// Deep enough for any reply of the service, shallow enough that the recursive copy,
// writer and destructor of JsonValue stay well inside the stack.
constexpr std::size_t maxDepth = 512;

// The JSON number grammar; a number written with other text would corrupt the document.
bool isJsonNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && text[i] == u'-')
        ++i;
    if (!digit(i))
        return false;
    if (text[i] == u'0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < n && text[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

void writeString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void writeValue(QByteArray &out, const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
    case JsonValue::Type::Bool:
    case JsonValue::Type::Number:
        out += value.text().toLatin1();
        break;
    case JsonValue::Type::String:
        writeString(out, value.text());
        break;
    case JsonValue::Type::Array: {
        out += '[';
        bool first = true;
        for (const JsonValue &item : value.items()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, item);
        }
        out += ']';
        break;
    }
    case JsonValue::Type::Object: {
        out += '{';
        bool first = true;
        for (const JsonMember &member : value.members()) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, member.name);
            out += ':';
            writeValue(out, member.value);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

JsonError::JsonError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

// Reads JSON text into a tree. Every byte is read through a bounds check against the
// text's own length, so no terminator is needed and none is trusted. Containers under
// construction wait on a stack of their own, so reading never recurses. Numbers are
// checked against the JSON grammar and kept as text whatever their size: only a later
// conversion to a number can fail.
struct JsonParseHandler
{
    const char *begin;
    const char *p;
    const char *end;
    std::vector<JsonValue> open;
    std::vector<QString> keys; // one pending member name per open object
    JsonValue root;

    explicit JsonParseHandler(const QByteArray &utf8)
        : begin(utf8.constData())
        , p(begin)
        , end(begin + utf8.size())
    {
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw JsonError(QStringLiteral("Invalid JSON at offset %1: %2").arg(p - begin).arg(reason));
    }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    bool atDigit() const { return p < end && *p >= '0' && *p <= '9'; }

    JsonValue read()
    {
        for (;;) {
            if (!startValue())
                continue; // a container opened: its first value comes next
            // A value is complete; what follows it depends on where it stands.
            for (;;) {
                skipSpace();
                if (open.empty()) {
                    if (p != end)
                        fail(QStringLiteral("Text follows the value."));
                    return std::move(root);
                }
                if (p == end)
                    fail(QStringLiteral("The text ends inside an %1.")
                             .arg(open.back().isArray() ? QStringLiteral("array") : QStringLiteral("object")));
                const char c = *p;
                if (open.back().isArray()) {
                    if (c == ']') {
                        ++p;
                        close();
                        continue;
                    }
                    if (c != ',')
                        fail(QStringLiteral("Missing a comma or ']' after an array element."));
                    ++p;
                } else {
                    if (c == '}') {
                        ++p;
                        close();
                        continue;
                    }
                    if (c != ',')
                        fail(QStringLiteral("Missing a comma or '}' after an object member."));
                    ++p;
                    readName();
                }
                break;
            }
        }
    }

    // Reads a scalar or an empty container and returns true, or opens a container that
    // has content and returns false.
    bool startValue()
    {
        skipSpace();
        if (p == end)
            fail(QStringLiteral("The text ends where a value should stand."));
        switch (*p) {
        case '{':
            ++p;
            push(JsonValue::makeObject());
            keys.emplace_back();
            skipSpace();
            if (p < end && *p == '}') {
                ++p;
                close();
                return true;
            }
            readName();
            return false;
        case '[':
            ++p;
            push(JsonValue::makeArray());
            skipSpace();
            if (p < end && *p == ']') {
                ++p;
                close();
                return true;
            }
            return false;
        case '"': {
            JsonValue value;
            value.m_type = JsonValue::Type::String;
            readString(value.m_text);
            add(std::move(value));
            return true;
        }
        case 't':
            literal("true", JsonValue::makeBool(true));
            return true;
        case 'f':
            literal("false", JsonValue::makeBool(false));
            return true;
        case 'n':
            literal("null", JsonValue::makeNull());
            return true;
        default:
            readNumber();
            return true;
        }
    }

    void literal(const char *word, JsonValue value)
    {
        const auto length = static_cast<std::ptrdiff_t>(std::strlen(word));
        if (end - p < length || std::memcmp(p, word, static_cast<std::size_t>(length)) != 0)
            fail(QStringLiteral("Invalid value."));
        p += length;
        add(std::move(value));
    }

    void readNumber()
    {
        const char *start = p;
        if (p < end && *p == '-')
            ++p;
        if (!atDigit())
            fail(QStringLiteral("Invalid value."));
        if (*p == '0')
            ++p;
        else
            while (atDigit())
                ++p;
        if (p < end && *p == '.') {
            ++p;
            if (!atDigit())
                fail(QStringLiteral("Missing digits after the decimal point."));
            while (atDigit())
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-'))
                ++p;
            if (!atDigit())
                fail(QStringLiteral("Missing digits in the exponent."));
            while (atDigit())
                ++p;
        }
        JsonValue number;
        number.m_type = JsonValue::Type::Number;
        number.m_text = QString::fromLatin1(start, p - start);
        add(std::move(number));
    }

    void readName()
    {
        skipSpace();
        if (p == end || *p != '"')
            fail(QStringLiteral("Missing the name of an object member."));
        readString(keys.back());
        skipSpace();
        if (p == end || *p != ':')
            fail(QStringLiteral("Missing a colon after the name of an object member."));
        ++p;
    }

    // The length of the well-formed UTF-8 sequence at p (shortest form, no surrogates,
    // nothing above U+10FFFF), or 0.
    qsizetype utf8SequenceLength() const
    {
        const auto byte = [this](std::ptrdiff_t at) { return static_cast<unsigned char>(p[at]); };
        const auto within = [&](std::ptrdiff_t at, unsigned char low, unsigned char high) {
            return at < end - p && byte(at) >= low && byte(at) <= high;
        };
        const unsigned char lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF)
            return within(1, 0x80, 0xBF) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            return within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    char32_t readHex4()
    {
        if (end - p < 4)
            fail(QStringLiteral("The text ends inside a \\u escape."));
        char32_t value = 0;
        for (int i = 0; i < 4; ++i, ++p) {
            const char c = *p;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= char32_t(c - 'A' + 10);
            else
                fail(QStringLiteral("Invalid hexadecimal digit in a \\u escape."));
        }
        return value;
    }

    static void appendUtf8(QByteArray &out, char32_t code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // Escapes are rare in the service's replies: plain runs are taken whole, and a buffer
    // is only built once an escape turns up.
    void readString(QString &out)
    {
        ++p; // the opening quote
        const char *run = p;
        QByteArray unescaped;
        bool escaped = false;
        for (;;) {
            if (p == end)
                fail(QStringLiteral("The text ends inside a string."));
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"')
                break;
            if (c < 0x20)
                fail(QStringLiteral("A control character stands unescaped in a string."));
            if (c < 0x80 && c != '\\') {
                ++p;
                continue;
            }
            if (c >= 0x80) {
                const qsizetype length = utf8SequenceLength();
                if (length == 0)
                    fail(QStringLiteral("Invalid UTF-8 in a string."));
                p += length;
                continue;
            }
            escaped = true;
            unescaped.append(run, p - run);
            ++p; // the backslash
            if (p == end)
                fail(QStringLiteral("The text ends inside a string."));
            const char kind = *p++;
            switch (kind) {
            case '"': unescaped += '"'; break;
            case '\\': unescaped += '\\'; break;
            case '/': unescaped += '/'; break;
            case 'b': unescaped += '\b'; break;
            case 'f': unescaped += '\f'; break;
            case 'n': unescaped += '\n'; break;
            case 'r': unescaped += '\r'; break;
            case 't': unescaped += '\t'; break;
            case 'u': {
                char32_t code = readHex4();
                if (code >= 0xDC00 && code <= 0xDFFF)
                    fail(QStringLiteral("An unpaired surrogate escape."));
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                        fail(QStringLiteral("An unpaired surrogate escape."));
                    p += 2;
                    const char32_t low = readHex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail(QStringLiteral("An unpaired surrogate escape."));
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(unescaped, code);
                break;
            }
            default:
                --p;
                fail(QStringLiteral("Invalid escape in a string."));
            }
            run = p;
        }
        if (escaped) {
            unescaped.append(run, p - run);
            out = QString::fromUtf8(unescaped);
        } else {
            out = QString::fromUtf8(run, p - run);
        }
        ++p; // the closing quote
    }

    void push(JsonValue container)
    {
        if (open.size() >= maxDepth)
            fail(QStringLiteral("The JSON text is nested deeper than %1 levels.").arg(maxDepth));
        open.push_back(std::move(container));
    }

    void add(JsonValue value)
    {
        if (open.empty()) {
            root = std::move(value);
            return;
        }
        JsonValue &parent = open.back();
        if (parent.isArray())
            parent.m_items.push_back(std::move(value));
        else
            parent.m_members.push_back(JsonMember{std::move(keys.back()), std::move(value)});
    }

    void close()
    {
        JsonValue done = std::move(open.back());
        open.pop_back();
        if (done.isObject()) {
            keys.pop_back();
            dropDuplicateMembers(done.m_members);
        }
        add(std::move(done));
    }

    // A later member of the same name replaces the earlier one in its place, as insert()
    // does, so find() and members() agree.
    static void dropDuplicateMembers(std::vector<JsonMember> &members)
    {
        if (members.size() < 2)
            return;
        // Rows of a report have a dozen members: a pairwise look is cheaper than a hash.
        if (members.size() <= 16) {
            bool unique = true;
            for (std::size_t i = 1; i < members.size() && unique; ++i)
                for (std::size_t j = 0; j < i && unique; ++j)
                    unique = members[i].name != members[j].name;
            if (unique)
                return;
        }
        QHash<QString, std::size_t> firstIndex;
        firstIndex.reserve(static_cast<qsizetype>(members.size()));
        std::vector<JsonMember> kept;
        bool duplicates = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto it = firstIndex.constFind(members[i].name);
            if (it == firstIndex.cend()) {
                firstIndex.insert(members[i].name, i);
            } else {
                duplicates = true;
                members[*it].value = std::move(members[i].value);
            }
        }
        if (!duplicates)
            return;
        kept.reserve(static_cast<std::size_t>(firstIndex.size()));
        for (std::size_t i = 0; i < members.size(); ++i)
            if (firstIndex.value(members[i].name, members.size()) == i)
                kept.push_back(std::move(members[i]));
        members = std::move(kept);
    }
};

JsonValue JsonValue::makeNull()
{
    return JsonValue();
}

JsonValue JsonValue::makeBool(bool value)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::makeNumber(const QString &digits)
{
    if (!isJsonNumber(digits))
        throw JsonError(QStringLiteral("\"%1\" is not a JSON number.").arg(digits));
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = digits;
    return v;
}

JsonValue JsonValue::makeString(const QString &value)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = value;
    return v;
}

JsonValue JsonValue::makeArray()
{
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::makeObject()
{
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

QString JsonValue::text() const
{
    switch (m_type) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Number:
    case Type::String:
        return m_text;
    case Type::Array:
    case Type::Object:
        return QString::fromUtf8(toCompactJson());
    }
    return {};
}

const JsonValue *JsonValue::find(QStringView name) const
{
    if (m_type != Type::Object)
        return nullptr;
    for (const JsonMember &member : m_members)
        if (member.name == name)
            return &member.value;
    return nullptr;
}

const JsonValue &JsonValue::member(QStringView name) const
{
    if (const JsonValue *value = find(name))
        return *value;
    if (m_type != Type::Object)
        throw JsonError(QStringLiteral("Member \"%1\" is missing: the value is not a JSON object.").arg(name));
    throw JsonError(QStringLiteral("Member \"%1\" is missing.").arg(name));
}

void JsonValue::insert(const QString &name, JsonValue value)
{
    if (m_type != Type::Object)
        throw std::logic_error("JsonValue::insert on a value that is not an object");
    for (JsonMember &member : m_members) {
        if (member.name == name) {
            member.value = std::move(value);
            return;
        }
    }
    m_members.push_back(JsonMember{name, std::move(value)});
}

qsizetype JsonValue::size() const
{
    if (m_type == Type::Array)
        return static_cast<qsizetype>(m_items.size());
    if (m_type == Type::Object)
        return static_cast<qsizetype>(m_members.size());
    return 0;
}

const JsonValue &JsonValue::at(qsizetype index) const
{
    if (m_type != Type::Array)
        throw JsonError(QStringLiteral("Element %1 is missing: the value is not a JSON array.").arg(index));
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        throw JsonError(QStringLiteral("Element %1 is missing: the array has %2 elements.")
                            .arg(index)
                            .arg(m_items.size()));
    return m_items[static_cast<std::size_t>(index)];
}

void JsonValue::append(JsonValue value)
{
    if (m_type != Type::Array)
        throw std::logic_error("JsonValue::append on a value that is not an array");
    m_items.push_back(std::move(value));
}

QByteArray JsonValue::toCompactJson() const
{
    QByteArray out;
    writeValue(out, *this);
    return out;
}

JsonValue parseJson(const QByteArray &utf8)
{
    return JsonParseHandler(utf8).read();
}

JsonValue parseJsonObject(const QByteArray &utf8)
{
    JsonValue value = parseJson(utf8);
    if (!value.isObject())
        throw JsonError(QStringLiteral("The reply is not a JSON object."));
    return value;
}
