/*
 * Exact decimal arithmetic on an unscaled big integer and a scale. The private constructor strips
 * trailing fraction zeros, and parse trims its digit string the same way, so equal values share
 * the same parts and the defaulted equality can compare them field by field. parse caps the digit
 * counts before building any big integer. splitWhole is shared by truncate, floor and ceil, and
 * comparison is the sign of a subtraction.
 */
#include "Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
using Int = Decimal::Int;

std::string quoted(std::string_view input) {
    // Inputs longer than 80 characters are cut and marked with "..." so the error message stays
    // short.
    constexpr std::size_t shown = 80;
    std::string text(input.substr(0, shown));
    if (input.size() > shown)
        text += "...";
    return "\"" + text + "\"";
}

Int pow10(int exponent) {
    return boost::multiprecision::pow(Int(10), unsigned(exponent));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view digitRun(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// The exponent's value, or a value beyond any allowed scale when it has too many digits.
long exponentValue(std::string_view digits, bool negative) {
    // Accumulation stops once the value passes 10 * maxDigits (10000), so an exponent with many
    // digits cannot overflow long.
    long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 10L * Decimal::maxDigits)
            break;
    }
    return negative ? -value : value;
}

Int integerOf(std::string_view digits) {
    // Eighteen digits always fit an unsigned long long, so from_chars stands in for the slower
    // string constructor of cpp_int.
    if (digits.size() <= 18) {
        unsigned long long value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return Int(value);
    }
    return Int(std::string(digits));
}
} // namespace

DecimalFormatError::DecimalFormatError(std::string_view input)
    : std::invalid_argument("not a decimal number: " + quoted(input)) {}

Decimal::Decimal(Int unscaled, int scale)
    : m_unscaled(std::move(unscaled))
    , m_scale(scale) {
    // Strips trailing zeros while the scale allows: (1250, 2) becomes (125, 1), which is 12.5.
    while (m_scale > 0) {
        Int quotient, remainder;
        boost::multiprecision::divide_qr(m_unscaled, Int(10), quotient, remainder);
        if (!remainder.is_zero())
            break;
        m_unscaled = std::move(quotient);
        --m_scale;
    }
}

Decimal Decimal::parse(std::string_view text) {
    std::size_t at = 0;
    // The sign is read before it is skipped; "+" is accepted and leaves the value positive.
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const std::string_view whole = digitRun(text, at);
    std::string_view fraction;
    if (at < text.size() && text[at] == '.')
        fraction = digitRun(text, ++at);
    long exponent = 0;
    // An exponent counts only after at least one mantissa digit; a lone "e5" is left unconsumed
    // and fails below.
    if (!whole.empty() || !fraction.empty()) {
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            const bool negativeExponent = ++at < text.size() && text[at] == '-';
            if (at < text.size() && (text[at] == '-' || text[at] == '+'))
                ++at;
            const std::string_view digits = digitRun(text, at);
            if (digits.empty())
                throw DecimalFormatError(text);
            exponent = exponentValue(digits, negativeExponent);
        }
    }
    // The whole text must be consumed, so "", ".", "-", "1.2x" and surrounding spaces all throw.
    if (at != text.size() || (whole.empty() && fraction.empty()))
        throw DecimalFormatError(text);

    std::string digits;
    digits.reserve(whole.size() + fraction.size());
    digits.append(whole).append(fraction);
    const auto first = digits.find_first_not_of('0');
    // All zeros, including "-0.00", give a plain zero with no sign.
    if (first == std::string::npos)
        return Decimal();
    digits.erase(0, first);
    // Worked example: "12.50e1" gives digits "1250" and scale 2 - 1 = 1; trimming makes "125" with
    // scale 0, which is 125.
    long scale = long(fraction.size()) - exponent;
    while (scale > 0 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    // Each bound is maxDigits: fraction digits, whole digits (size minus scale) and total digits.
    if (scale > maxDigits || long(digits.size()) - scale > maxDigits || long(digits.size()) > maxDigits)
        throw DecimalFormatError(text);
    // A negative scale becomes appended zeros: "5e3" gives digits "5", scale -3, then "5000" with
    // scale 0.
    if (scale < 0) {
        digits.append(std::size_t(-scale), '0');
        scale = 0;
    }
    Int unscaled = integerOf(digits);
    if (negative)
        unscaled = -unscaled;
    Decimal result;
    result.m_unscaled = std::move(unscaled);
    result.m_scale = int(scale);
    return result;
}

