#include "platform/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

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

// Builds the tree from the reader's events. Containers under construction wait on a
// stack of their own, so the parse itself never recurses.
struct JsonParseHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonParseHandler>
{
    std::vector<JsonValue> open;
    std::vector<QString> keys; // one pending member name per open object
    JsonValue root;
    QString error;

    bool add(JsonValue value)
    {
        if (open.empty()) {
            root = std::move(value);
            return true;
        }
        JsonValue &parent = open.back();
        if (parent.isArray())
            parent.m_items.push_back(std::move(value));
        else
            parent.m_members.push_back(JsonMember{std::move(keys.back()), std::move(value)});
        return true;
    }

    bool start(JsonValue container)
    {
        if (open.size() >= maxDepth) {
            error = QStringLiteral("The JSON text is nested deeper than %1 levels.").arg(maxDepth);
            return false;
        }
        open.push_back(std::move(container));
        return true;
    }

    bool end()
    {
        JsonValue done = std::move(open.back());
        open.pop_back();
        if (done.isObject()) {
            keys.pop_back();
            dropDuplicateMembers(done.m_members);
        }
        return add(std::move(done));
    }

    // A later member of the same name replaces the earlier one in its place, as insert()
    // does, so find() and members() agree.
    static void dropDuplicateMembers(std::vector<JsonMember> &members)
    {
        if (members.size() < 2)
            return;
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

    // Input is validated UTF-8, so an encoded surrogate (ED A0..BF) can only come from an
    // unpaired \uDC00..\uDFFF escape, which is no character.
    bool takeString(const char *str, rapidjson::SizeType length, QString &out)
    {
        const char *p = str;
        const char *end = str + length;
        while ((p = static_cast<const char *>(std::memchr(p, 0xED, static_cast<std::size_t>(end - p))))) {
            if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) {
                error = QStringLiteral("The JSON text contains an unpaired surrogate escape.");
                return false;
            }
            ++p;
        }
        out = QString::fromUtf8(str, static_cast<qsizetype>(length));
        return true;
    }

    bool Null() { return add(JsonValue::makeNull()); }
    bool Bool(bool b) { return add(JsonValue::makeBool(b)); }
    bool RawNumber(const char *str, rapidjson::SizeType length, bool)
    {
        JsonValue number;
        number.m_type = JsonValue::Type::Number;
        number.m_text = QString::fromLatin1(str, static_cast<qsizetype>(length));
        return add(std::move(number));
    }
    bool String(const char *str, rapidjson::SizeType length, bool)
    {
        QString text;
        return takeString(str, length, text) && add(JsonValue::makeString(text));
    }
    bool StartObject()
    {
        keys.emplace_back();
        if (!start(JsonValue::makeObject())) {
            keys.pop_back();
            return false;
        }
        return true;
    }
    bool Key(const char *str, rapidjson::SizeType length, bool)
    {
        return takeString(str, length, keys.back());
    }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool StartArray() { return start(JsonValue::makeArray()); }
    bool EndArray(rapidjson::SizeType) { return end(); }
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
    // The reader takes a NUL byte for the end of the text and would accept what precedes it.
    if (utf8.contains('\0'))
        throw JsonError(QStringLiteral("Invalid JSON: the text contains a NUL byte."));

    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag
                               | rapidjson::kParseValidateEncodingFlag;
    JsonParseHandler handler;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(utf8.constData());
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, handler);
    if (result.IsError()) {
        const QString reason = handler.error.isEmpty()
                                   ? QString::fromUtf8(rapidjson::GetParseError_En(result.Code()))
                                   : handler.error;
        throw JsonError(QStringLiteral("Invalid JSON at offset %1: %2").arg(result.Offset()).arg(reason));
    }
    return std::move(handler.root);
}

JsonValue parseJsonObject(const QByteArray &utf8)
{
    JsonValue value = parseJson(utf8);
    if (!value.isObject())
        throw JsonError(QStringLiteral("The reply is not a JSON object."));
    return value;
}
