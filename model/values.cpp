/*
 * Turns the image's value codes into display text and reads typed entries back into codes. Each
 * parser first reads the text as an exact fraction num / den through parseExact. It then scales
 * that fraction to the field's code units with integer arithmetic and checks it against the
 * field's lo..hi from setting(). Only after that is it floored or rounded to a code. Volume and
 * delay entries also report the unrounded change from the old code, truncated towards zero. The
 * display functions undo the same scalings through tenthsText.
 */
#include "model/values.h"

#include <QChar>

namespace korv {

namespace {

// A typed number held exactly as num / den (den > 0). Binary floating point
// would turn 2.3 into 2.2999... and store one code too low.
struct Exact {
    int64_t num;
    int64_t den;
};

constexpr int kMaxIntegerDigits = 6;   // 999999 is above every accepted range
constexpr int kMaxFractionDigits = 9;  // so |num| < 10^15 and every scaling below fits int64

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Optional sign, digits, optional point and digits (at least one digit in all),
// surrounding whitespace ignored. allowPoint = false reads an integer only.
std::optional<Exact> parseExact(const QString &text, bool allowPoint = true)
{
    // Only surrounding whitespace is removed; a sign is taken at the front only, so a second sign
    // stops the digit scan and the text is refused.
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');

    const int intStart = i;
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    // May be empty, as in ".5", where only fraction digits are given.
    QStringView intDigits = QStringView(s).mid(intStart, i - intStart);

    QStringView fracDigits;
    // With allowPoint false a '.' halts the scan before the end, so "20.0" is refused by the check
    // below.
    if (allowPoint && i < s.size() && s[i] == QLatin1Char('.')) {
        const int fracStart = ++i;
        while (i < s.size() && isAsciiDigit(s[i]))
            ++i;
        fracDigits = QStringView(s).mid(fracStart, i - fracStart);
    }
    // Refuses any leftover character and any text with no digit at all, such as "", "-" or ".";
    // "5." is accepted as 5.
    if (i != s.size() || (intDigits.isEmpty() && fracDigits.isEmpty()))
        return std::nullopt;

    // Zeros are dropped before the length check, so "0000012.500" counts as two integer and one
    // fraction digit and reads as 125 / 10.
    while (!intDigits.isEmpty() && intDigits.front() == QLatin1Char('0'))
        intDigits = intDigits.mid(1);
    while (!fracDigits.isEmpty() && fracDigits.back() == QLatin1Char('0'))
        fracDigits.chop(1);
    if (intDigits.size() > kMaxIntegerDigits || fracDigits.size() > kMaxFractionDigits)
        return std::nullopt;

    // Example "-2.35": num runs 2, 23, 235 while den runs 1, 10, 100, giving -235 / 100; den stays
    // a power of ten.
    Exact x{0, 1};
    for (QChar c : intDigits)
        x.num = x.num * 10 + c.digitValue();
    for (QChar c : fracDigits) {
        x.num = x.num * 10 + c.digitValue();
        x.den *= 10;
    }
    if (negative)
        x.num = -x.num;
    return x;
}

// Sign of x - a / b (b > 0).
int compare(Exact x, int64_t a, int64_t b = 1)
{
    // Cross-multiplies instead of dividing, which keeps the comparison exact; both denominators
    // are positive, so the sign is preserved.
    const int64_t lhs = x.num * b;
    const int64_t rhs = a * x.den;
    return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
}

// Whether an entry, scaled to the field's codes, lies within the codes the processor takes.
bool inCodes(Exact code, ImageField f)
{
    // Both bounds are inclusive.
    return compare(code, setting(f).lo) >= 0 && compare(code, setting(f).hi) <= 0;
}

int64_t floorOf(Exact x)
{
    // C++ division truncates towards zero, so an inexact negative quotient is lowered by one: -7 /
    // 2 gives -3, then -4.
    int64_t q = x.num / x.den;
    if (x.num % x.den != 0 && x.num < 0)
        --q;
    return q;
}

int64_t roundHalfUp(Exact x)
{
    // floor((2num + den) / 2den) is floor(x + 1/2): 125/10 becomes 260/20 = 13, and 124/10 becomes
    // 258/20 = 12.
    return floorOf(Exact{2 * x.num + x.den, 2 * x.den});
}

// x - old truncated towards zero, as C++ integer division does.
int truncatedDelta(Exact x, int64_t old)
{
    // Example x = 1255/10, old 120: (1255 - 1200) / 10 = 5; x = 1145/10 gives -55 / 10 = -5.
    return static_cast<int>((x.num - old * x.den) / x.den);
}

// Tenths as "-12.5", "0.0", "3.0".
QString tenthsText(int tenths)
{
    // Works on the magnitude because -5 tenths would otherwise print as "0.-5" with its sign lost.
    const int a = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(a / 10).arg(a % 10);
}

}  // namespace

QString volumeText(uint16_t code)
{
    // Code 475 gives -125 tenths, "-12.5dB"; code 600 gives "0.0dB".
    return tenthsText(int(code) - 600) + QStringLiteral("dB");
}

QString gainText(uint16_t code)
{
    // Code 85 gives -35 tenths, "-3.5".
    return tenthsText(int(code) - 120);
}

QString qText(uint8_t code)
{
    return tenthsText(code);
}

QString frequencyText(uint16_t hz)
{
    return QString::number(hz);
}

QString delayText(uint16_t steps, DelayUnit unit)
{
    if (unit == DelayUnit::Centimetres)
        return QString::number(steps) + QStringLiteral("cm");
    // Example 120 steps gives 360 hundredths, "3.60ms"; 1 step gives "0.03ms", the fraction padded
    // to two digits.
    const int hundredths = int(steps) * 3;
    return QStringLiteral("%1.%2ms").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

std::optional<uint16_t> parseGainCode(const QString &text)
{
    const auto x = parseExact(text);
    if (!x)
        return std::nullopt;
    // Example "3.55": 355/100 becomes (3550 + 12000) / 100 = 155.5, checked against the range,
    // then floored to 155.
    const Exact code{x->num * 10 + 120 * x->den, x->den};
    if (!inCodes(code, ImageField::EQ_Gain))
        return std::nullopt;
    return static_cast<uint16_t>(floorOf(code));
}

std::optional<uint8_t> parseQCode(const QString &text)
{
    const auto x = parseExact(text);
    if (!x)
        return std::nullopt;
    // Example "0.45": 45/100 becomes 450/100 = 4.5 and is floored to code 4 after the range check.
    const Exact code{x->num * 10, x->den};
    if (!inCodes(code, ImageField::EQ_Q))
        return std::nullopt;
    return static_cast<uint8_t>(floorOf(code));
}

std::optional<uint16_t> parseFrequency(const QString &text)
{
    // Read without a point, so den is 1 and num is the value itself.
    const auto x = parseExact(text, false);
    if (!x || !inCodes(*x, ImageField::EQ_Freq))
        return std::nullopt;
    return static_cast<uint16_t>(x->num);
}

std::optional<VolumeEntry> parseVolumeEntry(const QString &text, uint16_t oldCode)
{
    const auto x = parseExact(text);
    if (!x)
        return std::nullopt;
    // Example "-12.55" with oldCode 475: raw = (-12550 + 60000) / 100 = 474.5, code rounds to 475,
    // delta truncates -0.5 to 0.
    const Exact raw{x->num * 10 + 600 * x->den, x->den};
    if (!inCodes(raw, ImageField::CH_Vol))
        return std::nullopt;
    return VolumeEntry{static_cast<uint16_t>(roundHalfUp(raw)), truncatedDelta(raw, oldCode)};
}

std::optional<uint16_t> parseVolumeCode(const QString &text)
{
    // An old code of 0 is passed only to satisfy the call; the delta is dropped.
    const auto entry = parseVolumeEntry(text, 0);
    if (!entry)
        return std::nullopt;
    return entry->code;
}

std::optional<DelayEntry> parseDelayEntry(const QString &text, DelayUnit unit, uint16_t oldSteps)
{
    QString number = text;
    // The unit texts are looked for anywhere in the text but removed only from its end, whichever
    // unit is current.
    if (number.contains(QLatin1String("cm")) || number.contains(QLatin1String("ms")))
        number.chop(2);
    auto x = parseExact(number);
    if (!x)
        return std::nullopt;
    if (unit == DelayUnit::Milliseconds)
        x = Exact{x->num * 100, x->den * 3};  // ms / 0.03
    if (!inCodes(*x, ImageField::CH_Delay))
        return std::nullopt;
    // Example "0.05" ms: 500/300 = 1.67 steps rounds to 2, while the delta from oldSteps 0
    // truncates to 1.
    return DelayEntry{static_cast<uint16_t>(roundHalfUp(*x)), truncatedDelta(*x, oldSteps)};
}

}  // namespace korv
