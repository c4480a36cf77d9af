#pragma once

#include <QString>
#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <stdexcept>
#include <string>
#include <string_view>

// A text that is not a decimal number; the message quotes the text.
class DecimalFormatError : public std::invalid_argument {
public:
    explicit DecimalFormatError(std::string_view input);
};

// An exact decimal number: an arbitrary-precision unscaled integer and a scale (the number of
// fraction digits). Kept without trailing fraction zeros, so equal values have equal parts and
// the canonical text falls out directly.
class Decimal {
public:
    using Int = boost::multiprecision::cpp_int;

    // Bounds of a parsed text: more digits than this are no amount and would only cost time.
    static constexpr int maxDigits = 1000;

    Decimal() = default;
    Decimal(long long value)
        : m_unscaled(value) {}
    static Decimal fromInt(Int value) { return Decimal(std::move(value), 0); }

    // Optional sign, digits, optionally "." and digits (one of the two digit runs may be empty),
    // optionally an exponent ("e" or "E", optional sign, digits). Throws DecimalFormatError.
    static Decimal parse(std::string_view text);

    const Int& unscaled() const { return m_unscaled; }
    int scale() const { return m_scale; }
    int sign() const { return m_unscaled.sign(); }
    bool isInteger() const { return m_scale == 0; }

    // Plain notation, no trailing fraction zeros, "-" for a negative value: 12.5, 100, 0.125, -3.25.
    std::string toString() const;
    QString toQString() const { return QString::fromStdString(toString()); }
    // The nearest double; infinite or zero beyond the double range.
    double toDouble() const;

    // Whole units toward zero, toward minus infinity and toward plus infinity.
    Decimal truncate() const;
    Decimal floor() const;
    Decimal ceil() const;
    // At most `fractionDigits` fraction digits; a tie rounds away from zero.
    Decimal round(unsigned fractionDigits) const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return Decimal(-m_unscaled, m_scale); }
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

    friend bool operator==(const Decimal& a, const Decimal& b) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    Decimal(Int unscaled, int scale);
    // Integer division by 10^m_scale: the quotient (toward zero) and the sign of the remainder.
    std::pair<Int, int> splitWhole() const;

    Int m_unscaled;
    int m_scale = 0;
};
