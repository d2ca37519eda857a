/*
 * Turns the raw bytes of an Equalizer APO style filter file into a FilterText. decode picks the
 * text encoding, refusing UTF-32, UTF-16 without a mark and binary data. splitLines cuts the text
 * into lines, and the parser reads "Preamp:", "Channel:" and "Filter" lines from them, tagging
 * each with the channel selection in force. takeFileChannel then fixes which file channel applies:
 * it marks filters of other channels, sums that channel's preamps and sets NoUsableFilter when
 * nothing usable is left. parseFilterText ends by taking the first channel the file names; callers
 * can call takeFileChannel again, or first ask defaultFileChannel for a name that suits a role.
 */
#include "filterfiles/filtertext.h"

#include <algorithm>
#include <array>

#include <QRegularExpression>
#include <QStringList>

#include "model/roles.h"

namespace korv {

namespace {

// Columns are padded with any run of spaces or tabs.
QStringList words(const QString &text)
{
    // Splitting on runs and skipping empties means leading, trailing or doubled spaces yield no
    // empty words: "Fc  63\tHz" gives "Fc", "63", "Hz".
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// value stays empty when the token is no number; decimalComma records that a comma was read as the
// decimal point, so it can be reported.
struct Number {
    std::optional<double> value;
    bool decimalComma = false;
};

// A plain decimal; in a frequency also one with thousands commas ("1,000", "12,500.5").
// Any other comma is a decimal comma ("1,414", "62,5"). A unit may be written onto the
// number ("63Hz", "-3.5dB").
Number number(QString token, bool frequency, const QString &unit = QString())
{
    // Examples: a frequency "1,000" matches grouped and becomes 1000. The same token as a Q is not
    // grouped, so comma matches and it becomes 1.000. A frequency "62,5" fails grouped (it needs
    // three digits after the comma) and becomes 62.5.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    static const QRegularExpression comma(QStringLiteral("^[+-]?(\\d+,\\d*|,\\d+)$"));
    // A unit is dropped only when it is attached to the number, in any case: "-3.5DB" gives -3.5.
    // A unit written as its own word is skipped by readValues instead.
    if (!unit.isEmpty() && token.endsWith(unit, Qt::CaseInsensitive))
        token.chop(unit.size());
    Number out;
    if (frequency && grouped.match(token).hasMatch()) {
        token.remove(QLatin1Char(','));
    } else if (comma.match(token).hasMatch()) {
        token.replace(QLatin1Char(','), QLatin1Char('.'));
        out.decimalComma = true;
    } else if (!plain.match(token).hasMatch()) {
        return {};
    }
    // Beyond a dozen digits no filter value is meant; it would only lose precision.
    if (token.size() > 24)
        return {};
    bool ok = false;
    const double v = token.toDouble(&ok);
    if (!ok)
        return {};
    out.value = v;
    return out;
}

struct TypeName {
    const char *name;
    FilterKind kind;
};
// Matched case-insensitively by kindOf. Several spellings map to one kind, so "lsc" and "LSQ" are
// both LowShelf.
constexpr TypeName kTypeNames[] = {
    {"PK", FilterKind::Peaking},     {"PEQ", FilterKind::Peaking},    {"MODAL", FilterKind::Peaking},
    {"LP", FilterKind::LowPass},     {"LPQ", FilterKind::LowPass},    {"HP", FilterKind::HighPass},
    {"HPQ", FilterKind::HighPass},   {"LP1", FilterKind::LowPass1},   {"HP1", FilterKind::HighPass1},
    {"LS", FilterKind::LowShelf},    {"LSC", FilterKind::LowShelf},   {"LSQ", FilterKind::LowShelf},
    {"HS", FilterKind::HighShelf},   {"HSC", FilterKind::HighShelf},  {"HSQ", FilterKind::HighShelf},
    {"NO", FilterKind::Notch},       {"AP", FilterKind::AllPass},     {"BP", FilterKind::BandPass},
    {"BPQ", FilterKind::BandPass},   {"NONE", FilterKind::None},
};

// A word not in the table becomes Unknown, which complete() accepts and isUsable rejects, so the
// filter is reported rather than counted unreadable.
FilterKind kindOf(const QString &type)
{
    for (const TypeName &t : kTypeNames)
        if (type.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.kind;
    return FilterKind::Unknown;
}

bool isShelf(FilterKind kind)
{
    return kind == FilterKind::LowShelf || kind == FilterKind::HighShelf;
}

// The values after the type: "Fc 63.0 Hz", "Gain -3.5 dB", "Q 4.00", "BW Oct 1.0".
// Returns false when a keyword is not followed by a number, or is given twice.
bool readValues(const QStringList &tokens, int at, FileFilter &f)
{
    // Bounds-checked, so a test past the last token is simply false.
    auto isWord = [&tokens](int i, const char *word) {
        return i < tokens.size() && tokens[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    // A keyword takes the next token as its value. Tokens that are no keyword are skipped one at a
    // time. For "Fc 63 Hz Gain -3.5 dB Q 4.00": fc 63, "Hz" skipped, gain -3.5, "dB" skipped, q 4.
    while (at < tokens.size()) {
        std::optional<double> *target = nullptr;
        QString unit;
        QString keyword;
        if (isWord(at, "Fc")) {
            target = &f.fc;
            keyword = QStringLiteral("Fc");
            unit = QStringLiteral("Hz");
            ++at;
        } else if (isWord(at, "Gain")) {
            target = &f.gain;
            keyword = QStringLiteral("Gain");
            unit = QStringLiteral("dB");
            ++at;
        } else if (isWord(at, "Q")) {
            target = &f.q;
            keyword = QStringLiteral("Q");
            ++at;
        } else if (isWord(at, "BW")) {
            target = &f.bwOct;
            keyword = QStringLiteral("BW");
            ++at;
            // Both "BW Oct 1.0" and "BW 1.0" are read into bwOct.
            if (isWord(at, "Oct"))
                ++at;
        } else {
            // Units and words this reader does not need ("Hz", "dB", REW's extras).
            ++at;
            continue;
        }
        // Which of two values was meant cannot be told: the line is refused, not guessed.
        if (target->has_value()) {
            f.repeated = keyword;
            return false;
        }
        // A keyword as the last token has no value, so the line is unreadable.
        if (at >= tokens.size())
            return false;
        // Comparing the target's address picks Fc, the only value that may carry thousands commas.
        const Number v = number(tokens[at], target == &f.fc, unit);
        if (!v.value)
            return false;
        *target = v.value;
        if (v.decimalComma)
            f.decimalCommas << keyword + QLatin1Char(' ') + tokens[at];
        ++at;
    }
    return true;
}

// Whether the values a kind needs are there and in a range that means something.
bool complete(const FileFilter &f)
{
    // Absent values pass; present ones must be above zero. Gain is not checked, since zero and
    // negative gains are meaningful.
    auto positive = [](const std::optional<double> &v) { return !v || *v > 0; };
    if (!positive(f.fc) || !positive(f.q) || !positive(f.bwOct))
        return false;
    // Peaking needs Fc, gain and a Q or bandwidth; shelves need Fc and gain; every other known
    // kind needs only Fc. None and Unknown count as complete so they are reported by their kind.
    switch (f.kind) {
    case FilterKind::Peaking:
        return f.fc && f.gain && (f.q || f.bwOct);
    case FilterKind::LowShelf:
    case FilterKind::HighShelf:
        return f.fc && f.gain;
    case FilterKind::None:
    case FilterKind::Unknown:
        return true;
    default:
        return f.fc.has_value();
    }
}

// "Filter 3: ON PK Fc 63 Hz Gain -3.5 dB Q 4.00", with the number optional.
std::optional<FileFilter> filterLine(const QString &line, int lineNumber)
{
    // The filter number is optional ("Filter: ON PK ..."). Lines that do not match return nullopt
    // and are ignored by the parser.
    static const QRegularExpression head(QStringLiteral("^filter\\s*(\\d*)\\s*:(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    FileFilter f;
    f.line = lineNumber;
    // More than six digits are not converted, so the number keeps FileFilter's default rather than
    // risking int overflow.
    if (!m.captured(1).isEmpty() && m.captured(1).size() <= 6)
        f.number = m.captured(1).toInt();
    const QStringList tokens = words(m.captured(2));
    int at = 0;
    if (at < tokens.size() && tokens[at].compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0) {
        f.on = false;
        ++at;
    } else if (at < tokens.size() && tokens[at].compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0) {
        ++at;
    }
    // Nothing after ON or OFF: the line is an empty slot, reported as "None".
    if (at >= tokens.size()) {
        f.kind = FilterKind::None;
        f.typeText = QStringLiteral("None");
        return f;
    }
    f.typeText = tokens[at];
    f.kind = kindOf(tokens[at]);
    ++at;
    // "LS 6dB", "HS 12 dB", "LSC 12dB": a shelf's slope written after its type.
    if (isShelf(f.kind) && at < tokens.size()) {
        std::optional<double> slope = number(tokens[at], false, QStringLiteral("dB")).value;
        int used = 1;
        if (!slope && at + 1 < tokens.size() && tokens[at + 1].compare(QLatin1String("dB"), Qt::CaseInsensitive) == 0) {
            slope = number(tokens[at], false).value;
            used = 2;
        }
        if (slope) {
            f.slopeDb = slope;
            f.typeText += QLatin1Char(' ') + tokens.mid(at, used).join(QLatin1Char(' '));
            at += used;
        }
    }
    // readValues stops at its first failure, so values after a bad one stay unread; the filter is
    // unreadable either way.
    f.readable = readValues(tokens, at, f) && complete(f);
    return f;
}

// Any control character other than tab, LF, CR or FF, or DEL, makes the text count as binary.
bool isBinary(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return true;
    }
    return false;
}

// Each byte pair forms one UTF-16 code unit in the given byte order: little-endian 46 00 gives
// 'F'. Surrogate pairs stay as two units, the form QString stores.
QString fromUtf16(const QByteArray &bytes, bool bigEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // A last odd byte is half a character: a cut file, read as far as it goes.
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        text += QChar(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    return text;
}

// Whether most bytes at the positions i % step == at are NUL while those at the other
// positions are not: ASCII text stored two or four bytes a character.
bool nulPattern(const QByteArray &bytes, int step, const std::vector<int> &zeroAt)
{
    // At most the first 4096 bytes are looked at, cut to whole steps. Fewer than two characters'
    // worth gives false.
    const int n = static_cast<int>(std::min<qsizetype>(bytes.size(), 4096)) / step * step;
    if (n < 2 * step)
        return false;
    int zeros = 0, zeroSlots = 0, others = 0, otherSlots = 0;
    for (int i = 0; i < n; ++i) {
        const bool zero = bytes[i] == '\0';
        if (std::find(zeroAt.begin(), zeroAt.end(), i % step) != zeroAt.end()) {
            ++zeroSlots;
            zeros += zero;
        } else {
            ++otherSlots;
            others += !zero;
        }
    }
    // At least three quarters of the NUL slots must be NUL, and nine tenths of the others must not
    // be. UTF-16LE "Fi" (46 00 69 00) with step 2 and zeroAt {1} gives 2/2 and 2/2: true.
    return zeros * 4 >= zeroSlots * 3 && others * 10 >= otherSlots * 9;
}

// The file's text, or the reason it has none this reader can use.
FilterTextError decode(const QByteArray &bytes, QString &text)
{
    // Checked before the UTF-16 marks, because the UTF-32 little-endian mark FF FE 00 00 also
    // starts with FF FE.
    if (bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return FilterTextError::Utf32;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        text = fromUtf16(bytes.mid(2), bytes.startsWith("\xFE\xFF"));
    } else if (bytes.contains('\0')) {
        if (nulPattern(bytes, 4, {1, 2, 3}) || nulPattern(bytes, 4, {0, 1, 2}))
            return FilterTextError::Utf32;
        if (nulPattern(bytes, 2, {1}) || nulPattern(bytes, 2, {0}))
            return FilterTextError::Utf16NoMark;
        return FilterTextError::Binary;
    } else {
        text = QString::fromUtf8(bytes);
    }
    // A UTF-8 byte order mark survives decoding as U+FEFF. Removing it lets the first line's
    // keyword match at its start.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return isBinary(text) ? FilterTextError::Binary : FilterTextError::None;
}

// Lines ended by CRLF, LF or a CR alone (old Mac exporters).
QStringList splitLines(const QString &text)
{
    // "a\r\nb\rc\n" gives "a", "b", "c" and a trailing "", which the parser skips as an empty
    // line.
    QStringList lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

// No selection applies to every channel. With a selection, an empty taken name matches nothing, so
// filters under any "Channel:" line then count as another channel's.
bool appliesTo(const QStringList &channels, const QString &taken)
{
    return channels.isEmpty() || (!taken.isEmpty() && channels.contains(taken, Qt::CaseInsensitive));
}

bool anyUsable(const FilterText &text)
{
    for (const FileFilter &f : text.filters)
        if (isUsable(f))
            return true;
    return false;
}

// "Channel: L R", "Channel: all", "Channel: 1 2": the channels the following lines apply to.
// Returns the names given, empty for all channels.
QStringList channelLine(const QString &rest)
{
    // "all" anywhere in the list makes the selection cover every channel.
    QStringList names = words(rest);
    for (const QString &name : names)
        if (name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
            return {};
    return names;
}

}  // namespace

bool isUsable(const FileFilter &f)
{
    if (!f.on || !f.readable || f.otherChannel)
        return false;
    switch (f.kind) {
    case FilterKind::Peaking:
    case FilterKind::LowPass:
    case FilterKind::HighPass:
    case FilterKind::LowPass1:
    case FilterKind::HighPass1:
        return true;
    default:
        return false;
    }
}

FilterText parseFilterText(const QByteArray &bytes)
{
    FilterText out;
    // Checked before decoding, so an oversized file is never read.
    if (bytes.size() > kFilterFileLimit) {
        out.error = FilterTextError::TooLarge;
        return out;
    }
    QString text;
    out.error = decode(bytes, text);
    if (out.error != FilterTextError::None)
        return out;

    static const QRegularExpression keyed(QStringLiteral("^(preamp|channel)\\s*:(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList channels;  // the current "Channel:" selection; empty = all
    const QStringList lines = splitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are trimmed first, so indented comments and keywords are recognised.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = keyed.match(line);
        if (m.hasMatch()) {
            const QString rest = m.captured(2).trimmed();
            if (m.captured(1).compare(QLatin1String("channel"), Qt::CaseInsensitive) == 0) {
                // The selection holds until the next "Channel:" line. Names are collected once
                // each, compared without case, in the order first seen.
                channels = channelLine(rest);
                for (const QString &name : channels)
                    if (!out.fileChannels.contains(name, Qt::CaseInsensitive))
                        out.fileChannels << name;
            } else {
                const QStringList parts = words(rest);
                // Only the first word is read: "Preamp: -6 dB" and "Preamp: -6dB" both give -6. A
                // preamp that is no number is dropped without an error.
                const Number db = parts.isEmpty() ? Number{} : number(parts.front(), false, QStringLiteral("dB"));
                if (db.value)
                    out.preamps.push_back({i + 1, *db.value, db.decimalComma ? parts.front() : QString(), channels});
            }
            continue;
        }
        // Line numbers are 1-based and count blank and comment lines, so they match the file as
        // the user sees it.
        std::optional<FileFilter> f = filterLine(line, i + 1);
        if (!f)
            continue;
        f->channels = channels;
        out.filters.push_back(*f);
    }
    // value(0) is empty when the file names no channel, and then only unselected lines apply.
    return takeFileChannel(out, out.fileChannels.value(0));
}

// Takes the text by value and returns the changed copy, so the parse result can be re-taken for
// another channel.
FilterText takeFileChannel(FilterText text, const QString &channel)
{
    text.channelTaken = fileChannelNamed(text, channel).value_or(QString());
    for (FileFilter &f : text.filters)
        f.otherChannel = !appliesTo(f.channels, text.channelTaken);
    text.preampDb.reset();
    text.preampLine = 0;
    text.preampDecimalComma.clear();
    // All preamps that apply are summed: -3 and then -2.5 give -5.5. preampLine is the first
    // applying line, and the first decimal-comma token is kept.
    for (const PreampLine &p : text.preamps) {
        if (!appliesTo(p.channels, text.channelTaken))
            continue;
        if (!text.preampDb)
            text.preampLine = p.line;
        if (text.preampDecimalComma.isEmpty())
            text.preampDecimalComma = p.decimalComma;
        text.preampDb = text.preampDb.value_or(0) + p.db;
    }
    // Decoding errors are kept. Only None and NoUsableFilter are recomputed, so re-taking a
    // channel can set or clear NoUsableFilter.
    if (text.error == FilterTextError::None || text.error == FilterTextError::NoUsableFilter)
        text.error = anyUsable(text) ? FilterTextError::None : FilterTextError::NoUsableFilter;
    return text;
}

std::optional<QString> fileChannelNamed(const FilterText &text, const QString &name)
{
    for (const QString &c : text.fileChannels)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QString defaultFileChannel(const FilterText &text, uint8_t role)
{
    if (text.fileChannels.isEmpty())
        return QString();
    // Roles below 4, 8 to 11 and role::LeftSub look for "L" then "1"; roles 4 to 7, 12 to 15 and
    // role::RightSub look for "R" then "2". The file's own spelling is returned.
    const bool left = role < 4 || (role >= 8 && role < 12) || role == role::LeftSub;
    const bool right = (role >= 4 && role < 8) || (role >= 12 && role < 16) || role == role::RightSub;
    if (left || right) {
        for (const char *name : left ? std::array{"L", "1"} : std::array{"R", "2"})
            if (const std::optional<QString> c = fileChannelNamed(text, QLatin1String(name)))
                return *c;
    }
    // Otherwise no channel is chosen if the unselected lines alone hold a usable filter. If they
    // do not, for example a file with only "Channel: L" and "Channel: R" sections, the first name
    // is returned.
    if (takeFileChannel(text, QString()).error == FilterTextError::None)
        return QString();
    return text.fileChannels.front();
}

}  // namespace korv
