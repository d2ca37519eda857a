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

using Get = std::function<int(const ParameterImage &)>;
using Put = std::function<void(ParameterImage &, int)>;
using Show = std::function<QString(int)>;
using Parse = std::function<std::optional<int>(const ParameterImage &, const QString &)>;

// One setting: where it is, how it is shown and typed, and the codes the processor accepts.
struct Field {
    QString path;
    Get get;
    Put put;
    Show show;
    Parse parse;
    int lo;
    int hi;
    // Steps beyond writing the code (a role's crossover, the gate's switch); may refuse.
    std::function<bool(ParameterImage &, int, QString *)> apply;
};

QString english(const TextPair &pair)
{
    return QString::fromUtf8(pair.english);
}

QString onOffText(int code)
{
    return code != 0 ? QStringLiteral("on") : QStringLiteral("off");
}

std::optional<int> parseOnOff(const ParameterImage &, const QString &text)
{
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

template <typename T> std::optional<int> widen(const std::optional<T> &v)
{
    return v ? std::optional<int>(*v) : std::nullopt;
}

QString sourceName(int code)
{
    static const char *const names[] = {"HI", "LOW", "OPT"};
    return code >= 0 && code < 3 ? QString::fromLatin1(names[code]) : QString();
}

QString gateName(int level)
{
    return level == 0 ? QStringLiteral("off") : QString::number(level);
}

// "-24dB/Oct", "-24", "24" or the code's slope; "off" is the menu's off entry (code -1).
std::optional<int> parseSlope(const QString &text)
{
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

void addFilterFields(std::vector<Field> &fields, const QString &at, int ch, Filter f)
{
    const FilterFields &ff = filterFields(f);
    const QString p = at + (f == Filter::HighPass ? QStringLiteral("hpf.") : QStringLiteral("lpf."));
    fields.push_back({p + QStringLiteral("type"), [=](const ParameterImage &i) { return (i.*ff.type)(ch); },
                      [=](ParameterImage &i, int v) { (i.*ff.setType)(ch, static_cast<uint8_t>(v)); },
                      [](int v) { return english(filterTypeName(static_cast<uint8_t>(v))); },
                      [](const ParameterImage &, const QString &t) {
                          return parseChoice(t, 3, [](int c) { return english(filterTypeName(static_cast<uint8_t>(c))); });
                      },
                      0, 2, {}});
    fields.push_back({p + QStringLiteral("freq"), [=](const ParameterImage &i) { return (i.*ff.freq)(ch); },
                      [=](ParameterImage &i, int v) { (i.*ff.setFreq)(ch, static_cast<uint16_t>(v)); },
                      [](int v) { return frequencyText(static_cast<uint16_t>(v)); },
                      [](const ParameterImage &, const QString &t) { return widen(parseFrequency(t)); }, 20, 20000,
                      {}});
    // The slope menu: a slope switches the filter on, its off entry switches it off and keeps the slope.
    fields.push_back({p + QStringLiteral("slope"), [=](const ParameterImage &i) { return (i.*ff.slope)(ch); },
                      [=](ParameterImage &i, int v) { (i.*ff.setSlope)(ch, static_cast<uint8_t>(v)); },
                      [](int v) { return slopeText(static_cast<uint8_t>(v)); },
                      [](const ParameterImage &, const QString &t) { return parseSlope(t); }, 0, 7,
                      [=](ParameterImage &i, int v, QString *) {
                          if (v < 0) {
                              (i.*ff.setOff)(ch, 1);
                          } else {
                              (i.*ff.setSlope)(ch, static_cast<uint8_t>(v));
                              (i.*ff.setOff)(ch, 0);
                          }
                          return true;
                      }});
    fields.push_back({p + QStringLiteral("off"), [=](const ParameterImage &i) { return (i.*ff.off)(ch); },
                      [=](ParameterImage &i, int v) { (i.*ff.setOff)(ch, static_cast<uint8_t>(v)); },
                      [](int v) { return v != 0 ? QStringLiteral("yes") : QStringLiteral("no"); }, parseOnOff, 0, 1,
                      {}});
}

std::vector<Field> buildFields()
{
    std::vector<Field> fields;
    fields.push_back({QStringLiteral("input.source"), [](const ParameterImage &i) { return i.inputSource(); },
                      [](ParameterImage &i, int v) { i.setInputSource(static_cast<uint8_t>(v)); }, sourceName,
                      [](const ParameterImage &, const QString &t) { return parseChoice(t, 3, sourceName); }, 0, 2,
                      {}});
    fields.push_back({QStringLiteral("master.volume"), [](const ParameterImage &i) { return i.totalVol(); },
                      [](ParameterImage &i, int v) { i.setTotalVol(static_cast<uint16_t>(v)); },
                      [](int v) { return volumeText(static_cast<uint16_t>(v)); },
                      [](const ParameterImage &, const QString &t) { return widen(parseVolumeCode(t)); }, 0, 600, {}});
    // The noise-gate menu: "off" then levels 1..6; the level switches the gate too.
    fields.push_back({QStringLiteral("noisegate.level"), [](const ParameterImage &i) { return i.noiseGateLevel(); },
                      [](ParameterImage &i, int v) { i.setNoiseGateLevel(static_cast<uint8_t>(v)); }, gateName,
                      [](const ParameterImage &, const QString &t) { return parseChoice(t, 7, gateName); }, 0, 6,
                      [](ParameterImage &i, int v, QString *) {
                          i.setNoiseGateLevel(static_cast<uint8_t>(v));
                          i.setNoiseGateEn(v == 0 ? 0 : 1);
                          return true;
                      }});
    fields.push_back({QStringLiteral("noisegate.enabled"), [](const ParameterImage &i) { return i.noiseGateEn(); },
                      [](ParameterImage &i, int v) { i.setNoiseGateEn(static_cast<uint8_t>(v)); }, onOffText,
                      parseOnOff, 0, 1, {}});
    for (int ch = 0; ch < kChannels; ++ch) {
        const QString at = QStringLiteral("ch%1.").arg(ch + 1);
        fields.push_back({at + QStringLiteral("role"), [=](const ParameterImage &i) { return i.chName(ch); },
                          [=](ParameterImage &i, int v) { i.setChName(ch, static_cast<uint8_t>(v)); },
                          [](int v) { return english(roleName(v)); },
                          [](const ParameterImage &, const QString &t) {
                              return parseChoice(t, kRoleCount, [](int c) { return english(roleName(c)); });
                          },
                          0, kRoleCount - 1,
                          [=](ParameterImage &i, int v, QString *error) {
                              // Single subwoofer and off may be held by any number of channels.
                              for (int other = 0; other < kChannels; ++other)
                                  if (other != ch && v != role::SingleSub && v != role::Off && i.chName(other) == v) {
                                      if (error)
                                          *error = QStringLiteral("CH%1 already holds the role %2")
                                                       .arg(other + 1)
                                                       .arg(english(roleName(v)));
                                      return false;
                                  }
                              i.setChName(ch, static_cast<uint8_t>(v));
                              if (const std::optional<CrossoverPreset> preset = crossoverPreset(v, ch))
                                  applyCrossoverPreset(i, ch, *preset);
                              return true;
                          }});
        fields.push_back({at + QStringLiteral("volume"), [=](const ParameterImage &i) { return i.chVol(ch); },
                          [=](ParameterImage &i, int v) { i.setChVol(ch, static_cast<uint16_t>(v)); },
                          [](int v) { return volumeText(static_cast<uint16_t>(v)); },
                          [=](const ParameterImage &i, const QString &t) -> std::optional<int> {
                              const std::optional<VolumeEntry> e = parseVolumeEntry(t, i.chVol(ch));
                              return e ? std::optional<int>(e->code) : std::nullopt;
                          },
                          0, 600, {}});
        fields.push_back({at + QStringLiteral("mute"), [=](const ParameterImage &i) { return i.chMute(ch); },
                          [=](ParameterImage &i, int v) { i.setChMute(ch, static_cast<uint8_t>(v)); }, onOffText,
                          parseOnOff, 0, 1, {}});
        fields.push_back({at + QStringLiteral("phase"), [=](const ParameterImage &i) { return i.chPhase(ch); },
                          [=](ParameterImage &i, int v) { i.setChPhase(ch, static_cast<uint8_t>(v)); },
                          [](int v) { return v != 0 ? QStringLiteral("inverted") : QStringLiteral("normal"); },
                          [](const ParameterImage &i, const QString &t) -> std::optional<int> {
                              const QString l = t.trimmed().toLower();
                              if (l == QLatin1String("inverted") || l == QLatin1String("180"))
                                  return 1;
                              if (l == QLatin1String("normal"))
                                  return 0;
                              return parseOnOff(i, t);
                          },
                          0, 1, {}});
        // Typed as in the delay field: centimetres, or milliseconds with "ms".
        fields.push_back({at + QStringLiteral("delay"), [=](const ParameterImage &i) { return i.chDelay(ch); },
                          [=](ParameterImage &i, int v) { i.setChDelay(ch, static_cast<uint16_t>(v)); },
                          [](int v) {
                              return delayText(static_cast<uint16_t>(v), DelayUnit::Centimetres) + QLatin1Char(' ') +
                                     delayText(static_cast<uint16_t>(v), DelayUnit::Milliseconds);
                          },
                          [=](const ParameterImage &i, const QString &t) -> std::optional<int> {
                              const DelayUnit unit = t.contains(QLatin1String("ms")) && !t.contains(QLatin1String("cm"))
                                                         ? DelayUnit::Milliseconds
                                                         : DelayUnit::Centimetres;
                              const std::optional<DelayEntry> e = parseDelayEntry(t, unit, i.chDelay(ch));
                              return e ? std::optional<int>(e->steps) : std::nullopt;
                          },
                          0, 500, {}});
        fields.push_back({at + QStringLiteral("eq.bypass"), [=](const ParameterImage &i) { return i.eqBypass(ch); },
                          [=](ParameterImage &i, int v) { i.setEqBypass(ch, static_cast<uint8_t>(v)); }, onOffText,
                          parseOnOff, 0, 1, {}});
        for (int band = 0; band < kBands; ++band) {
            const QString b = at + QStringLiteral("eq.%1.").arg(band + 1);
            fields.push_back({b + QStringLiteral("freq"), [=](const ParameterImage &i) { return i.eqFreq(ch, band); },
                              [=](ParameterImage &i, int v) { i.setEqFreq(ch, band, static_cast<uint16_t>(v)); },
                              [](int v) { return frequencyText(static_cast<uint16_t>(v)); },
                              [](const ParameterImage &, const QString &t) { return widen(parseFrequency(t)); }, 20,
                              20000, {}});
            fields.push_back({b + QStringLiteral("gain"), [=](const ParameterImage &i) { return i.eqGain(ch, band); },
                              [=](ParameterImage &i, int v) { i.setEqGain(ch, band, static_cast<uint16_t>(v)); },
                              [](int v) { return gainText(static_cast<uint16_t>(v)); },
                              [](const ParameterImage &, const QString &t) { return widen(parseGainCode(t)); }, 0, 240,
                              {}});
            fields.push_back({b + QStringLiteral("q"), [=](const ParameterImage &i) { return i.eqQ(ch, band); },
                              [=](ParameterImage &i, int v) { i.setEqQ(ch, band, static_cast<uint8_t>(v)); },
                              [](int v) { return qText(static_cast<uint8_t>(v)); },
                              [](const ParameterImage &, const QString &t) { return widen(parseQCode(t)); }, 4, 100,
                              {}});
        }
        addFilterFields(fields, at, ch, Filter::HighPass);
        addFilterFields(fields, at, ch, Filter::LowPass);
    }
    for (int row = 0; row < kMatrixRows; ++row)
        for (int col = 0; col < kChannels; ++col)
            fields.push_back({QStringLiteral("matrix.%1.%2").arg(row + 1).arg(col + 1),
                              [=](const ParameterImage &i) { return i.matrix(row, col); },
                              [=](ParameterImage &i, int v) { i.setMatrix(row, col, static_cast<uint8_t>(v)); },
                              onOffText, parseOnOff, 0, 1, {}});
    return fields;
}

const std::vector<Field> &fields()
{
    static const std::vector<Field> table = buildFields();
    return table;
}

const Field *findField(const QString &path, QString *error)
{
    const QString wanted = path.trimmed().toLower();
    for (const Field &f : fields())
        if (f.path == wanted)
            return &f;
    if (error)
        *error = QStringLiteral("unknown setting \"%1\"").arg(path);
    return nullptr;
}

// Where a path sits in the JSON dump: "ch3.eq.12.gain" -> channels[2].eq[11].gain.
QJsonArray jsonSteps(const QString &path)
{
    QJsonArray steps;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        bool isIndex = false;
        const int n = part.toInt(&isIndex);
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

constexpr char kFormatName[] = "korvelonia-image";

// Whether an object of the text repeats a key, or writes one with escapes. Qt 5's parser
// leaks the earlier value of a repeated key that holds an object or an array, and a dump
// never repeats a key, so such a text is refused before the parser sees it. Exact for
// valid JSON; the parser refuses the rest anyway.
bool repeatsKeys(const QByteArray &text)
{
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
QString valuesTaken(const Field &f)
{
    const QString kind = f.path.section(QLatin1Char('.'), -1);
    const QString lo = f.show(f.lo), hi = f.show(f.hi);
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
            .arg(f.lo)
            .arg(f.hi)
            .arg(delayText(static_cast<uint16_t>(f.lo), DelayUnit::Milliseconds).chopped(2),
                 delayText(static_cast<uint16_t>(f.hi), DelayUnit::Milliseconds).chopped(2));
    if (kind == QLatin1String("slope"))
        return QStringLiteral("-%1 … -%2 dB/Oct in 6 dB steps, or off").arg((f.lo + 1) * 6).arg((f.hi + 1) * 6);
    QStringList choices;
    for (int code = f.lo; code <= f.hi; ++code)
        if (!f.show(code).isEmpty())
            choices << f.show(code);
    const QString last = choices.takeLast();
    return choices.isEmpty() ? last : choices.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

}  // namespace

QStringList namedFieldPaths()
{
    QStringList paths;
    for (const Field &f : fields())
        paths << f.path;
    return paths;
}

std::optional<FieldValue> namedField(const ParameterImage &image, const QString &path, QString *error)
{
    const Field *f = findField(path, error);
    if (!f)
        return std::nullopt;
    const int code = f->get(image);
    QString text = f->show(code);
    // The slope button of a filter that is off reads "OFF".
    if (f->path.endsWith(QLatin1String("pf.slope")) &&
        namedField(image, f->path.left(f->path.size() - 5) + QStringLiteral("off"))->code != 0)
        text = english(kFilterOffText);
    return FieldValue{text, code};
}

bool setNamedField(ParameterImage &image, const QString &path, const QString &text, QString *error)
{
    const Field *f = findField(path, error);
    if (!f)
        return false;
    const std::optional<int> code = f->parse(image, text);
    if (!code) {
        if (error)
            *error = QStringLiteral("%1 takes %2").arg(f->path, valuesTaken(*f));
        return false;
    }
    if (f->apply)
        return f->apply(image, *code, error);
    f->put(image, *code);
    return true;
}

QJsonObject imageToJson(const ParameterImage &image)
{
    QJsonValue root = QJsonObject{{QStringLiteral("format"), QString::fromLatin1(kFormatName)},
                                  {QStringLiteral("firmware"), image.version()}};
    for (const Field &f : fields()) {
        const std::optional<FieldValue> v = namedField(image, f.path);
        root = placed(root, jsonSteps(f.path),
                      0, QJsonObject{{QStringLiteral("text"), v->text}, {QStringLiteral("code"), v->code}});
    }
    QJsonObject o = root.toObject();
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
    if (!raw.isUndefined()) {
        const QByteArray hex = raw.toString().toLatin1();
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (!raw.isString() || hex.size() != 2 * kImageSize || bytes.size() != kImageSize ||
            bytes.toHex() != hex.toLower())
            return refuse(QStringLiteral("\"raw\" is not %1 bytes of hex").arg(kImageSize));
        std::copy(bytes.begin(), bytes.end(), image.data());
    }
    for (const Field &f : fields()) {
        const QJsonValue v = lookUp(root, jsonSteps(f.path));
        if (v.isUndefined() || v.isNull())
            continue;
        const QJsonValue code = v.toObject().value(QStringLiteral("code"));
        const double d = code.toDouble(-1);
        if (!code.isDouble() || d < f.lo || d > f.hi || d != std::floor(d))
            return refuse(QStringLiteral("%1: code out of range %2..%3").arg(f.path).arg(f.lo).arg(f.hi));
        f.put(image, static_cast<int>(d));
    }
    // "raw" alone may hold any byte: every setting must still be one the processor takes.
    for (const Field &f : fields()) {
        const int code = f.get(image);
        if (code < f.lo || code > f.hi)
            return refuse(QStringLiteral("%1: code %2 out of range %3..%4").arg(f.path).arg(code).arg(f.lo).arg(f.hi));
    }
    return image;
}

void takeNamedSettings(ParameterImage &into, const ParameterImage &from)
{
    for (const Field &f : fields())
        f.put(into, f.get(from));
}

QStringList differingFields(const ParameterImage &a, const ParameterImage &b)
{
    QStringList paths;
    for (const Field &f : fields())
        if (f.get(a) != f.get(b))
            paths << f.path;
    return paths;
}

}  // namespace korv
