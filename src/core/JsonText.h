#pragma once

#include "JsonReader.h"

#include <simdjson.h>

// A value of a JsonText, read strictly like JsonReader reads a tree: a value of another kind fails
// with JsonDecodeError naming the key path and what was found there. A value knows its parent for
// that path, so values are read where they are handed out (on the stack of the reading), not kept;
// all of them live as long as their JsonText.
class JsonValue {
public:
    bool isNull() const { return m_element.is_null(); }
    bool isObject() const { return m_element.is_object(); }
    bool isArray() const { return m_element.is_array(); }
    bool isString() const { return m_element.is_string(); }
    bool isNumber() const { return m_element.is_number(); }
    simdjson::dom::element_type type() const { return m_element.type(); }
    const simdjson::dom::element& element() const { return m_element; }

    QString text() const;
    std::string_view textView() const;
    bool boolean() const;
    // A fractional number is cut toward zero.
    qint64 integer() const;
    double number() const;

    // The fields of an object in their order in the text: `read(key, value)` for each.
    template <typename Read>
    void forEachField(Read&& read) const {
        simdjson::dom::object object;
        if (m_element.get_object().get(object))
            fail("an object");
        for (const simdjson::dom::key_value_pair field : object)
            read(field.key, JsonValue(field.value, this, field.key));
    }
    // The elements of an array in order: `read(element)` for each.
    template <typename Read>
    void forEachElement(Read&& read) const {
        simdjson::dom::array array;
        if (m_element.get_array().get(array))
            fail("an array");
        qsizetype index = 0;
        for (const simdjson::dom::element element : array)
            read(JsonValue(element, this, index++));
    }
    // The field `key` of an object, which must be there and not null.
    JsonValue required(std::string_view key, const char* expected) const;
    // The field `key` of an object, absent when there is none (or this is no object); the last one
    // when the key comes twice, as when the text is read into a tree.
    std::optional<JsonValue> find(std::string_view key) const;

    // The value as a tree, for data kept as received.
    Json toJson() const;
    // The way to this value: "order.orderItems[2].primary.price".
    QString path() const;
    [[noreturn]] void fail(const char* expected) const;

private:
    friend class JsonText;
    JsonValue(simdjson::dom::element element, const JsonValue* parent, std::string_view key)
        : m_element(element)
        , m_parent(parent)
        , m_key(key) {}
    JsonValue(simdjson::dom::element element, const JsonValue* parent, qsizetype index)
        : m_element(element)
        , m_parent(parent)
        , m_index(index) {}

    simdjson::dom::element m_element;
    const JsonValue* m_parent = nullptr;
    std::string_view m_key; // in its parent object; the path the text was given, at the top
    qsizetype m_index = -1; // in its parent array
};

// JSON text read without building a tree: one pass indexes it (in the library's vectorised code),
// and JsonValue reads the index. Nesting deeper than JsonReader::maxDepth is refused as by
// JsonReader::parse. One parser per thread is reused; a text may not be read while another of the
// same thread is.
class JsonText {
public:
    // Throws JsonDecodeError ("not JSON: ..." or the nesting refusal). `path` names the text's top
    // in error messages ("result": "result.order: expected an object, got []").
    explicit JsonText(std::string_view text, const QString& path = QString());
    ~JsonText();
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    const JsonValue& root() const { return m_root; }

private:
    QByteArray m_path;
    JsonValue m_root;
};
