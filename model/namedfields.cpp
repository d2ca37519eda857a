/*
 * Gives each named element of the settings table a lower-case dotted path, and reads or writes
 * image values through text. fields() builds the path list once, and findField resolves a path.
 * Reading goes through shown and codeText. Writing parses text by the setting's DisplayAs kind,
 * then applies the code with the side effects a window control has. The JSON dump nests each
 * field's text and code by path and adds the whole image as hex. Loading refuses repeated keys,
 * takes raw bytes first, overlays named codes, then range-checks every named field.
 */
#include "model/namedfields.h"

#include <cmath>
#include <functional>
#include <set>

#include <QJsonArray>
#include <QJsonDocument>

#include "model/filterfields.h"
#include "model/roles.h"
#include "model/values.h"

namespace korv {

namespace {

// Why a name or a value is refused, worded in one place for every front end.
QString unknownSettingText(const QString &path)
{
    return QStringLiteral("unknown setting \"%1\"").arg(path);
}

// taken: what the setting takes, "-12.0 … +12.0 dB in 0.1 dB steps" or its choices.
QString refusedValueText(const QString &path, const QString &taken)
{
    return QStringLiteral("%1 takes %2").arg(path, taken);
}

QString roleTakenText(int otherChannel, const QString &roleText)
{
    // otherChannel is zero-based and is shown counting from CH1.
    return QStringLiteral("CH%1 already holds the role %2").arg(otherChannel + 1).arg(roleText);
}

QString codeOutOfRangeText(const QString &path, int lo, int hi)
{
    // For a code found in the dump; heldCodeOutOfRangeText reports a code already held after
    // loading, with its value.
    return QStringLiteral("%1: code out of range %2..%3").arg(path).arg(lo).arg(hi);
}

QString heldCodeOutOfRangeText(const QString &path, int code, int lo, int hi)
{
    return QStringLiteral("%1: code %2 out of range %3..%4").arg(path).arg(code).arg(lo).arg(hi);
}

// One named element of a table field: "ch3.eq.12.gain" is element 2 * kBands + 11 of EQ_Gain.
struct Named {
    QString path;
    const Setting *setting;
    int element;

