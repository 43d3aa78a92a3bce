#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <stdexcept>
#include <vector>

// A reply or body that is not the JSON it should be. Its text is shown to the user.
class JsonError : public std::runtime_error
{
public:
    explicit JsonError(const QString &message);
};

struct JsonMember;

// A JSON value that keeps every number's text exactly as it stood ("7.0" stays "7.0").
// Object members keep their order; names are matched exactly.
class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue makeNull();
    static JsonValue makeBool(bool value);
    static JsonValue makeNumber(const QString &digits); // the number's text as written
    static JsonValue makeString(const QString &value);
    static JsonValue makeArray();
    static JsonValue makeObject();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    // The value "read as text": a string's content, a number's digits, "true"/"false",
    // "null" for null. Arrays and objects give their compact JSON text.
    QString text() const;

    // Objects. find() returns nullptr when there is no such member (or this is no object);
    // member() throws JsonError naming the missing member.
    const JsonValue *find(QStringView name) const;
    const JsonValue &member(QStringView name) const;
    const std::vector<JsonMember> &members() const { return m_members; }
    void insert(const QString &name, JsonValue value); // replaces a member of that name

    // Arrays. at() throws JsonError when the index is out of range or this is no array.
    qsizetype size() const;
    const JsonValue &at(qsizetype index) const;
    const std::vector<JsonValue> &items() const { return m_items; }
    void append(JsonValue value);

    // Compact JSON text (UTF-8); numbers are written with their own digits.
    QByteArray toCompactJson() const;

private:
    friend class JsonReader;

    Type m_type = Type::Null;
    bool m_bool = false;
    QString m_text; // string content or number digits
    std::vector<JsonMember> m_members;
    std::vector<JsonValue> m_items;
};

struct JsonMember
{
    QString name;
    JsonValue value;
};

// Parses UTF-8 JSON text. Throws JsonError for text that is not JSON, and for nesting
// deeper than a sane limit (so a hostile reply cannot exhaust the stack).
JsonValue parseJson(const QByteArray &utf8);

// parseJson, but the root must be an object; throws JsonError otherwise.
JsonValue parseJsonObject(const QByteArray &utf8);
