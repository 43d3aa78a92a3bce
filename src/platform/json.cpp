#include "platform/json.h"

#include <QHash>
#include <QStringDecoder>

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Deep enough for any reply of the service, shallow enough that the recursive copy,
// writer and destructor of JsonValue stay well inside the stack.
constexpr std::size_t maxDepth = 512;

// The JSON number grammar: the reader checks each number's token with it, and a number
// made with other text would corrupt the document written.
template<typename Text>
bool isJsonNumber(const Text &text)
{
    std::size_t i = 0;
    const std::size_t n = std::size_t(text.size());
    auto digit = [&](std::size_t at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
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

// Reads JSON text into a tree with simdjson's on-demand parser. Its first pass checks
// the UTF-8 of the whole text, control characters in strings and unclosed strings, and
// indexes every token; the walk below visits every value once, in order, and checks what
// the first pass does not: structure, literals, the number grammar and the nesting depth.
// A number keeps the text of its token, whatever its size: only a later conversion to a
// number can fail. simdjson only says what failed; the texts below also say where, and
// for a refused string why.
class JsonReader
{
public:
    JsonReader(simdjson::ondemand::document &document, const char *begin, std::size_t size)
        : m_document(document)
        , m_begin(begin)
        , m_end(begin + size)
    {
    }

    [[noreturn]] void failWhole(simdjson::error_code error) const
    {
        QString reason;
        switch (error) {
        case simdjson::UTF8_ERROR:
            reason = QStringLiteral("The text is not valid UTF-8.");
            break;
        case simdjson::UNESCAPED_CHARS:
            reason = QStringLiteral("A control character stands unescaped in a string.");
            break;
        case simdjson::UNCLOSED_STRING:
            reason = QStringLiteral("The text ends inside a string.");
            break;
        case simdjson::EMPTY:
            reason = QStringLiteral("The text ends where a value should stand.");
            break;
        case simdjson::CAPACITY:
            reason = QStringLiteral("The text is too long to read (%1 bytes).").arg(m_end - m_begin);
            break;
        case simdjson::MEMALLOC:
            reason = QStringLiteral("There is not enough memory to read the text (%1 bytes).").arg(m_end - m_begin);
            break;
        default:
            reason = QString::fromUtf8(simdjson::error_message(error));
            break;
        }
        throw JsonError(QStringLiteral("Invalid JSON: %1").arg(reason));
    }

    JsonValue read()
    {
        using simdjson::ondemand::json_type;
        JsonValue root;
        json_type type;
        if (m_document.type().get(type)) {
            const char *at = token(m_document.raw_json_token());
            if (m_end - at >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0)
                fail(at, QStringLiteral("The text begins with a byte-order mark."));
            fail(at, QStringLiteral("Invalid value."));
        }
        if (type == json_type::array || type == json_type::object) {
            const bool isArray = type == json_type::array;
            simdjson::error_code error;
            if (isArray) {
                simdjson::ondemand::array array;
                error = m_document.get_array().get(array);
                if (!error)
                    readArray(array, root, 1);
            } else {
                simdjson::ondemand::object object;
                error = m_document.get_object().get(object);
                if (!error)
                    readObject(object, root, 1);
            }
            // The root is refused before its walk when the last token of the text does not
            // close it.
            if (error)
                failRootStart(isArray);
            const char *after = nullptr;
            if (!m_document.current_location().get(after))
                fail(after, QStringLiteral("Text follows the value."));
            return root;
        }

        // A scalar is the whole text when no token follows its own.
        std::string_view text;
        if (m_document.raw_json_token().get(text))
            fail(m_begin, QStringLiteral("Invalid value."));
        if (text.data() + text.size() != m_end)
            fail(text.data() + text.size(), QStringLiteral("Text follows the value."));
        if (type == json_type::string) {
            std::string_view value;
            if (m_document.get_string().get(value))
                failString(text.data());
            root.m_type = JsonValue::Type::String;
            root.m_text = toQString(value);
        } else {
            readScalar(type, text, root);
        }
        return root;
    }

private:
    simdjson::ondemand::document &m_document;
    const char *m_begin;
    const char *m_end;
    // The last text read, kept to be shared by the next equal one instead of copied.
    struct KeptText
    {
        std::string bytes;
        QString text;

        QString share(std::string_view read)
        {
            if (read.size() > 128)
                return toQString(read);
            if (bytes != read) {
                bytes.assign(read);
                text = toQString(read);
            }
            return text;
        }
    };
    // The last name and string value at each place of an object: the rows of an array
    // repeat their names, and often a value of the row before ("Store Code").
    struct Place
    {
        KeptText name;
        KeptText value;
    };
    static constexpr std::size_t maxPlaces = 64;
    std::vector<Place> m_places;
    std::size_t m_lastObjectSize = 0; // a guess at the next one's

    [[noreturn]] void fail(const char *at, const QString &reason) const
    {
        const std::ptrdiff_t offset = std::clamp<std::ptrdiff_t>(at - m_begin, 0, m_end - m_begin);
        throw JsonError(QStringLiteral("Invalid JSON at offset %1: %2").arg(offset).arg(reason));
    }

    const char *token(simdjson::simdjson_result<std::string_view> text) const
    {
        std::string_view view;
        return std::move(text).get(view) ? m_begin : view.data();
    }

    // Where the walk stands after simdjson refused a token: at or just after it.
    const char *here()
    {
        const char *at = nullptr;
        return m_document.current_location().get(at) ? m_end : at;
    }

    [[noreturn]] void failInside(bool isArray)
    {
        const char *at = here();
        if (at >= m_end)
            fail(m_end, isArray ? QStringLiteral("The text ends inside an array.")
                                : QStringLiteral("The text ends inside an object."));
        fail(at, isArray ? QStringLiteral("Missing a comma or ']' after an array element.")
                         : QStringLiteral("Missing a name, colon, comma or '}' in an object."));
    }

    // The root container does not end the text: it ends early, or never. Its end is
    // found by counting brackets outside strings (the first pass has paired the quotes).
    [[noreturn]] void failRootStart(bool isArray) const
    {
        std::size_t depth = 0;
        for (const char *p = m_begin; p < m_end; ++p) {
            const char c = *p;
            if (c == '"') {
                for (++p; p < m_end && *p != '"'; ++p)
                    if (*p == '\\' && p + 1 < m_end)
                        ++p;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && depth > 0 && --depth == 0) {
                const char *next = p + 1;
                while (next < m_end && isSpace(*next))
                    ++next;
                if (next < m_end)
                    fail(next, QStringLiteral("Text follows the value."));
                break;
            }
        }
        fail(m_end, isArray ? QStringLiteral("The text ends inside an array.")
                            : QStringLiteral("The text ends inside an object."));
    }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // `kept`: the place of an object member the value stands at, or nullptr.
    void readValue(simdjson::ondemand::value &value, JsonValue &out, std::size_t depth, Place *kept = nullptr)
    {
        using simdjson::ondemand::json_type;
        json_type type;
        if (value.type().get(type))
            fail(value.raw_json_token().data(), QStringLiteral("Invalid value."));
        switch (type) {
        case json_type::array: {
            if (depth >= maxDepth)
                failDepth(value.raw_json_token().data());
            simdjson::ondemand::array array;
            if (value.get_array().get(array))
                failInside(true);
            readArray(array, out, depth + 1);
            break;
        }
        case json_type::object: {
            if (depth >= maxDepth)
                failDepth(value.raw_json_token().data());
            simdjson::ondemand::object object;
            if (value.get_object().get(object))
                failInside(false);
            readObject(object, out, depth + 1);
            break;
        }
        case json_type::string: {
            std::string_view text;
            if (value.get_string().get(text))
                failString(value.raw_json_token().data());
            out.m_type = JsonValue::Type::String;
            out.m_text = kept ? kept->value.share(text) : toQString(text);
            break;
        }
        default:
            readScalar(type, value.raw_json_token(), out);
            break;
        }
    }

    // `depth` counts the open containers, this one included.
    void readArray(simdjson::ondemand::array &array, JsonValue &out, std::size_t depth)
    {
        out.m_type = JsonValue::Type::Array;
        for (auto element : array) {
            simdjson::ondemand::value item;
            if (std::move(element).get(item))
                failInside(true);
            out.m_items.emplace_back();
            readValue(item, out.m_items.back(), depth);
        }
    }

    void readObject(simdjson::ondemand::object &object, JsonValue &out, std::size_t depth)
    {
        out.m_type = JsonValue::Type::Object;
        out.m_members.reserve(m_lastObjectSize);
        std::size_t place = 0;
        for (auto result : object) {
            simdjson::ondemand::field field;
            if (std::move(result).get(field))
                failInside(false);
            const char *quote = field.key().raw() - 1;
            std::string_view name;
            if (field.unescaped_key().get(name))
                failString(quote);
            Place *kept = placeAt(place++);
            out.m_members.push_back(JsonMember{kept ? kept->name.share(name) : toQString(name), JsonValue()});
            readValue(field.value(), out.m_members.back().value, depth, kept);
        }
        dropDuplicateMembers(out.m_members);
        m_lastObjectSize = std::min(out.m_members.size(), maxPlaces);
    }

    Place *placeAt(std::size_t place)
    {
        if (place >= maxPlaces)
            return nullptr;
        if (m_places.empty())
            m_places.reserve(maxPlaces); // never moves: placeAt's pointers stay valid
        if (place == m_places.size())
            m_places.emplace_back();
        return &m_places[place];
    }

    // QString::fromUtf8 drops a byte-order mark at the start, which in a string is a
    // character of its content (U+FEFF).
    static QString toQString(std::string_view text)
    {
        const QByteArrayView bytes(text.data(), qsizetype(text.size()));
        if (bytes.startsWith("\xEF\xBB\xBF"))
            return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
                .decode(bytes);
        return QString::fromUtf8(bytes);
    }

    // A number or literal from its token (which runs up to the next token), not from
    // simdjson's getters: they let text stand glued to a literal at the root ("false1"),
    // and parse a number into a double or an integer, refusing one beyond both.
    void readScalar(simdjson::ondemand::json_type type, std::string_view text, JsonValue &out) const
    {
        while (!text.empty() && isSpace(text.back()))
            text.remove_suffix(1);
        if (type != simdjson::ondemand::json_type::number) {
            if (text == "true" || text == "false") {
                out.m_type = JsonValue::Type::Bool;
                out.m_bool = text == "true";
            } else if (text != "null") {
                fail(text.data(), QStringLiteral("Invalid value."));
            }
            return;
        }
        if (!isJsonNumber(text))
            fail(text.data(), QStringLiteral("Invalid number \"%1\".")
                                  .arg(QString::fromUtf8(text.data(), qsizetype(std::min<std::size_t>(text.size(), 40)))));
        out.m_type = JsonValue::Type::Number;
        out.m_text = QString::fromLatin1(text.data(), qsizetype(text.size()));
    }

    [[noreturn]] void failDepth(const char *at) const
    {
        fail(at, QStringLiteral("The JSON text is nested deeper than %1 levels.").arg(maxDepth));
    }

    // The string at `quote` was refused for a bad escape (the first pass has checked the
    // rest): which one.
    [[noreturn]] void failString(const char *quote) const
    {
        const auto hex4 = [this](const char *at, char32_t &code) {
            if (m_end - at < 4)
                return false;
            code = 0;
            for (int i = 0; i < 4; ++i) {
                const char c = at[i];
                code <<= 4;
                if (c >= '0' && c <= '9')
                    code |= char32_t(c - '0');
                else if (c >= 'a' && c <= 'f')
                    code |= char32_t(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    code |= char32_t(c - 'A' + 10);
                else
                    return false;
            }
            return true;
        };
        const char *p = quote + 1;
        while (p < m_end && *p != '"') {
            if (*p != '\\') {
                ++p;
                continue;
            }
            const char *escape = p;
            if (m_end - p < 2)
                break;
            const char kind = p[1];
            p += 2;
            switch (kind) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                break;
            case 'u': {
                char32_t code = 0;
                if (!hex4(p, code))
                    fail(escape, QStringLiteral("Invalid hexadecimal digit in a \\u escape."));
                p += 4;
                if (code >= 0xDC00 && code <= 0xDFFF)
                    fail(escape, QStringLiteral("An unpaired surrogate escape."));
                if (code >= 0xD800 && code <= 0xDBFF) {
                    char32_t low = 0;
                    if (m_end - p < 6 || p[0] != '\\' || p[1] != 'u' || !hex4(p + 2, low) || low < 0xDC00 || low > 0xDFFF)
                        fail(escape, QStringLiteral("An unpaired surrogate escape."));
                    p += 6;
                }
                break;
            }
            default:
                fail(escape, QStringLiteral("Invalid escape in a string."));
            }
        }
        fail(quote, QStringLiteral("Invalid string."));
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

namespace {

// simdjson reads up to SIMDJSON_PADDING bytes past a text's end, so the text is read from
// a copy with that much room after it. One parser and one copy per thread are kept for
// texts up to keptTextSize, their buffers grown to the largest such text; a longer text
// gets its own, freed once it is read.
constexpr std::size_t keptTextSize = std::size_t(1) << 20;

struct ReadBuffers
{
    simdjson::ondemand::parser parser;
    std::unique_ptr<char[]> text;
    std::size_t capacity = 0;

    const char *copy(const QByteArray &utf8)
    {
        const auto size = std::size_t(utf8.size());
        if (capacity < size + simdjson::SIMDJSON_PADDING) {
            text.reset();
            capacity = 0;
            text.reset(new char[size + simdjson::SIMDJSON_PADDING]);
            capacity = size + simdjson::SIMDJSON_PADDING;
        }
        if (size > 0)
            std::memcpy(text.get(), utf8.constData(), size);
        std::memset(text.get() + size, 0, simdjson::SIMDJSON_PADDING);
        return text.get();
    }
};

} // namespace

JsonValue parseJson(const QByteArray &utf8)
{
    thread_local ReadBuffers kept;
    std::unique_ptr<ReadBuffers> own;
    ReadBuffers *buffers = &kept;
    const auto size = std::size_t(utf8.size());
    simdjson::ondemand::document document;
    if (size > kept.parser.max_capacity())
        JsonReader(document, utf8.constData(), size).failWhole(simdjson::CAPACITY);
    if (size > keptTextSize) {
        own = std::make_unique<ReadBuffers>();
        buffers = own.get();
    }
    const char *text = buffers->copy(utf8);
    JsonReader reader(document, text, size);
    if (const simdjson::error_code error = buffers->parser.iterate(text, size, size + simdjson::SIMDJSON_PADDING).get(document))
        reader.failWhole(error);
    return reader.read();
}

JsonValue parseJsonObject(const QByteArray &utf8)
{
    JsonValue value = parseJson(utf8);
    if (!value.isObject())
        throw JsonError(QStringLiteral("The reply is not a JSON object."));
    return value;
}