std::string Decimal::toString() const {
    std::string digits = Int(boost::multiprecision::abs(m_unscaled)).str();
    if (m_scale > 0) {
        // Pads so at least one digit precedes the point: unscaled 5, scale 3 becomes "0005", then
        // "0.005".
        if (digits.size() <= std::size_t(m_scale))
            digits.insert(0, std::size_t(m_scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - std::size_t(m_scale), 1, '.');
    }
    return sign() < 0 ? "-" + digits : digits;
}

double Decimal::toDouble() const {
    const std::string text = toString();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Out of range: a magnitude of at least 1 (unscaled >= 10^scale) gives signed infinity,
        // anything smaller gives signed zero.
        const bool large = boost::multiprecision::abs(m_unscaled) >= pow10(m_scale);
        return large ? sign() * std::numeric_limits<double>::infinity() : sign() * 0.0;
    }
    return value;
}

std::pair<Int, int> Decimal::splitWhole() const {
    if (m_scale == 0)
        return {m_unscaled, 0};
    Int quotient, remainder;
    // divide_qr truncates toward zero and the remainder keeps the dividend's sign: -2.5 gives -2
    // with a negative remainder, so floor turns it into -3.
    boost::multiprecision::divide_qr(m_unscaled, pow10(m_scale), quotient, remainder);
    return {std::move(quotient), remainder.sign()};
}

Decimal Decimal::truncate() const {
    return fromInt(splitWhole().first);
}

Decimal Decimal::floor() const {
    auto [whole, remainderSign] = splitWhole();
    return fromInt(remainderSign < 0 ? whole - 1 : whole);
}

Decimal Decimal::ceil() const {
    auto [whole, remainderSign] = splitWhole();
    return fromInt(remainderSign > 0 ? whole + 1 : whole);
}

Decimal Decimal::round(unsigned fractionDigits) const {
    // A value that already has few enough fraction digits is returned unchanged.
    if (unsigned(m_scale) <= fractionDigits)
        return *this;
    const Int divisor = pow10(m_scale - int(fractionDigits));
    Int quotient, remainder;
    boost::multiprecision::divide_qr(Int(boost::multiprecision::abs(m_unscaled)), divisor, quotient,
                                     remainder);
    // Half rounds up on the magnitude: 2.345 to 2 digits gives 234 remainder 5 against divisor 10,
    // so 235, which is 2.35; -2.345 gives -2.35.
    if (remainder * 2 >= divisor)
        ++quotient;
    return Decimal(sign() < 0 ? Int(-quotient) : quotient, int(fractionDigits));
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    // The operand with the smaller scale is widened: 1.5 + 0.25 is 15 * 10 + 25 = 175 at scale 2,
    // which is 1.75.
    if (a.m_scale == b.m_scale)
        return Decimal(a.m_unscaled + b.m_unscaled, a.m_scale);
    if (a.m_scale < b.m_scale)
        return Decimal(a.m_unscaled * pow10(b.m_scale - a.m_scale) + b.m_unscaled, b.m_scale);
    return Decimal(a.m_unscaled + b.m_unscaled * pow10(a.m_scale - b.m_scale), a.m_scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // Scales add and the constructor trims: 0.5 * 0.2 is 10 at scale 2, which becomes 1 at scale
    // 1, that is 0.1.
    return Decimal(a.m_unscaled * b.m_unscaled, a.m_scale + b.m_scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const int difference = (a - b).sign();
    return difference < 0   ? std::strong_ordering::less
           : difference > 0 ? std::strong_ordering::greater
                            : std::strong_ordering::equal;
}
