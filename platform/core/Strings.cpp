/*
 * Two text helpers that work on UTF-16 code units: one finds both ends of the part to keep and
 * cuts once, the other reads sign, base prefix and digits in a single pass from left to right.
 * Text that is no number gives an empty optional, not an exception.
 */
#include "Strings.h"

namespace platform {

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString trimControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

std::optional<std::int32_t> toWholeNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    const bool negative = i < text.size() && text.at(i) == u'-';
    if (i < text.size() && (negative || text.at(i) == u'+'))
        ++i;
    int base = 10;
    // The sign comes before the prefix, so "-$10" gives -16.
    if (i < text.size() && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        i += 1;
    } else if (QStringView(text).mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    // A sign or prefix without digits, such as "-" or "0x", ends here, as does empty text.
    if (i == text.size())
        return std::nullopt;

    // Decimal reaches 2^31 only for the smallest negative number.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0)
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow.
        if (value > limit)
            return std::nullopt;
    }
    const std::uint32_t bits = std::uint32_t(value);
    // Negating as unsigned lets "-2147483648" through: 0x80000000 negated is itself, with no
    // signed overflow.
    return std::int32_t(negative ? 0u - bits : bits);
}

} // namespace platform
