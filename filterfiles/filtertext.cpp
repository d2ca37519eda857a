#include "filterfiles/filtertext.h"

#include <QRegularExpression>
#include <QStringList>

namespace korv {

namespace {

// Columns are padded with any run of spaces or tabs.
QStringList words(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// A plain decimal, or one with thousands commas ("1,000", "12,500.5"); a unit may be
// written onto it ("63Hz", "-3.5dB").
std::optional<double> number(QString token, const QString &unit = QString())
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (!unit.isEmpty() && token.endsWith(unit, Qt::CaseInsensitive))
        token.chop(unit.size());
    if (grouped.match(token).hasMatch())
        token.remove(QLatin1Char(','));
    else if (!plain.match(token).hasMatch())
        return std::nullopt;
    // Beyond a dozen digits no filter value is meant; it would only lose precision.
    if (token.size() > 24)
        return std::nullopt;
    bool ok = false;
    const double v = token.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

struct TypeName {
    const char *name;
    FilterKind kind;
};
constexpr TypeName kTypeNames[] = {
    {"PK", FilterKind::Peaking},     {"PEQ", FilterKind::Peaking},    {"MODAL", FilterKind::Peaking},
    {"LP", FilterKind::LowPass},     {"LPQ", FilterKind::LowPass},    {"HP", FilterKind::HighPass},
    {"HPQ", FilterKind::HighPass},   {"LP1", FilterKind::LowPass1},   {"HP1", FilterKind::HighPass1},
    {"LS", FilterKind::LowShelf},    {"LSC", FilterKind::LowShelf},   {"LSQ", FilterKind::LowShelf},
    {"HS", FilterKind::HighShelf},   {"HSC", FilterKind::HighShelf},  {"HSQ", FilterKind::HighShelf},
    {"NO", FilterKind::Notch},       {"AP", FilterKind::AllPass},     {"BP", FilterKind::BandPass},
    {"BPQ", FilterKind::BandPass},   {"NONE", FilterKind::None},
};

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
// Returns false when a keyword is not followed by a number.
bool readValues(const QStringList &tokens, int at, FileFilter &f)
{
    auto isWord = [&tokens](int i, const char *word) {
        return i < tokens.size() && tokens[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    while (at < tokens.size()) {
        std::optional<double> *target = nullptr;
        QString unit;
        if (isWord(at, "Fc")) {
            target = &f.fc;
            unit = QStringLiteral("Hz");
            ++at;
        } else if (isWord(at, "Gain")) {
            target = &f.gain;
            unit = QStringLiteral("dB");
            ++at;
        } else if (isWord(at, "Q")) {
            target = &f.q;
            ++at;
        } else if (isWord(at, "BW")) {
            target = &f.bwOct;
            ++at;
            if (isWord(at, "Oct"))
                ++at;
        } else {
            // Units and words this reader does not need ("Hz", "dB", REW's extras).
            ++at;
            continue;
        }
        if (at >= tokens.size())
            return false;
        const std::optional<double> v = number(tokens[at], unit);
        if (!v)
            return false;
        *target = v;
        ++at;
    }
    return true;
}

// Whether the values a kind needs are there and in a range that means something.
bool complete(const FileFilter &f)
{
    auto positive = [](const std::optional<double> &v) { return !v || *v > 0; };
    if (!positive(f.fc) || !positive(f.q) || !positive(f.bwOct))
        return false;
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
    static const QRegularExpression head(QStringLiteral("^filter\\s*(\\d*)\\s*:(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    FileFilter f;
    f.line = lineNumber;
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
        std::optional<double> slope = number(tokens[at], QStringLiteral("dB"));
        int used = 1;
        if (!slope && at + 1 < tokens.size() && tokens[at + 1].compare(QLatin1String("dB"), Qt::CaseInsensitive) == 0) {
            slope = number(tokens[at]);
            used = 2;
        }
        if (slope) {
            f.slopeDb = slope;
            f.typeText += QLatin1Char(' ') + tokens.mid(at, used).join(QLatin1Char(' '));
            at += used;
        }
    }
    f.readable = readValues(tokens, at, f) && complete(f);
    return f;
}

bool isBinary(const QByteArray &bytes)
{
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return true;
    }
    return false;
}

// "Channel: L R", "Channel: all", "Channel: 1 2": the channels the following lines apply to.
// Returns the names given, empty for all channels.
QStringList channelLine(const QString &rest)
{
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
    if (bytes.size() > kFilterFileLimit) {
        out.error = FilterTextError::TooLarge;
        return out;
    }
    if (isBinary(bytes)) {
        out.error = FilterTextError::Binary;
        return out;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    static const QRegularExpression keyed(QStringLiteral("^(preamp|channel)\\s*:(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList channels;  // the current "Channel:" selection; empty = all
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const bool applies = channels.isEmpty() || channels.contains(out.channelTaken, Qt::CaseInsensitive);
        const QRegularExpressionMatch m = keyed.match(line);
        if (m.hasMatch()) {
            const QString rest = m.captured(2).trimmed();
            if (m.captured(1).compare(QLatin1String("channel"), Qt::CaseInsensitive) == 0) {
                channels = channelLine(rest);
                if (out.channelTaken.isEmpty() && !channels.isEmpty())
                    out.channelTaken = channels.front();
            } else if (applies) {
                const QStringList parts = words(rest);
                const std::optional<double> db =
                    parts.isEmpty() ? std::nullopt : number(parts.front(), QStringLiteral("dB"));
                if (db) {
                    if (!out.preampDb)
                        out.preampLine = i + 1;
                    out.preampDb = out.preampDb.value_or(0) + *db;
                }
            }
            continue;
        }
        std::optional<FileFilter> f = filterLine(line, i + 1);
        if (!f)
            continue;
        f->otherChannel = !applies;
        out.filters.push_back(*f);
    }

    bool usable = false;
    for (const FileFilter &f : out.filters)
        usable = usable || isUsable(f);
    if (!usable)
        out.error = FilterTextError::NoUsableFilter;
    return out;
}

}  // namespace korv
