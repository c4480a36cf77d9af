// libFuzzer target of the context reader. Besides never crashing or hanging, the reader must agree
// with the schema below: reject every value of a wrong kind, accept every well-typed context, read
// back exactly what it writes, and read the raw text as it reads the text's tree.
#include "AppContext.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"
#include "ToolsRichText.h"

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {
// The order of the enumerators is the order of severity, which `worst` relies on: valid < unknown
// < invalid. Unknown means the reader may either accept or reject the value.
enum class Verdict { valid, unknown, invalid };

// Combining two verdicts keeps the more severe one, so a single invalid field makes the whole
// context invalid.
Verdict worst(Verdict a, Verdict b) {
    return std::max(a, b);
}

enum class Kind { text, boolean, integer, number, decimal, rule, texts, record, records };

struct Schema;
// `schema` is set only for the record and records kinds, and `check` dereferences it for those
// kinds alone.
struct Field {
    const char* key;
    Kind kind;
    const Schema* schema = nullptr;
};
struct Schema {
    std::vector<Field> fields;
};

// The schemas nest from `appContext` down to `modifier`, so the check walks the tree of a context
// from its root.
const Schema modifier{
    {{"name", Kind::text}, {"quantity", Kind::decimal}, {"price", Kind::decimal}, {"cost", Kind::decimal}}};
const Schema product{{{"name", Kind::text},
                      {"quantity", Kind::decimal},
                      {"price", Kind::decimal},
                      {"cost", Kind::decimal},
                      {"modifiers", Kind::records, &modifier}}};
const Schema orderItem{{{"itemType", Kind::integer},
                        {"primary", Kind::record, &product},
                        {"secondary", Kind::record, &product},
                        {"modifiers", Kind::records, &modifier}}};
const Schema client{{{"name", Kind::text},
                     {"surname", Kind::text},
                     {"phoneNumber", Kind::text},
                     {"cardNumber", Kind::text},
                     {"imageUrl", Kind::text}}};
const Schema promotion{{{"name", Kind::text}, {"tags", Kind::texts}, {"imageUrl", Kind::text}}};
const Schema recommendation{{{"name", Kind::text},
                             {"tags", Kind::texts},
                             {"imageUrl", Kind::text},
                             {"price", Kind::decimal},
                             {"weight", Kind::decimal},
                             {"weightType", Kind::text}}};
const Schema loyalty{{{"recommendations", Kind::records, &recommendation},
                      {"promotions", Kind::records, &promotion},
                      {"anonymousGreetingText", Kind::text},
                      {"anonymousLoyaltyText", Kind::text},
                      {"anonymousQrData", Kind::text},
                      {"clientGreetingMessage", Kind::text},
                      {"clientPointsTotal", Kind::integer},
                      {"clientPointsAvailable", Kind::integer},
                      {"orderPointsSpent", Kind::number},
                      {"orderPointsEarned", Kind::integer},
                      {"promotionsApplied", Kind::integer},
                      {"bonusEarnEnabled", Kind::boolean},
                      {"loyaltyEnabled", Kind::boolean}}};
const Schema order{{{"orderItems", Kind::records, &orderItem},
                    {"id", Kind::text},
                    {"number", Kind::text},
                    {"loyalty", Kind::record, &loyalty},
                    {"client", Kind::record, &client},
                    {"discountAmount", Kind::decimal},
                    {"status", Kind::text}}};
const Schema appContext{{{"terminalId", Kind::text},
                         {"greetingText", Kind::text},
                         {"greetingLogoImage", Kind::text},
                         {"roundingRule", Kind::rule},
                         {"greetingPromoImages", Kind::texts},
                         {"currentIikoScreen", Kind::text},
                         {"orderOpened", Kind::boolean},
                         {"order", Kind::record, &order}}};

// Only a plain yes or no; `unknown` comes from `decimalText` alone.
Verdict ok(bool valid) {
    return valid ? Verdict::valid : Verdict::invalid;
}

// A decimal text: wrong grammar is invalid; short texts of the right grammar are valid; the
// reader's size bounds decide the rest.
Verdict decimalText(const std::string& text) {
    // For example, "1.5", "-.5", "3." and "2e10" fit the grammar, while "abc", "1,5" and "e5" are
    // invalid.
    static const QRegularExpression grammar(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    // The exponent counts as short when it has one or two digits after any leading zeros: "1e007"
    // is short, "1e100" is not, so "1e100" gets unknown.
    static const QRegularExpression shortExponent(QStringLiteral("[eE][+-]?0*[0-9]{1,2}$"));
    const QString qtext = QString::fromStdString(text);
    if (!grammar.match(qtext).hasMatch())
        return Verdict::invalid;
    const bool hasExponent = qtext.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    // Any text longer than 60 characters is unknown, even when it fits the grammar.
    return text.size() <= 60 && (!hasExponent || shortExponent.match(qtext).hasMatch()) ? Verdict::valid
                                                                                        : Verdict::unknown;
}

Verdict check(const Json& value, const Schema& schema);

Verdict check(const Json& value, const Field& field) {
    // Null is accepted for every kind of field, records and lists included.
    if (value.is_null())
        return Verdict::valid;
    switch (field.kind) {
    case Kind::text:
        return ok(value.is_string());
    case Kind::boolean:
        return ok(value.is_boolean());
    case Kind::integer:
        // A number that `asInteger` gives no value for, a fraction for instance, is invalid.
        return ok(value.is_number() && JsonReader::asInteger(value).has_value());
    case Kind::number:
        return ok(value.is_number());
    case Kind::decimal:
        if (value.is_number())
            return Verdict::valid;
        // A decimal may come as a JSON number, which is always valid, or as a string judged by
        // `decimalText`.
        return value.is_string() ? decimalText(value.get<std::string>()) : Verdict::invalid;
    case Kind::rule:
        // Only these three exact strings pass; any other string, or a value that is not a string,
        // is invalid.
        return ok(value == "None" || value == "Down" || value == "Up");
    case Kind::record:
        return check(value, *field.schema);
    case Kind::texts:
    case Kind::records: {
        if (!value.is_array())
            return Verdict::invalid;
        Verdict verdict = Verdict::valid;
        // An empty array is valid, and otherwise the worst element decides the verdict.
        for (const Json& element : value)
            verdict = worst(verdict, field.kind == Kind::texts ? ok(element.is_string())
                                                               : check(element, *field.schema));
        return verdict;
    }
    }
    // Reached only for a kind value outside the switch.
    return Verdict::invalid;
}

Verdict check(const Json& value, const Schema& schema) {
    if (!value.is_object())
        return Verdict::invalid;
    Verdict verdict = Verdict::valid;
    // A key that is missing is not checked, and a key the schema does not name does not change the
    // verdict.
    for (const Field& field : schema.fields)
        if (const auto it = value.find(field.key); it != value.end())
            verdict = worst(verdict, check(*it, field));
    return verdict;
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "context reader fault: %s: %s\n", what, detail.c_str());
    // Aborting makes libFuzzer record the failing input as a crash, with the reason printed first.
    std::abort();
}

// What the views will do with an accepted context.
void use(const AppContext& context) {
    if (!context.order)
        return;
    // The results are thrown away: the calls only run the views' arithmetic and text handling on
    // fuzzed values, which must not crash.
    const Decimal total = context.order->getTotalPrice() - context.order->discountAmount;
    ToolsMapperDecimal::roundPrice_optionalDot(ToolsMapperDecimal::roundByRule(total, context.roundingRule));
    ToolsMapperDecimal::decimalPlaces(total);
    ToolsMapper::roundPrice_optionalDot(context.order->loyalty.orderPointsSpent);
    for (const Promotion& promotion : context.order->loyalty.promotions)
        promotion.getNameTextItems(3);
    for (const Recommendation& recommendation : context.order->loyalty.recommendations)
        ToolsRichText::prepareDishName(recommendation.name);
}

// The text as it came, read without a tree: whatever the bytes, a context or a JsonDecodeError.
std::optional<AppContext> readText(std::string_view text) {
    try {
        return AppContext::parse(text);
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Read before the tree, so that when the tree cannot be parsed the input ends at the next step
    // whatever the text reader did.
    const std::optional<AppContext> fromText = readText(text);
    Json json;
    try {
        json = JsonReader::parse(text);
    } catch (const JsonDecodeError&) {
        return 0;
    }
    const Verdict verdict = check(json, appContext);
    try {
        // `fromJson` rejects a context by throwing `JsonDecodeError`, which the catch below
        // handles.
        const AppContext context = AppContext::fromJson(JsonReader(json));
        // An unknown verdict may be accepted or rejected; only an invalid one must never be
        // accepted.
        if (verdict == Verdict::invalid)
            fault("accepted a value of a wrong kind", JsonReader::dump(json));
        const AppContext again = AppContext::fromJson(JsonReader(context.toJson()));
        if (!(again == context))
            fault("does not read back what it writes", context.toJsonString().toStdString());
        // The two readings are compared only when the text reader also succeeded.
        if (fromText && !(*fromText == context))
            fault("reads the text otherwise than its tree", JsonReader::dump(json));
        use(context);
    } catch (const JsonDecodeError& error) {
        // Rejecting a context the schema calls valid is a fault; rejecting an unknown or invalid
        // one is expected.
        if (verdict == Verdict::valid)
            fault(error.what(), JsonReader::dump(json));
    }
    return 0;
}