    // get and put go through the setting's field and this element, so one Named covers one table
    // element.
    int get(const ParameterImage &i) const { return i.value(setting->field, element); }
    void put(ParameterImage &i, int v) const { i.setValue(setting->field, element, v); }
    int lo() const { return setting->lo; }
    int hi() const { return setting->hi; }
};

QString english(const TextPair &pair)
{
    return QString::fromUtf8(pair.english);
}

QString onOffText(int code)
{
    return code != 0 ? QStringLiteral("on") : QStringLiteral("off");
}

std::optional<int> parseOnOff(const QString &text)
{
    // Trimmed and case-insensitive; any other word gives nullopt.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("on") || t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("true"))
        return 1;
    if (t == QLatin1String("off") || t == QLatin1String("0") || t == QLatin1String("no") || t == QLatin1String("false"))
        return 0;
    return std::nullopt;
}

// A choice by its shown name (any letter case) or by its code.
std::optional<int> parseChoice(const QString &text, int count, const std::function<QString(int)> &name)
{
    // Numeric text is taken as a code only inside 0..count-1: with count 3, "2" gives 2, while "3"
    // gives nullopt without trying names. Empty names are skipped, so they can never match.
    const QString t = text.trimmed();
    bool isNumber = false;
    const int code = t.toInt(&isNumber);
    if (isNumber)
        return code >= 0 && code < count ? std::optional<int>(code) : std::nullopt;
    for (int c = 0; c < count; ++c)
        if (!name(c).isEmpty() && t.compare(name(c), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

// Turns an optional of a narrower type into optional<int>, keeping empty as empty.
template <typename T> std::optional<int> widen(const std::optional<T> &v)
{
    return v ? std::optional<int>(*v) : std::nullopt;
}

QString sourceName(int code)
{
    static const char *const names[] = {"HI", "LOW", "OPT"};
    // Codes outside 0..2 get an empty name, which parseChoice never matches.
    return code >= 0 && code < 3 ? QString::fromLatin1(names[code]) : QString();
}

QString gateName(int level)
{
    // Level 0 shows as "off", so "off" parses back to 0 through parseChoice.
    return level == 0 ? QStringLiteral("off") : QString::number(level);
}

QString roleText(int code)
{
    return english(roleName(code));
}

QString filterTypeText(int code)
{
    return english(filterTypeName(static_cast<uint8_t>(code)));
}

// "-24dB/Oct", "-24", "24" or the code's slope; "off" is the menu's off entry (code -1).
std::optional<int> parseSlope(const QString &text)
{
    // Example: "-24dB/Oct" loses "dB/Oct" and then "-", leaving 24, and 24 / 6 - 1 gives code 3; 6
    // gives 0 and 48 gives 7. Multiples of 6 outside 6..48 are refused.
    QString t = text.trimmed();
    if (t.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return -1;
    if (t.endsWith(QLatin1String("dB/Oct"), Qt::CaseInsensitive))
        t.chop(6);
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    bool ok = false;
    const int db = t.toInt(&ok);
    if (!ok || db < 6 || db > 48 || db % 6 != 0)
        return std::nullopt;
    return db / 6 - 1;
}

// The switch of the filter a slope belongs to: the slope menu's off entry sets it.
ImageField switchOf(ImageField slope)
{
    // Any field other than HPF_Slope maps to LPF_Off.
    return slope == ImageField::HPF_Slope ? ImageField::HPF_Off : ImageField::LPF_Off;
}

QString codeText(DisplayAs display, int v)
{
    // Delay shows both units, the centimetre text first, separated by a space.
    switch (display) {
    case DisplayAs::None:
        return QString::number(v);
    case DisplayAs::Source:
        return sourceName(v);
    case DisplayAs::Volume:
        return volumeText(static_cast<uint16_t>(v));
    case DisplayAs::GateLevel:
        return gateName(v);
    case DisplayAs::OnOff:
        return onOffText(v);
    case DisplayAs::YesNo:
        return v != 0 ? QStringLiteral("yes") : QStringLiteral("no");
    case DisplayAs::Role:
        return roleText(v);
    case DisplayAs::Phase:
        return v != 0 ? QStringLiteral("inverted") : QStringLiteral("normal");
    case DisplayAs::Delay:
        return delayText(static_cast<uint16_t>(v), DelayUnit::Centimetres) + QLatin1Char(' ') +
               delayText(static_cast<uint16_t>(v), DelayUnit::Milliseconds);
    case DisplayAs::Frequency:
        return frequencyText(static_cast<uint16_t>(v));
    case DisplayAs::Gain:
        return gainText(static_cast<uint16_t>(v));
    case DisplayAs::Q:
        return qText(static_cast<uint8_t>(v));
    case DisplayAs::FilterType:
        return filterTypeText(v);
    case DisplayAs::Slope:
        return slopeText(static_cast<uint8_t>(v));
    }
    return QString();
}

QString shown(const Named &f, const ParameterImage &image)
{
    // The slope button of a filter that is off reads "OFF".
    if (f.setting->display == DisplayAs::Slope && image.value(switchOf(f.setting->field), f.element) != 0)
        return english(kFilterOffText);
    return codeText(f.setting->display, f.get(image));
}

// The code a text stands for, as the window's field or menu takes it.
std::optional<int> parsed(const Named &f, const ParameterImage &image, const QString &t)
{
    // Choices are counted from 0 up to hi, so a chosen code lies in 0..hi. DisplayAs::None refuses
    // every text, so such fields cannot be set by name.
    const int choices = f.hi() + 1;
    switch (f.setting->display) {
    case DisplayAs::None:
        return std::nullopt;
    case DisplayAs::Source:
        return parseChoice(t, choices, sourceName);
    case DisplayAs::Volume: {
        // The field's current code is passed along with the text for the volume parser.
        const std::optional<VolumeEntry> e = parseVolumeEntry(t, static_cast<uint16_t>(f.get(image)));
        return e ? std::optional<int>(e->code) : std::nullopt;
    }
    case DisplayAs::GateLevel:
        return parseChoice(t, choices, gateName);
    case DisplayAs::OnOff:
    case DisplayAs::YesNo:
        return parseOnOff(t);
    case DisplayAs::Role:
        return parseChoice(t, choices, roleText);
    case DisplayAs::Phase: {
        const QString l = t.trimmed().toLower();
        if (l == QLatin1String("inverted") || l == QLatin1String("180"))
            return 1;
        if (l == QLatin1String("normal"))
            return 0;
        return parseOnOff(t);
    }
    case DisplayAs::Delay: {
        // Typed as in the delay field: centimetres, or milliseconds with "ms".
        const DelayUnit unit = t.contains(QLatin1String("ms")) && !t.contains(QLatin1String("cm"))
                                   ? DelayUnit::Milliseconds
                                   : DelayUnit::Centimetres;
        const std::optional<DelayEntry> e = parseDelayEntry(t, unit, static_cast<uint16_t>(f.get(image)));
        return e ? std::optional<int>(e->steps) : std::nullopt;
    }
    case DisplayAs::Frequency:
        return widen(parseFrequency(t));
    case DisplayAs::Gain:
        return widen(parseGainCode(t));
    case DisplayAs::Q:
        return widen(parseQCode(t));
    case DisplayAs::FilterType:
        return parseChoice(t, choices, filterTypeText);
    case DisplayAs::Slope:
        return parseSlope(t);
    }
    return std::nullopt;
}

// Writes a code as the window's control does: a role brings its crossover and may be
// refused, the slope menu switches its filter, the noise-gate menu its gate.
bool applied(const Named &f, ParameterImage &i, int v, QString *error)
{
    // Refuses a role another channel already holds, except SingleSub and Off. On success it stores
    // the role and applies the crossover preset when crossoverPreset returns one for that role and
    // channel.
    const int e = f.element;
    switch (f.setting->field) {
    case ImageField::CH_Name:
        // Single subwoofer and off may be held by any number of channels.
        for (int other = 0; other < kChannels; ++other)
            if (other != e && v != role::SingleSub && v != role::Off && i.chName(other) == v) {
                if (error)
                    *error = roleTakenText(other, roleText(v));
                return false;
            }
        i.setChName(e, static_cast<uint8_t>(v));
        if (const std::optional<CrossoverPreset> preset = crossoverPreset(v, e))
            applyCrossoverPreset(i, e, *preset);
        return true;
    case ImageField::HPF_Slope:
    case ImageField::LPF_Slope:
        // A slope switches the filter on, the off entry switches it off and keeps the slope.
        if (v >= 0)
            f.put(i, v);
        i.setValue(switchOf(f.setting->field), e, v < 0 ? 1 : 0);
        return true;
    case ImageField::NoiseGate_Level:
        f.put(i, v);
        // Level 0 clears the gate's enable byte and any other level sets it.
        i.setNoiseGateEn(v == 0 ? 0 : 1);
        return true;
    default:
        f.put(i, v);
        return true;
    }
}

QString pathOf(const Setting &s, int element)
{
    // Band elements ch * kBands + band fill the pattern with ch + 1 and band + 1; cell elements
    // give row + 1 and column + 1 from element / kChannels and element % kChannels.
    const QString pattern = QString::fromLatin1(s.path);
    switch (s.extent) {
    case Extent::PerChannel:
        return pattern.arg(element + 1);
    case Extent::PerBand:
        return pattern.arg(element / kBands + 1).arg(element % kBands + 1);
    case Extent::PerCell:
        return pattern.arg(element / kChannels + 1).arg(element % kChannels + 1);
    case Extent::Single:
    case Extent::Run:
        break;
    }
    return pattern;
}

// Every named element of the table: the processor's own settings, then each channel's
// (its bands one by one, each with all its fields), then the matrix.
std::vector<Named> buildFields()
{
    // Order: single settings, then each channel's settings in table order, with all bands inserted
    // where the first per-band setting stands (band by band, every band field per band), then the
    // matrix cells. Settings without a path and Run settings get no entry.
    std::vector<Named> out;
    const auto add = [&out](const Setting &s, int element) { out.push_back({pathOf(s, element), &s, element}); };
    for (const Setting &s : kSettings)
        if (s.path && s.extent == Extent::Single)
            add(s, 0);
    for (int ch = 0; ch < kChannels; ++ch) {
        bool bandsDone = false;
        for (const Setting &s : kSettings) {
            if (!s.path)
                continue;
            if (s.extent == Extent::PerChannel)
                add(s, ch);
            if (s.extent == Extent::PerBand && !bandsDone) {
                bandsDone = true;
                for (int band = 0; band < kBands; ++band)
                    for (const Setting &b : kSettings)
                        if (b.path && b.extent == Extent::PerBand)
                            add(b, ParameterImage::bandElement(ch, band));
            }
        }
    }
    for (const Setting &s : kSettings)
        if (s.path && s.extent == Extent::PerCell)
            for (int e = 0; e < s.count(); ++e)
                add(s, e);
    return out;
}

const std::vector<Named> &fields()
{
    // Built on first use and never changed, so the Named pointers handed out by findField stay
    // valid.
    static const std::vector<Named> table = buildFields();
    return table;
}

const Named *findField(const QString &path, QString *error)
{
    // The input is trimmed and lower-cased before an exact match, so table paths are matched only
    // in lower case; the error quotes the path as given.
    const QString wanted = path.trimmed().toLower();
    for (const Named &f : fields())
        if (f.path == wanted)
            return &f;
    if (error)
        *error = unknownSettingText(path);
    return nullptr;
}

// Where a path sits in the JSON dump: "ch3.eq.12.gain" -> channels[2].eq[11].gain. "eq"
// holds the bands, so the equaliser's own switch sits beside it: "ch3.eq.bypass" ->
// channels[2].bypass.
QJsonArray jsonSteps(const QString &path)
{
    // Numeric parts become zero-based indices and "chN" becomes "channels" plus N-1.
    // "ch3.eq.12.gain" gives channels, 2, eq, 11, gain, while "ch3.eq.bypass" drops "eq" and gives
    // channels, 2, bypass.
    QJsonArray steps;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        bool isIndex = false;
        const int n = part.toInt(&isIndex);
        bool nextIsIndex = false;
        if (i + 1 < parts.size())
            parts[i + 1].toInt(&nextIsIndex);
        if (part == QLatin1String("eq") && !nextIsIndex)
            continue;
        if (part.startsWith(QLatin1String("ch"))) {
            steps.append(QStringLiteral("channels"));
            steps.append(part.mid(2).toInt() - 1);
        } else if (isIndex) {
            steps.append(n - 1);
        } else {
            steps.append(part);
        }
    }
    return steps;
}

// Rebuilds each level by copy and returns the new value. A missing array slot is padded with nulls
// up to the index, and a non-object met by a string step is replaced by an object.
QJsonValue placed(const QJsonValue &into, const QJsonArray &steps, int at, const QJsonValue &leaf)
{
    if (at == steps.size())
        return leaf;
    const QJsonValue step = steps[at];
    if (step.isString()) {
        QJsonObject o = into.toObject();
        o.insert(step.toString(), placed(o.value(step.toString()), steps, at + 1, leaf));
        return o;
    }
    QJsonArray a = into.toArray();
    const int i = step.toInt();
    while (a.size() <= i)
        a.append(QJsonValue());
    a[i] = placed(a[i], steps, at + 1, leaf);
    return a;
}

QJsonValue lookUp(const QJsonValue &from, const QJsonArray &steps)
{
    // A missing key gives undefined and a type mismatch gives an empty (null) value; imageFromJson
    // skips both.
    QJsonValue v = from;
    for (const QJsonValue &step : steps) {
        if (step.isString()) {
            if (!v.isObject())
                return {};
            v = v.toObject().value(step.toString());
        } else {
            const QJsonArray a = v.toArray();
            const int i = step.toInt();
            if (!v.isArray() || i < 0 || i >= a.size())
                return {};
            v = a[i];
        }
    }
    return v;
}

// Written as "format" in every dump and required on load.
constexpr char kFormatName[] = "korvelonia-image";

// Whether an object of the text repeats a key, or writes one with escapes. Qt 5's parser
// leaks the earlier value of a repeated key that holds an object or an array, and a dump
// never repeats a key, so such a text is refused before the parser sees it. Exact for
// valid JSON; the parser refuses the rest anyway.
bool repeatsKeys(const QByteArray &text)
{
    // A string right after '{' or ',' inside an object is a key; one containing a backslash, or
    // already seen in that object, refuses the text. In {"a":1,"a":2} the second "a" fails to
    // insert. Strings are skipped whole, so brackets inside them do not count.
    std::vector<std::pair<bool, std::set<QByteArray>>> open;  // per open container: object?, its keys
    bool atKey = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            int end = i + 1;
            bool escaped = false;
            for (; end < text.size() && text[end] != '"'; ++end) {
                if (text[end] == '\\') {
                    escaped = true;
                    ++end;
                }
            }
            if (atKey && !open.empty() && open.back().first) {
                if (escaped || !open.back().second.insert(text.mid(i + 1, end - i - 1)).second)
                    return true;
                atKey = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            open.push_back({c == '{', {}});
            atKey = c == '{';
        } else if (c == '}' || c == ']') {
            if (!open.empty())
                open.pop_back();
            atKey = false;
        } else if (c == ',') {
            atKey = !open.empty() && open.back().first;
        }
    }
    return false;
}

// What a setting takes, as its refusal names it: "-12.0 … +12.0 dB in 0.1 dB steps", or its choices.
QString valuesTaken(const Named &f)
{
    // The last path segment picks the wording. Volume ends lose their last two characters so the
    // unit is written once. Delay ends in centimetres are the raw codes. Slope codes 0..7 read "-6
    // … -48".
    const QString kind = f.path.section(QLatin1Char('.'), -1);
    const auto show = [&f](int code) { return codeText(f.setting->display, code); };
    const QString lo = show(f.lo()), hi = show(f.hi());
    if (kind == QLatin1String("gain"))
        return QStringLiteral("%1 … +%2 dB in 0.1 dB steps").arg(lo, hi);
    if (kind == QLatin1String("volume"))
        return QStringLiteral("%1 … %2 dB in 0.1 dB steps").arg(lo.chopped(2), hi.chopped(2));
    if (kind == QLatin1String("q"))
        return QStringLiteral("%1 … %2 in 0.1 steps").arg(lo, hi);
    if (kind == QLatin1String("freq"))
        return QStringLiteral("%1 … %2 Hz in 1 Hz steps").arg(lo, hi);
    if (kind == QLatin1String("delay"))
        return QStringLiteral("%1 … %2 cm in 1 cm steps, or %3 … %4 ms in 0.03 ms steps")
            .arg(f.lo())
            .arg(f.hi())
            .arg(delayText(static_cast<uint16_t>(f.lo()), DelayUnit::Milliseconds).chopped(2),
                 delayText(static_cast<uint16_t>(f.hi()), DelayUnit::Milliseconds).chopped(2));
    if (kind == QLatin1String("slope"))
        return QStringLiteral("-%1 … -%2 dB/Oct in 6 dB steps, or off").arg((f.lo() + 1) * 6).arg((f.hi() + 1) * 6);
    // Other settings list their non-empty choice names as "a, b or c"; a single name stands alone.
    QStringList choices;
    for (int code = f.lo(); code <= f.hi(); ++code)
        if (!show(code).isEmpty())
            choices << show(code);
    const QString last = choices.takeLast();
    return choices.isEmpty() ? last : choices.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

}  // namespace

QStringList namedFieldPaths()
{
    QStringList paths;
    for (const Named &f : fields())
        paths << f.path;
    return paths;
}

std::optional<FieldValue> namedField(const ParameterImage &image, const QString &path, QString *error)
{
    const Named *f = findField(path, error);
    if (!f)
        return std::nullopt;
    // The text follows shown, so a switched-off filter's slope reads as off while its code is
    // still the stored slope.
    return FieldValue{shown(*f, image), f->get(image)};
}

bool setNamedField(ParameterImage &image, const QString &path, const QString &text, QString *error)
{
    const Named *f = findField(path, error);
    if (!f)
        return false;
    // The error ends up as the unknown-path text, the refused-value text or a taken role.
    const std::optional<int> code = parsed(*f, image, text);
    if (!code) {
        if (error)
            *error = refusedValueText(f->path, valuesTaken(*f));
        return false;
    }
    return applied(*f, image, *code, error);
}

QJsonObject imageToJson(const ParameterImage &image)
{
    // Every path comes from the table, so namedField finds each one and v is always set.
    QJsonValue root = QJsonObject{{QStringLiteral("format"), QString::fromLatin1(kFormatName)},
                                  {QStringLiteral("firmware"), image.version()}};
    for (const Named &f : fields()) {
        const std::optional<FieldValue> v = namedField(image, f.path);
        root = placed(root, jsonSteps(f.path), 0,
                      QJsonObject{{QStringLiteral("text"), v->text}, {QStringLiteral("code"), v->code}});
    }
    QJsonObject o = root.toObject();
    // The whole image as lowercase hex, 2 * kImageSize characters, so bytes without a name survive
    // a dump.
    o.insert(QStringLiteral("raw"),
             QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(image.data()), kImageSize).toHex()));
    return o;
}

QByteArray imageJsonText(const ParameterImage &image)
{
    return QJsonDocument(imageToJson(image)).toJson(QJsonDocument::Indented);
}

std::optional<ParameterImage> imageFromJson(const QByteArray &text, QString *error)
{
    // Fills error when one is given and yields an empty result for the caller to return.
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (repeatsKeys(text))
        return refuse(QStringLiteral("not a JSON dump: a key is repeated or escaped"));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (!doc.isObject())
        return refuse(QStringLiteral("not a JSON dump: %1").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormatName))
        return refuse(QStringLiteral("not a Korvelonia image dump (\"format\" is not \"%1\")").arg(kFormatName));
    ParameterImage image;
    const QJsonValue raw = root.value(QStringLiteral("raw"));
    // raw is optional; without it the image starts from a default ParameterImage. fromHex skips
    // characters that are not hex, so the round-trip comparison is what refuses them.
    if (!raw.isUndefined()) {
        const QByteArray hex = raw.toString().toLatin1();
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (!raw.isString() || hex.size() != 2 * kImageSize || bytes.size() != kImageSize ||
            bytes.toHex() != hex.toLower())
            return refuse(QStringLiteral("\"raw\" is not %1 bytes of hex").arg(kImageSize));
        std::copy(bytes.begin(), bytes.end(), image.data());
    }
    // Named codes overwrite raw's bytes, and absent or null entries keep them. A code must be a
    // whole JSON number inside lo..hi: 3.5 or "3" is refused.
    for (const Named &f : fields()) {
        const QJsonValue v = lookUp(root, jsonSteps(f.path));
        if (v.isUndefined() || v.isNull())
            continue;
        const QJsonValue code = v.toObject().value(QStringLiteral("code"));
        const double d = code.toDouble(-1);
        if (!code.isDouble() || d < f.lo() || d > f.hi() || d != std::floor(d))
            return refuse(codeOutOfRangeText(f.path, f.lo(), f.hi()));
        f.put(image, static_cast<int>(d));
    }
    // "raw" alone may hold any byte: every setting must still be one the processor takes.
    for (const Named &f : fields()) {
        const int code = f.get(image);
        if (code < f.lo() || code > f.hi())
            return refuse(heldCodeOutOfRangeText(f.path, code, f.lo(), f.hi()));
    }
    return image;
}

void takeNamedSettings(ParameterImage &into, const ParameterImage &from)
{
    // Copies only named elements; bytes without a path keep the values in `into`.
    for (const Named &f : fields())
        f.put(into, f.get(from));
}

QStringList differingFields(const ParameterImage &a, const ParameterImage &b)
{
    QStringList paths;
    // Paths come in fields() order, so the list is stable for equal inputs.
    for (const Named &f : fields())
        if (f.get(a) != f.get(b))
            paths << f.path;
    return paths;
}

}  // namespace korv
