/*
 * Tests reading filter-settings text into a channel's equaliser bands, crossovers and volume, and
 * writing a channel back out as such text. parseFilterText turns bytes into filters and an error.
 * defaultFileChannel and takeFileChannel narrow a file with channel sections to one channel.
 * mapFilters applies the result to a copy of a ParameterImage and returns the new image with a
 * report on every line, and exportFilters goes the other way. Helpers here compute the file's
 * response and the response of the codes the processor should hold, so the reported deviation is
 * checked against a second computation.
 */
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <complex>

#include "analysis/core/response.h"
#include "filterfiles/filtermapping.h"
#include "filterfiles/filtertext.h"
#include "model/texts.h"
#include "tests/curvesection.h"

using namespace korv;

// Lets FilterTextError serve as a data column of the refusal rows.
Q_DECLARE_METATYPE(korv::FilterTextError)

namespace {

// Names each outcome so rows can list outcomes as plain strings; any value not listed gives an
// empty string.
QString outcomeName(FilterOutcome o)
{
    switch (o) {
    case FilterOutcome::Band: return QStringLiteral("Band");
    case FilterOutcome::HighPass: return QStringLiteral("HighPass");
    case FilterOutcome::LowPass: return QStringLiteral("LowPass");
    case FilterOutcome::Off: return QStringLiteral("Off");
    case FilterOutcome::Unused: return QStringLiteral("Unused");
    case FilterOutcome::Unreadable: return QStringLiteral("Unreadable");
    case FilterOutcome::OtherChannel: return QStringLiteral("OtherChannel");
    case FilterOutcome::Unsupported: return QStringLiteral("Unsupported");
    case FilterOutcome::NotKept: return QStringLiteral("NotKept");
    case FilterOutcome::CrossoverNotTicked: return QStringLiteral("CrossoverNotTicked");
    case FilterOutcome::CrossoverUnmatched: return QStringLiteral("CrossoverUnmatched");
    }
    return QString();
}

// Text as a Windows editor saves it in UTF-16, byte-order mark first.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // The mark's byte order tells the reader the order of every pair that follows; each UTF-16
    // unit is split into high and low bytes, e.g. 'F' (0x0046) becomes 00 46 big-endian and 46 00
    // little-endian.
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8), lo = static_cast<char>(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

ParameterImage defaults()
{
    // A fresh image at its defaults, the base that most tests import into.
    ParameterImage image;
    image.resetToDefaults();
    return image;
}

// "freq gain-code q-code" of each used band, in band order, "|" between bands.
QString usedBands(const ParameterImage &image, int ch, int count)
{
    QStringList out;
    // Reads the stored codes, not dB or Q: frequency in Hz, gain in tenths of a dB offset by 120,
    // Q as ten times the processor's Q.
    for (int k = 0; k < count; ++k)
        out << QStringLiteral("%1 %2 %3").arg(image.eqFreq(ch, k)).arg(image.eqGain(ch, k)).arg(image.eqQ(ch, k));
    return out.join(QLatin1Char('|'));
}

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

Complex biquadAt(double b0, double b1, double b2, double a0, double a1, double a2, double f)
{
    // z is e^(-jω) at a 48 kHz rate, so the quotient is the biquad's transfer function on the unit
    // circle at frequency f.
    const Complex z = std::polar(1.0, -2 * kPi * f / 48000);
    return (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z);
}

// The textbook peaking biquad of the RBJ cookbook, magnitude in dB at 48 kHz.
double cookbookPeakDb(double fc, double gainDb, double q, double f)
{
    // a is the square root of the linear gain, in the form the peaking and shelf formulas use.
    const double a = std::pow(10.0, gainDb / 40);
    const double w0 = 2 * kPi * fc / 48000;
    const double alpha = std::sin(w0) / (2 * q);
    const double cw = std::cos(w0);
    return 20 * std::log10(std::abs(biquadAt(1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw,
                                             1 - alpha / a, f)));
}

// A filter of a file by the RBJ cookbook at 48 kHz, magnitude in dB at f. A centre at or
// above half the sampling rate is taken just below it; 0 when the type has no cookbook form.
double cookbookFilterDb(const FileFilter &filter, double f)
{
    // A filter without Fc is taken at 1000 Hz, and Fc is held below 24000 Hz, e.g. 25000 becomes
    // 23976, so w0 stays below π.
    const double fc = std::min(filter.fc.value_or(1000), 0.999 * 24000);
    const double w0 = 2 * kPi * fc / 48000;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    // Q defaults to 1/√2; a bandwidth in octaves is turned into Q by the digital bandwidth
    // relation, e.g. 1 octave at 1000 Hz gives about 1.41.
    double q = 1 / std::sqrt(2.0);
    if (filter.q)
        q = *filter.q;
    else if (filter.bwOct)
        q = 1 / (2 * std::sinh(std::log(2.0) / 2 * *filter.bwOct * w0 / sw));
    const double alpha = sw / (2 * q);
    const double g = filter.gain.value_or(0);
    const double a = std::pow(10.0, g / 40);
    // A shelf without Q or bandwidth: its slope S, 1 for 12 dB per octave.
    double shelfAlpha = alpha;
    if (!filter.q && !filter.bwOct) {
        // The slope in dB per octave is divided by 12 and clamped to 0.01..1, so a 6 dB shelf
        // gives S 0.5 and anything steeper than 12 dB counts as 12.
        const double slope = std::clamp(filter.slopeDb.value_or(12) / 12, 0.01, 1.0);
        shelfAlpha = sw / 2 * std::sqrt((a + 1 / a) * (1 / slope - 1) + 2);
    }
    // ra is the 2·√A·α term of both shelf formulas, using the slope-derived α when the file gave
    // no Q or bandwidth.
    const double ra = 2 * std::sqrt(a) * shelfAlpha;
    // k = tan(w0/2) gives the first-order sections by the bilinear transform.
    const double k = std::tan(w0 / 2);
    Complex h = 1;
    switch (filter.kind) {
    case FilterKind::Peaking:
        return cookbookPeakDb(fc, g, q, f);
    case FilterKind::LowPass:
        h = biquadAt((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha, f);
        break;
    case FilterKind::HighPass:
        h = biquadAt((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha, f);
        break;
    case FilterKind::LowPass1:
        h = biquadAt(k, k, 0, k + 1, k - 1, 0, f);
        break;
    case FilterKind::HighPass1:
        h = biquadAt(1, -1, 0, k + 1, k - 1, 0, f);
        break;
    case FilterKind::Notch:
        h = biquadAt(1, -2 * cw, 1, 1 + alpha, -2 * cw, 1 - alpha, f);
        break;
    case FilterKind::AllPass:
        // An all-pass has a flat magnitude, so 0 dB is exact here; kinds not listed also give 0.
        return 0;
    case FilterKind::BandPass:
        h = biquadAt(alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha, f);
        break;
    case FilterKind::LowShelf:
        h = biquadAt(a * ((a + 1) - (a - 1) * cw + ra), 2 * a * ((a - 1) - (a + 1) * cw),
                     a * ((a + 1) - (a - 1) * cw - ra), (a + 1) + (a - 1) * cw + ra, -2 * ((a - 1) + (a + 1) * cw),
                     (a + 1) + (a - 1) * cw - ra, f);
        break;
    case FilterKind::HighShelf:
        h = biquadAt(a * ((a + 1) + (a - 1) * cw + ra), -2 * a * ((a - 1) + (a + 1) * cw),
                     a * ((a + 1) + (a - 1) * cw - ra), (a + 1) - (a - 1) * cw + ra, 2 * ((a - 1) - (a + 1) * cw),
                     (a + 1) - (a - 1) * cw - ra, f);
        break;
    default:
        return 0;
    }
    return 20 * std::log10(std::abs(h));
}

// What the file's filters do together: those switched on, readable and for the channel taken.
double fileDb(const std::vector<FileFilter> &filters, double f)
{
    double db = 0;
    // Decibels are summed because the magnitudes of cascaded sections multiply.
    for (const FileFilter &filter : filters)
        if (filter.on && filter.readable && !filter.otherChannel)
            db += cookbookFilterDb(filter, f);
    return db;
}

struct Peak {
    double fc, gain, q;
};

// A crossover section of a file: second order of Q q, or first order when q is 0.
struct Section {
    bool highPass;
    double fc, q;
};

// Writes the peaks first, numbered from 1, then the sections with numbering continued; Fc and gain
// keep up to ten significant digits and Q six decimals. A section of q 0 is written as HP1 or LP1
// without Q, any other as HPQ or LPQ with its Q.
QByteArray filterFile(const QVector<Peak> &peaks, const QVector<Section> &sections = {})
{
    QByteArray out = "Filter Settings file\n\nEqualiser: Generic\n";
    int n = 0;
    for (const Peak &p : peaks)
        out += QStringLiteral("Filter %1: ON  PK       Fc %2 Hz  Gain %3 dB  Q %4\n")
                   .arg(++n)
                   .arg(p.fc, 0, 'g', 10)
                   .arg(p.gain, 0, 'g', 10)
                   .arg(p.q, 0, 'f', 6)
                   .toUtf8();
    for (const Section &s : sections) {
        const QString type = QString::fromLatin1(s.highPass ? "HP" : "LP") + (s.q == 0 ? "1" : "Q");
        out += QStringLiteral("Filter %1: ON %2 Fc %3 Hz").arg(++n).arg(type).arg(s.fc, 0, 'g', 10).toUtf8();
        out += s.q == 0 ? QByteArray("\n") : QStringLiteral(" Q %1\n").arg(s.q, 0, 'f', 6).toUtf8();
    }
    return out;
}

QByteArray peakFile(const QVector<Peak> &peaks)
{
    return filterFile(peaks);
}

// Both sides of the deviation count as silent below -40 dB, and where they cannot be
// computed (a file's gain too large for a double).
double floored(double db)
{
    // NaN and infinite values count as -40 dB, so both sides compare equal there instead of
    // producing NaN.
    return std::isfinite(db) ? std::max(db, -40.0) : -40.0;
}

std::vector<double> deviationGrid()
{
    std::vector<double> grid;
    for (int i = 0; i < kDeviationPoints; ++i)
        grid.push_back(20 * std::pow(1000.0, i / double(kDeviationPoints - 1)));
    return grid;
}

// The codes the processor holds for a peak of the file: Fc to whole Hz in 20..20000, gain to
// 0.1 dB in -12..+12, Q to 0.1 in 0.4..10 after the conversion to this processor's Q (the
// band of Q q at gain G plays the cookbook peak of Q 2q / 10^(|G|/40)).
struct HeldBand {
    int freq, gain, q;
};

HeldBand heldBand(const Peak &p)
{
    HeldBand b;
    // std::lround rounds halves away from zero, e.g. 41.5 Hz is held as 42.
    b.freq = int(std::lround(std::clamp(p.fc, 20.0, 20000.0)));
    // The gain code is tenths of a dB offset by 120, e.g. -3.57 dB gives -36 + 120 = 84.
    b.gain = int(std::lround(std::clamp(p.gain, -12.0, 12.0) * 10)) + 120;
    // The conversion uses the clamped, rounded gain: for Q 30 at 14 dB, gain 12 gives
    // 30·10^(12/40)/2 ≈ 29.9, which is clamped to 10 and stored as code 100.
    const double q = p.q * std::pow(10.0, std::abs(b.gain - 120) / 10.0 / 40) / 2;
    b.q = int(std::lround(std::clamp(q, 0.4, 10.0) * 10));
    return b;
}

// A crossover the processor holds, as textbook analog prototypes through the bilinear
// transform prewarped at the corner: Butterworth of order 1..3 or Linkwitz-Riley 24 dB.
struct HeldCrossover {
    bool highPass = false;
    int freq = 0;  // 0: none
    QString shape; // "BW6", "BW12", "BW18", "LR24"
};

double heldCrossoverDb(const HeldCrossover &x, double f)
{
    if (x.freq == 0)
        return 0;
    // s is the prewarped bilinear frequency normalised to the corner, so s = j at f = fc; a
    // high-pass swaps s for 1/s.
    Complex s(0, std::tan(kPi * f / 48000) / std::tan(kPi * x.freq / 48000));
    if (x.highPass)
        s = 1.0 / s;
    // At the corner this second-order Butterworth term gives -3 dB, and LR24, its square, gives -6
    // dB.
    const Complex bw2 = s * s + std::sqrt(2.0) * s + 1.0;
    Complex h;
    if (x.shape == QLatin1String("BW6"))
        h = 1.0 / (s + 1.0);
    else if (x.shape == QLatin1String("BW12"))
        h = 1.0 / bw2;
    else if (x.shape == QLatin1String("BW18"))
        h = 1.0 / ((s + 1.0) * (s * s + s + 1.0));
    else if (x.shape == QLatin1String("LR24"))
        h = 1.0 / (bw2 * bw2);
    else
        return std::numeric_limits<double>::quiet_NaN();
    return 20 * std::log10(std::abs(h));
}

// The largest difference on the documented grid between the file's cookbook filters and
// the processor's bands (and crossovers), both floored at -40 dB: all from the inputs.
double expectedDeviation(const std::vector<FileFilter> &filters, const QVector<HeldBand> &bands,
                         const QVector<HeldCrossover> &crossovers)
{
    double worst = 0;
    for (double f : deviationGrid()) {
        double held = 0;
        for (const HeldBand &b : bands)
            held += test::curveSectionDb(b.freq, b.gain, b.q, f);
        for (const HeldCrossover &x : crossovers)
            held += heldCrossoverDb(x, f);
        worst = std::max(worst, std::abs(floored(fileDb(filters, f)) - floored(held)));
    }
    return worst;
}

QVector<HeldBand> heldBands(const QVector<Peak> &peaks)
{
    QVector<HeldBand> out;
    for (const Peak &p : peaks)
        out << heldBand(p);
    // The processor holds bands in frequency order, so the expected codes are sorted the same way
    // before band k is compared with the image.
    std::sort(out.begin(), out.end(), [](const HeldBand &a, const HeldBand &b) { return a.freq < b.freq; });
    return out;
}

}  // namespace

// Lets these helper types serve as data columns.
Q_DECLARE_METATYPE(Section)
Q_DECLARE_METATYPE(HeldCrossover)

class TestFilterImport : public QObject {
    Q_OBJECT
private slots:
    // Language is set back to 1 before every test, so the switch to 0 in reportNamesEveryLine
    // cannot reach later tests.
    void init() { Language = 1; }
    void fixtures_data();
    void fixtures();
    void refusals_data();
    void refusals();
    void fileChannels_data();
    void fileChannels();
    void mostGainWins();
    void crossovers_data();
    void crossovers();
    void preamp_data();
    void preamp();
    void reportNamesEveryLine();
    void deviation_data();
    void deviation();
    void exactFileDeviatesOnlyByRounding();
    void roundTrip();
    void inexpressibleCrossoverIsNotWritten();
    void exportWritesTextbookSections();
};

void TestFilterImport::fixtures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("bands");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("channelTaken");
    QTest::addColumn<QString>("reportLine");  // one line the report holds

    // Filter 4 (41.5 Hz, -8.2 dB, Q 5.5) becomes 42 Hz, gain code 120 - 82 = 38, and Q
    // 5.5·10^(8.2/40)/2 ≈ 4.41, code 44. It is listed first because bands are sorted by frequency.
    QTest::newRow("REW padded columns, None slots, OFF")
        << QByteArray("Filter Settings file\n\nRoom EQ V5.20.13\nDated: 12-Mar-2024 14:02:11\n\nNotes:\n\n"
                      "Equaliser: Generic\nAverage 1\n"
                      "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -3.5 dB  Q  4.00\n"
                      "Filter  2: ON  PK       Fc   125 Hz   Gain  -6.0 dB  Q  2.00\n"
                      "Filter  3: OFF PK       Fc   250 Hz   Gain   2.0 dB  Q  1.00\n"
                      "Filter  4: ON  PK       Fc   41.5 Hz  Gain  -8.2 dB  Q  5.50\n"
                      "Filter  5: ON  None\n"
                      "Filter  6: ON  None\n")
        << QStringLiteral("42 38 44|63 85 24|125 60 14")
        << QStringList{"Band", "Band", "Off", "Band", "Unused", "Unused"} << QString()
        << QStringLiteral("Line 12 OFF PK 250 Hz 2 dB Q 1: switched off in the file, skipped");
    // Preamp, Include, GraphicEQ and comment lines give no outcome, and a Filter line without a
    // number still counts. BW Oct 1.0 at 1000 Hz is Q ≈ 1.41, held as 1.41·10^(4/40)/2 ≈ 0.89,
    // code 9.
    QTest::newRow("APO: Preamp, BW Oct, comments, Channel lines")
        << QByteArray("# from a measurement\nPreamp: -6.1 dB\nInclude: other.txt\nChannel: L\n"
                      "Filter 1: ON PK Fc 105 Hz Gain 6.4 dB Q 0.70\n"
                      "Filter: ON PK Fc 1000 Hz Gain -4.0 dB BW Oct 1.0\n"
                      "Channel: R\n"
                      "Filter 3: ON PK Fc 2000 Hz Gain 3.0 dB Q 1.00\n"
                      "Channel: all\n"
                      "filter 4: on pk fc 8000 hz gain -2.0 db q 2.00\n"
                      "GraphicEQ: 20 0; 100 1\n")
        << QStringLiteral("105 184 5|1000 80 9|8000 100 11") << QStringList{"Band", "Band", "OtherChannel", "Band"}
        << QStringLiteral("L") << QStringLiteral("Line 8 PK 2000 Hz 3 dB Q 1: for another channel, not taken");
    // Of these lines only PK is kept; LSC, HSC, LS and HS are each Unsupported.
    QTest::newRow("AutoEQ with shelves")
        << QByteArray("Preamp: -5.2 dB\n"
                      "Filter 1: ON LSC Fc 105 Hz Gain 5.0 dB Q 0.70\n"
                      "Filter 2: ON PK Fc 180 Hz Gain -3.1 dB Q 0.84\n"
                      "Filter 3: ON HSC Fc 10000 Hz Gain 2.5 dB Q 0.70\n"
                      "Filter 4: ON LS 6dB Fc 300 Hz Gain 1.0 dB\n"
                      "Filter 5: ON HS 12 dB Fc 6000 Hz Gain -1.0 dB\n")
        << QStringLiteral("180 89 5") << QStringList{"Unsupported", "Band", "Unsupported", "Unsupported", "Unsupported"}
        << QString()
        << QStringLiteral("Line 2 LSC 105 Hz 5 dB Q 0.7: this processor cannot reproduce this type, dropped");
    // The UTF-8 mark is skipped, and 1,000 and 12,500.4 are read with thousands commas; Filter 2's
    // Q 3 at 1.2 dB gives 3·10^(1.2/40)/2 ≈ 1.61, code 16.
    QTest::newRow("CRLF, byte-order mark, thousands comma")
        << QByteArray("\xEF\xBB\xBF"
                      "Filter 1: ON PK Fc 1,000 Hz Gain -2.5 dB Q 1.41\r\n"
                      "Filter 2: ON PK Fc 12,500.4 Hz Gain 1.2 dB Q 3\r\n")
        << QStringLiteral("1000 95 8|12500 132 16") << QStringList{"Band", "Band"} << QString()
        << QStringLiteral("Line 2 PK 12500.4 Hz 1.2 dB Q 3: band 2; Fc 12500.4 → 12500 Hz (rounded); "
                          "Q 1.61 → 1.6 (rounded)");
    QTest::newRow("values out of range are clamped")
        << QByteArray("Filter 1: ON PK Fc 25000 Hz Gain 14 dB Q 30\nFilter 2: ON PK Fc 10 Hz Gain -20 dB Q 0.1\n")
        << QStringLiteral("20 0 4|20000 240 100") << QStringList{"Band", "Band"} << QString()
        << QStringLiteral("Line 2 PK 10 Hz -20 dB Q 0.1: band 1; Fc 10 → 20 Hz (out of range); "
                          "gain -20 → -12.0 dB (out of range); Q 0.10 → 0.4 (out of range)");
    QTest::newRow("only unsupported types")
        << QByteArray("Filter 1: ON LS Fc 100 Hz Gain 3 dB\nFilter 2: ON NO Fc 1000 Hz\n"
                      "Filter 3: ON AP Fc 500 Hz Q 1\nFilter 4: ON BP Fc 200 Hz Q 2\n")
        << QString() << QStringList{"Unsupported", "Unsupported", "Unsupported", "Unsupported"} << QString()
        << QStringLiteral("Line 2 NO 1000 Hz: this processor cannot reproduce this type, dropped");
    // "hello world" is no filter line and gives no outcome; "Filter: banana" is Unsupported, while
    // "abc", a missing Q and the exponent form 1e3 are Unreadable, so no band is used.
    QTest::newRow("garbage") << QByteArray(
                                    "hello world\nFilter: banana\nFilter 2: ON PK Fc abc Hz Gain 1 dB Q 1\n"
                                    "Filter 3: ON PK Fc 100 Hz Gain 1 dB\nFilter 4: ON PK Fc 1e3 Hz Gain 1 dB Q 1\n")
                             << QString() << QStringList{"Unsupported", "Unreadable", "Unreadable", "Unreadable"}
                             << QString() << QStringLiteral("Line 3 PK: values missing or unreadable, skipped");

    // Old Mac exporters end lines with CR alone.
    QTest::newRow("CR-only line ends")
        << QByteArray("Filter Settings file\rFilter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\r"
                      "Filter 2: ON PK Fc 1000 Hz Gain 2 dB Q 1\rFilter 3: ON PK Fc 5000 Hz Gain -1 dB Q 4\r")
        << QStringLiteral("100 90 12|1000 140 6|5000 110 21") << QStringList{"Band", "Band", "Band"} << QString()
        << QStringLiteral("Line 4 PK 5000 Hz -1 dB Q 4: band 3; Q 2.12 → 2.1 (rounded)");
    QTest::newRow("CR, LF and CRLF in one file")
        << QByteArray("# a\r\nFilter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\rFilter 2: ON PK Fc 1000 Hz Gain 2 dB Q 1\n\r"
                      "Filter 3: OFF PK Fc 5000 Hz Gain -1 dB Q 4\r\n")
        << QStringLiteral("100 90 12|1000 140 6") << QStringList{"Band", "Band", "Off"} << QString()
        << QStringLiteral("Line 5 OFF PK 5000 Hz -1 dB Q 4: switched off in the file, skipped");
    // A thousands comma only in a frequency with three digits after it; elsewhere a decimal comma.
    QTest::newRow("decimal comma in gain and Q")
        << QByteArray("Filter 1: ON PK Fc 1,000 Hz Gain -3,5 dB Q 1,414\n"
                      "Filter 2: ON PK Fc 62,5 Hz Gain 2,0 dB Q 0,7\n"
                      "Filter 3: ON PK Fc 12,500 Hz Gain 1 dB Q 2,5\n")
        << QStringLiteral("63 140 4|1000 85 9|12500 130 13") << QStringList{"Band", "Band", "Band"} << QString()
        << QStringLiteral("Line 1 PK 1000 Hz -3.5 dB Q 1.414: band 2; decimal comma read as a point: Gain -3,5 and "
                          "Q 1,414; Q 0.86 → 0.9 (rounded)");
    QTest::newRow("UTF-16 LE with byte-order mark")
        << utf16(QStringLiteral("# Messung für CH1\r\nFilter 1: ON PK Fc 200 Hz Gain -4 dB Q 1.5\r\n"), false)
        << QStringLiteral("200 80 9") << QStringList{"Band"} << QString()
        << QStringLiteral("Line 2 PK 200 Hz -4 dB Q 1.5: band 1; Q 0.94 → 0.9 (rounded)");
    QTest::newRow("UTF-16 BE with byte-order mark")
        << utf16(QStringLiteral("Filter 1: ON PK Fc 3000 Hz Gain 5 dB Q 2\n# µ\n"), true)
        << QStringLiteral("3000 170 13") << QStringList{"Band"} << QString()
        << QStringLiteral("Line 1 PK 3000 Hz 5 dB Q 2: band 1; Q 1.33 → 1.3 (rounded)");
    QTest::newRow("a keyword twice on one line")
        << QByteArray("Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2 Fc 8000 Hz\n"
                      "Filter 2: ON PK Fc 1000 Hz Gain 2 dB Q 1\n"
                      "Filter 3: ON PK Fc 300 Hz Gain 1 dB gain 2 dB Q 1\n")
        << QStringLiteral("1000 140 6") << QStringList{"Unreadable", "Band", "Unreadable"} << QString()
        << QStringLiteral("Line 1 PK 100 Hz -3 dB Q 2: Fc given twice on the line, skipped");
    // Fc and Q must be above 0; just above it they are clamped into the processor's range.
    QTest::newRow("Fc 0 and Q 0")
        << QByteArray("Filter 1: ON PK Fc 0 Hz Gain 3 dB Q 1\nFilter 2: ON PK Fc 100 Hz Gain 3 dB Q 0\n"
                      "Filter 3: ON PK Fc 0.001 Hz Gain 3 dB Q 1\nFilter 4: ON PK Fc 1000 Hz Gain 2 dB Q 0.01\n")
        << QStringLiteral("20 150 6|1000 140 4") << QStringList{"Unreadable", "Unreadable", "Band", "Band"} << QString()
        << QStringLiteral("Line 2 PK 100 Hz 3 dB Q 0: values missing or unreadable, skipped");
    QTest::newRow("gain rounded, not truncated")
        << QByteArray("Filter 1: ON PK Fc 500 Hz Gain -3.57 dB Q 2\n") << QStringLiteral("500 84 12")
        << QStringList{"Band"} << QString()
        << QStringLiteral("Line 1 PK 500 Hz -3.57 dB Q 2: band 1; gain -3.57 → -3.6 dB (rounded); Q 1.23 → 1.2 "
                          "(rounded)");
}

// Each fixture maps to the expected bands (the rest flat at the ISO frequencies) and
// says what became of every filter line.
void TestFilterImport::fixtures()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, bands);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, channelTaken);
    QFETCH(QString, reportLine);

    const FilterText parsed = parseFilterText(text);
    // The band count is one more than the number of '|' separators in the expected string, or 0
    // when it is empty.
    const int used = bands.isEmpty() ? 0 : static_cast<int>(bands.count(QLatin1Char('|'))) + 1;
    QCOMPARE(parsed.error, used > 0 ? FilterTextError::None : FilterTextError::NoUsableFilter);
    QCOMPARE(parsed.channelTaken, channelTaken);

    ParameterImage before = defaults();
    // Gain code 150 on every band beforehand shows that bands the file leaves unused go back to
    // the default frequency, code 120 and Q code 30, rather than keeping their old values.
    for (int k = 0; k < kBands; ++k)
        before.setEqGain(2, k, 150);  // the file replaces every band
    // Maps into channel index 2 with default-constructed options.
    const FilterImport result = mapFilters(parsed, before, 2, {});

    QCOMPARE(usedBands(result.image, 2, used), bands);
    for (int k = used; k < kBands; ++k) {
        QCOMPARE(result.image.eqFreq(2, k), kDefaultBandFrequency[static_cast<size_t>(k)]);
        QCOMPARE(result.image.eqGain(2, k), uint16_t(120));
        QCOMPARE(result.image.eqQ(2, k), uint8_t(30));
    }
    QStringList got;
    for (const FilterReport &r : result.report.filters)
        got << outcomeName(r.outcome);
    QCOMPARE(got, outcomes);
    QCOMPARE(result.report.bandsUsed, used);
    QVERIFY2(reportLines(result.report).contains(reportLine), qPrintable(reportLines(result.report).join('\n')));

    // Only the channel's bands changed.
    ParameterImage others = result.image;
    for (int k = 0; k < kBands; ++k) {
        others.setEqFreq(2, k, before.eqFreq(2, k));
        others.setEqGain(2, k, before.eqGain(2, k));
        others.setEqQ(2, k, before.eqQ(2, k));
    }
    QVERIFY(others == before);

    // What the analysis window draws of the channel differs from the file's own cookbook
    // response by the reported deviation, at most and at its worst point.
    const std::vector<double> grid = deviationGrid();
    // The reported figure must equal, within 1e-6, the largest gap between the analysis response
    // of the image and the file's own response on the same grid, both floored at -40 dB.
    const std::vector<double> drawn = analysis::magnitudeDb(analysis::outputResponse(result.image, 2, grid));
    double worst = 0;
    for (size_t i = 0; i < grid.size(); ++i)
        worst = std::max(worst, std::abs(floored(drawn[i]) - floored(fileDb(parsed.filters, grid[i]))));
    QVERIFY2(std::abs(worst - result.report.maxDeviationDb) < 1e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(worst).arg(result.report.maxDeviationDb)));
}

void TestFilterImport::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FilterTextError>("error");
    QTest::addColumn<QString>("message");

    // One byte over kFilterFileLimit is refused, while the last row shows that exactly the limit
    // is still read.
    QTest::newRow("over 1 MiB") << QByteArray(int(kFilterFileLimit) + 1, ' ') << FilterTextError::TooLarge
                                << QStringLiteral("The file is over 1 MiB: not a filter file, nothing imported");
    // The explicit length 42 keeps the NUL and 0x01 after the 40 characters of text; without it
    // the array would end at the NUL.
    QTest::newRow("NUL byte") << QByteArray("Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n\0\x01", 42)
                              << FilterTextError::Binary
                              << QStringLiteral("The file is not a text file, nothing imported");
    QTest::newRow("only OFF filters")
        << QByteArray("Filter 1: OFF PK Fc 100 Hz Gain 1 dB Q 1\nFilter 2: ON None\n")
        << FilterTextError::NoUsableFilter
        << QStringLiteral("The file holds no filter this processor can use (PK, LP or HP switched on); nothing imported");
    QTest::newRow("UTF-32 with byte-order mark")
        << QByteArray("\xFF\xFE\0\0F\0\0\0i\0\0\0l\0\0\0t\0\0\0", 20) << FilterTextError::Utf32
        << QStringLiteral("The file is UTF-32 text: save it as UTF-8 or UTF-16 and import it again; nothing imported");
    QTest::newRow("UTF-32 without byte-order mark")
        << QByteArray("\0\0\0F\0\0\0i\0\0\0l\0\0\0t\0\0\0e\0\0\0r", 24) << FilterTextError::Utf32
        << QStringLiteral("The file is UTF-32 text: save it as UTF-8 or UTF-16 and import it again; nothing imported");
    QTest::newRow("UTF-16 without byte-order mark")
        << utf16(QStringLiteral("Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\r\n"), false).mid(2)
        << FilterTextError::Utf16NoMark
        << QStringLiteral("The file is UTF-16 text without a byte-order mark: save it as UTF-8, or as UTF-16 with the "
                          "mark, and import it again; nothing imported");
    QTest::newRow("control character inside UTF-16")
        << utf16(QStringLiteral("Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n") + QChar(0x01), true)
        << FilterTextError::Binary << QStringLiteral("The file is not a text file, nothing imported");
    QTest::newRow("exactly 1 MiB of text is read")
        << QByteArray("Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n").leftJustified(int(kFilterFileLimit), ' ')
        << FilterTextError::None << QString();
}

void TestFilterImport::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FilterTextError, error);
    QFETCH(QString, message);
    QCOMPARE(parseFilterText(bytes).error, error);
    QCOMPARE(filterTextErrorMessage(error), message);
}

void TestFilterImport::fileChannels_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("pick");  // "-": the default for the role
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("frequencies");  // of the bands, in band order
    QTest::addColumn<double>("preamp");
    QTest::addColumn<QString>("reportLine");

    // Lines before any Channel line apply to all channels, later ones only to the named channels
    // until the next Channel line, and "Channel: all" returns to all. Preamps add up within what
    // is taken: L gets -1 + -2 = -3 dB, while R and the common part get -1 dB.
    const QByteArray sections = "Preamp: -1 dB\n"
                                "Filter 1: ON PK Fc 50 Hz Gain -2 dB Q 1\n"
                                "Channel: L\nPreamp: -2 dB\n"
                                "Filter 2: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
                                "Channel: R\n"
                                "Filter 3: ON PK Fc 200 Hz Gain 2 dB Q 1\n"
                                "Channel: C SUB\n"
                                "Filter 4: ON PK Fc 300 Hz Gain 3 dB Q 1\n"
                                "Channel: all\n"
                                "Filter 5: ON PK Fc 8000 Hz Gain -1 dB Q 1\n";
    const QString withL = QStringLiteral("The file sets filters per channel: taken are those for all channels and for "
                                         "channel L; 2 for other channels are left out");
    const QString withR = QStringLiteral("The file sets filters per channel: taken are those for all channels and for "
                                         "channel R; 2 for other channels are left out");
    const QString common = QStringLiteral("The file sets filters per channel: taken are only those for all channels; "
                                          "3 for single channels are left out");
    QTest::newRow("FL-FULL takes L") << sections << 3 << "-"
                                     << "L"
                                     << "50 100 8000" << -3.0 << withL;
    QTest::newRow("FL-Tweeter takes L") << sections << 0 << "-"
                                        << "L"
                                        << "50 100 8000" << -3.0 << withL;
    QTest::newRow("FR-Woofer takes R") << sections << 6 << "-"
                                       << "R"
                                       << "50 200 8000" << -1.0 << withR;
    QTest::newRow("RL-Midrange takes L") << sections << 9 << "-"
                                         << "L"
                                         << "50 100 8000" << -3.0 << withL;
    QTest::newRow("RR-FULL takes R") << sections << 15 << "-"
                                     << "R"
                                     << "50 200 8000" << -1.0 << withR;
    QTest::newRow("L-Subwoofer takes L") << sections << 17 << "-"
                                         << "L"
                                         << "50 100 8000" << -3.0 << withL;
    QTest::newRow("R-Subwoofer takes R") << sections << 18 << "-"
                                         << "R"
                                         << "50 200 8000" << -1.0 << withR;
    QTest::newRow("centre takes the common part") << sections << 16 << "-"
                                                  << ""
                                                  << "50 8000" << -1.0 << common;
    QTest::newRow("single subwoofer takes the common part") << sections << 19 << "-"
                                                            << ""
                                                            << "50 8000" << -1.0 << common;
    QTest::newRow("an output off takes the common part") << sections << 20 << "-"
                                                         << ""
                                                         << "50 8000" << -1.0 << common;
    // A pick matches regardless of letter case, and the file's own spelling is reported.
    QTest::newRow("picked in another letter case") << sections << 3 << "c"
                                                   << "C"
                                                   << "50 300 8000" << -1.0
                                                   << QStringLiteral("The file sets filters per channel: taken are "
                                                                     "those for all channels and for channel C; 2 for "
                                                                     "other channels are left out");
    QTest::newRow("the second name of a line")
        << sections << 16 << "SUB"
        << "SUB"
        << "50 300 8000" << -1.0 << QStringLiteral("Channels in the file: L, R, C, SUB");
    QTest::newRow("all picks the common part") << sections << 4 << "all"
                                               << ""
                                               << "50 8000" << -1.0 << common;

    const QByteArray numbered = "Channel: 2\nFilter 1: ON PK Fc 200 Hz Gain 2 dB Q 1\n"
                                "Channel: 1\nFilter 2: ON PK Fc 100 Hz Gain 1 dB Q 1\n";
    // With numbered channels 1 counts as the left one, so role 1 takes channel 1 although 2 comes
    // first.
    QTest::newRow("channel 1 is the left one") << numbered << 1 << "-"
                                               << "1"
                                               << "100" << 0.0 << QStringLiteral("Channels in the file: 2, 1");
    QTest::newRow("no common filter: the first channel")
        << numbered << 19 << "-"
        << "2"
        << "200" << 0.0 << QStringLiteral("Channels in the file: 2, 1");
    const QByteArray rightOnly = "Preamp: -4 dB\nChannel: R\nFilter 1: ON PK Fc 200 Hz Gain 2 dB Q 1\n";
    QTest::newRow("a side the file lacks: the first channel")
        << rightOnly << 3 << "-"
        << "R"
        << "200" << -4.0 << QStringLiteral("Channels in the file: R");
    const QByteArray noSections = "Filter 1: ON PK Fc 200 Hz Gain 2 dB Q 1\n";
    // Without Channel lines the whole file is taken and nothing is named; Q 1 at 2 dB gives
    // 10^(2/40)/2 ≈ 0.56, held as 0.6.
    QTest::newRow("no channels in the file") << noSections << 7 << "-"
                                             << ""
                                             << "200" << 0.0
                                             << QStringLiteral("Line 1 PK 200 Hz 2 dB Q 1: band 1; Q 0.56 → 0.6 "
                                                               "(rounded)");
}

// Of a file with channel sections an output takes its side's section, or the one picked,
// with the lines for all channels; the report says which.
void TestFilterImport::fileChannels()
{
    QFETCH(QByteArray, text);
    QFETCH(int, role);
    QFETCH(QString, pick);
    QFETCH(QString, taken);
    QFETCH(QString, frequencies);
    QFETCH(double, preamp);
    QFETCH(QString, reportLine);

    const FilterText parsed = parseFilterText(text);
    // "-" stands for the role's default, anything else for a channel picked by hand.
    const QString channel = pick == QLatin1String("-") ? defaultFileChannel(parsed, uint8_t(role)) : pick;
    const FilterText chosen = takeFileChannel(parsed, channel);
    QCOMPARE(chosen.error, FilterTextError::None);
    QCOMPARE(chosen.channelTaken, taken);
    QCOMPARE(chosen.preampDb.value_or(0), preamp);
    // Maps into channel index 5; only the used bands' frequencies are compared, in band order.
    const FilterImport result = mapFilters(chosen, defaults(), 5, {});
    QStringList got;
    for (int k = 0; k < result.report.bandsUsed; ++k)
        got << QString::number(result.image.eqFreq(5, k));
    QCOMPARE(got.join(QLatin1Char(' ')), frequencies);
    QVERIFY2(reportLines(result.report).contains(reportLine), qPrintable(reportLines(result.report).join('\n')));
}

// Of 40 peaking filters the 31 with the largest |gain| become bands, in frequency order.
void TestFilterImport::mostGainWins()
{
    QVector<Peak> peaks;
    for (int i = 0; i < 40; ++i)
        peaks.push_back({double(4000 - i * 100), (i + 1) * 0.2 * (i % 2 ? -1 : 1), 2.0});
    const FilterImport result = mapFilters(parseFilterText(peakFile(peaks)), defaults(), 0, {});
    for (int i = 0; i < 40; ++i)
        QCOMPARE(result.report.filters[size_t(i)].outcome, i < 9 ? FilterOutcome::NotKept : FilterOutcome::Band);
    for (int k = 0; k < kBands; ++k) {
        const int i = 39 - k;  // the kept filters, lowest frequency first
        QCOMPARE(result.image.eqFreq(0, k), uint16_t(4000 - i * 100));
        // Compares the signed gain code with rounded tenths of a dB, e.g. -8.0 dB gives -80.
        QCOMPARE(int(result.image.eqGain(0, k)) - 120, int(std::lround(peaks[i].gain * 10)));
        // Each kept filter's report names the band it went into.
        QCOMPARE(result.report.filters[size_t(i)].band, k);
    }
}

void TestFilterImport::crossovers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ticked");
    // Fields are frequency, type, slope and off as stored. These rows have slope n as (n+1)·6 dB
    // per octave, type 0 as Butterworth and type 1 as Linkwitz-Riley.
    QTest::addColumn<QString>("highPass");  // "freq type slope off"
    QTest::addColumn<QString>("lowPass");
    QTest::addColumn<QStringList>("outcomes");

    // An HP line without Q is taken as one second-order Butterworth section, and the two LPQ
    // sections of Q 0.5412 and 1.3066 together make the fourth-order Butterworth.
    const QByteArray twoWay = "Filter 1: ON HP Fc 80 Hz\n"
                              "Filter 2: ON LPQ Fc 3000 Hz Q 0.5412\n"
                              "Filter 3: ON LPQ Fc 3000 Hz Q 1.3066\n"
                              "Filter 4: ON PK Fc 500 Hz Gain -3 dB Q 2\n";
    QTest::newRow("ticked: Butterworth -12 and -24") << twoWay << true << "80 0 1 0" << "3000 0 3 0"
                                                     << QStringList{"HighPass", "LowPass", "LowPass", "Band"};
    QTest::newRow("not ticked: reported only")
        << twoWay << false << "20 0 3 1" << "20000 0 3 1"
        << QStringList{"CrossoverNotTicked", "CrossoverNotTicked", "CrossoverNotTicked", "Band"};
    QTest::newRow("Linkwitz -24 and a first-order high-pass")
        << QByteArray("Filter 1: ON HP1 Fc 100.4 Hz\nFilter 2: ON LP Fc 5000 Hz\nFilter 3: ON LP Fc 5000 Hz Q 0.7071\n")
        << true << "100 0 0 0" << "5000 1 3 0" << QStringList{"HighPass", "LowPass", "LowPass"};
    QTest::newRow("Butterworth 18 dB: first order and Q 1")
        << QByteArray("Filter 1: ON HP1 Fc 45 Hz\nFilter 2: ON HPQ Fc 45 Hz Q 1.0\n") << true << "45 0 2 0"
        << "20000 0 3 1" << QStringList{"HighPass", "HighPass"};
    QTest::newRow("sections that make no crossover")
        << QByteArray("Filter 1: ON HPQ Fc 100 Hz Q 2.5\nFilter 2: ON LP Fc 5000 Hz\nFilter 3: ON LP Fc 6000 Hz\n")
        << true << "20 0 3 1" << "20000 0 3 1"
        << QStringList{"CrossoverUnmatched", "CrossoverUnmatched", "CrossoverUnmatched"};
}

void TestFilterImport::crossovers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ticked);
    QFETCH(QString, highPass);
    QFETCH(QString, lowPass);
    QFETCH(QStringList, outcomes);

    ImportOptions options;
    options.crossovers = ticked;
    const FilterImport result = mapFilters(parseFilterText(text), defaults(), 4, options);
    const ParameterImage &im = result.image;
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(im.hpfFreq(4)).arg(im.hpfType(4)).arg(im.hpfSlope(4)).arg(im.hpfOff(4)),
             highPass);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(im.lpfFreq(4)).arg(im.lpfType(4)).arg(im.lpfSlope(4)).arg(im.lpfOff(4)),
             lowPass);
    QStringList got;
    for (const FilterReport &r : result.report.filters)
        got << outcomeName(r.outcome);
    QCOMPARE(got, outcomes);
}

void TestFilterImport::preamp_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("asVolume");
    QTest::addColumn<uint16_t>("before");
    QTest::addColumn<uint16_t>("volume");
    QTest::addColumn<QString>("line");

    const QByteArray filter = "Filter 1: ON PK Fc 100 Hz Gain -1 dB Q 1\n";
    // Volume codes here are tenths of a dB above -60 dB: 600 is 0 dB and 500 is -10 dB, so a -6.1
    // dB cut from 600 gives 539.
    QTest::newRow("cut applied") << QByteArray("Preamp: -6.1 dB\n") + filter << true << uint16_t(600) << uint16_t(539)
                                 << "Line 1 Preamp -6.1 dB: applied as a cut of the channel volume (0.0dB → -6.1dB)";
    QTest::newRow("cut not ticked") << QByteArray("Preamp: -6.1 dB\n") + filter << false << uint16_t(600)
                                    << uint16_t(600)
                                    << "Line 1 Preamp -6.1 dB: not applied (tick it to cut the channel volume)";
    // A positive Preamp is reported but leaves the volume as it was, even when ticked.
    QTest::newRow("boost never") << filter + "Preamp: 3 dB\n"
                                 << true << uint16_t(600) << uint16_t(600)
                                 << "Line 2 Preamp 3.0 dB: a boost is never applied";
    QTest::newRow("down to -60 dB at most")
        << QByteArray("Preamp: -80 dB\n") + filter << true << uint16_t(600) << uint16_t(0)
        << "Line 1 Preamp -80.0 dB: applied as a cut of the channel volume "
           "(0.0dB → -60.0dB)";
    // Two lines add to -5 dB and are reported on the first: 600 - 50 = 550.
    QTest::newRow("two Preamp lines add up") << QByteArray("Preamp: -3 dB\n") + filter + "Preamp: -2 dB\n"
                                             << true << uint16_t(600) << uint16_t(550)
                                             << "Line 1 Preamp -5.0 dB: applied as a cut of the channel volume "
                                                "(0.0dB → -5.0dB)";
    // From -10 dB a cut of 55 dB would go below the floor: the volume stops there.
    QTest::newRow("cut below the floor stops at code 0")
        << QByteArray("Preamp: -55 dB\n") + filter << true << uint16_t(500) << uint16_t(0)
        << "Line 1 Preamp -55.0 dB: applied as a cut of the channel volume (-10.0dB → -60.0dB)";
    QTest::newRow("cut exactly to the floor")
        << QByteArray("Preamp: -50 dB\n") + filter << true << uint16_t(500) << uint16_t(0)
        << "Line 1 Preamp -50.0 dB: applied as a cut of the channel volume "
           "(-10.0dB → -60.0dB)";
    QTest::newRow("cut just above the floor")
        << QByteArray("Preamp: -49.9 dB\n") + filter << true << uint16_t(500) << uint16_t(1)
        << "Line 1 Preamp -49.9 dB: applied as a cut of the channel volume "
           "(-10.0dB → -59.9dB)";
    // -3,5 is read as -3.5: 600 - 35 = 565.
    QTest::newRow("decimal comma") << QByteArray("Preamp: -3,5 dB\n") + filter << true << uint16_t(600) << uint16_t(565)
                                   << "Line 1 Preamp -3.5 dB: applied as a cut of the channel volume (0.0dB → -3.5dB); "
                                      "decimal comma read as a point: -3,5";
}

void TestFilterImport::preamp()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, asVolume);
    QFETCH(uint16_t, before);
    QFETCH(uint16_t, volume);
    QFETCH(QString, line);
    ImportOptions options;
    options.preampAsVolume = asVolume;
    ParameterImage image = defaults();
    image.setChVol(1, before);
    const FilterImport result = mapFilters(parseFilterText(text), image, 1, options);
    QCOMPARE(result.image.chVol(1), volume);
    // Channel 0 is not the target and keeps its default 600.
    QCOMPARE(result.image.chVol(0), uint16_t(600));
    QVERIFY2(reportLines(result.report).contains(line), qPrintable(reportLines(result.report).join('\n')));
}

// Each line of the file appears in the report with what became of it and how its values changed.
void TestFilterImport::reportNamesEveryLine()
{
    const QByteArray text = "Filter 1: ON PK Fc 63.4 Hz Gain -13 dB Q 4\n"
                            "Filter 2: ON LS Fc 100 Hz Gain 3 dB\n"
                            "Filter 3: OFF PK Fc 200 Hz Gain 3 dB Q 1\n";
    const FilterImport result = mapFilters(parseFilterText(text), defaults(), 0, {});
    const QStringList lines = reportLines(result.report);
    // Gain -13 is clamped to -12, and Q is converted from the clamped gain: 4·10^(12/40)/2 ≈ 3.99,
    // rounded to 4.0.
    QVERIFY2(lines.contains("Line 1 PK 63.4 Hz -13 dB Q 4: band 1; Fc 63.4 → 63 Hz (rounded); "
                            "gain -13 → -12.0 dB (out of range); Q 3.99 → 4.0 (rounded)"),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("Line 2 LS 100 Hz 3 dB: this processor cannot reproduce this type, dropped"));
    QVERIFY(lines.contains("Line 3 OFF PK 200 Hz 3 dB Q 1: switched off in the file, skipped"));
    // The first line is a summary naming the channel as CH1, one above its index 0.
    QCOMPARE(lines.first(), QStringLiteral("CH1: 1 filters become bands, 1 not used"));

    // Language 0 gives the same report in Chinese; init restores 1 for the next test.
    Language = 0;
    const QStringList chinese = reportLines(result.report);
    QVERIFY(chinese.contains(QStringLiteral("第2行 LS 100 Hz 3 dB：本机无法实现此类型，未采用")));
}

void TestFilterImport::deviation_data()
{
    QTest::addColumn<QVector<Section>>("sections");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<HeldCrossover>("crossover");  // what the processor then holds

    QTest::newRow("peaks only") << QVector<Section>{} << false << HeldCrossover{};
    // Two low-pass sections near Q 0.7071 at 2987.6 Hz are held as Linkwitz-Riley 24 at 2988 Hz,
    // so the file differs slightly from what is held.
    const QVector<Section> linkwitz = {{false, 2987.6, 0.7050}, {false, 2987.6, 0.7090}};
    QTest::newRow("Linkwitz low-pass, crossovers ticked") << linkwitz << true << HeldCrossover{false, 2988, "LR24"};
    QTest::newRow("the same low-pass, not ticked") << linkwitz << false << HeldCrossover{};
    QTest::newRow("Butterworth 18 dB high-pass, crossovers ticked")
        << QVector<Section>{{true, 45.3, 0}, {true, 45.3, 1.0}} << true << HeldCrossover{true, 45, "BW18"};
}

// The deviation figure is the one an independent computation gives: the file's cookbook
// filters against the bands and crossovers the processor holds, from the file's values.
void TestFilterImport::deviation()
{
    QFETCH(QVector<Section>, sections);
    QFETCH(bool, ticked);
    QFETCH(HeldCrossover, crossover);

    // Fc, gain and Q off the processor's grid, so the held bands differ from the file by a
    // measurable amount.
    const QVector<Peak> peaks = {{63.4, -3.5, 4.0}, {250, 5.25, 1.1}, {2200, -7.0, 0.6}, {9000, 2.0, 8.0}};
    const FilterText text = parseFilterText(filterFile(peaks, sections));
    ImportOptions options;
    options.crossovers = ticked;
    const FilterImport result = mapFilters(text, defaults(), 3, options);

    const QVector<HeldBand> bands = heldBands(peaks);
    QCOMPARE(bands.size(), 4);
    for (int k = 0; k < bands.size(); ++k)
        QCOMPARE(usedBands(result.image, 3, kBands).section(QLatin1Char('|'), k, k),
                 QStringLiteral("%1 %2 %3").arg(bands[k].freq).arg(bands[k].gain).arg(bands[k].q));
    if (crossover.freq != 0)
        QCOMPARE(crossover.highPass ? result.image.hpfFreq(3) : result.image.lpfFreq(3), uint16_t(crossover.freq));

    // An empty HeldCrossover adds 0 dB, so the peaks-only and unticked rows compare the file with
    // bands alone.
    const double expected = expectedDeviation(text.filters, bands, {crossover});
    // Keeps the check from passing with both sides agreeing at zero.
    QVERIFY(expected > 0.05);
    QVERIFY2(std::abs(result.report.maxDeviationDb - expected) < 1e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(result.report.maxDeviationDb).arg(expected)));
}

// Filters the processor can hold exactly, bands and crossovers, differ from it by no more
// than 0.01 dB; moving one off the grid makes the figure grow.
void TestFilterImport::exactFileDeviatesOnlyByRounding()
{
    // Q chosen so that the processor's Q (2q / 10^(|G|/40) in cookbook terms) is on its 0.1 grid.
    auto exactQ = [](double processorQ, double gain) { return 2 * processorQ / std::pow(10.0, std::abs(gain) / 40); };
    // e.g. exactQ(2.4, -3.5) ≈ 3.92, which the processor converts back to exactly 2.4.
    const QVector<Peak> exact = {{63, -3.5, exactQ(2.4, -3.5)}, {1000, 6.0, exactQ(3.0, 6.0)},
                                 {5000, -8.1, exactQ(1.5, -8.1)}};
    // High-pass sections of Q 0.541196 and 1.306563 form a fourth-order Butterworth at 80 Hz, and
    // q 0 gives a first-order low-pass at 3000 Hz, all on whole-Hz corners.
    const QVector<Section> crossovers = {{true, 80, 0.541196}, {true, 80, 1.306563}, {false, 3000, 0}};
    ImportOptions ticked;
    ticked.crossovers = true;
    for (const QVector<Section> &sections : {QVector<Section>{}, crossovers}) {
        const FilterText text = parseFilterText(filterFile(exact, sections));
        const FilterImport held = mapFilters(text, defaults(), 0, ticked);
        // No filter needed rounding or clamping.
        for (const FilterReport &r : held.report.filters)
            QVERIFY(r.adjustments.empty());
        QCOMPARE(held.report.highPass.has_value(), !sections.isEmpty());
        QCOMPARE(held.report.lowPass.has_value(), !sections.isEmpty());
        QVERIFY2(held.report.maxDeviationDb <= 0.01, qPrintable(QString::number(held.report.maxDeviationDb)));
    }

    QVector<Peak> rounded = exact;
    rounded[1].gain = 6.04;                 // held as 6.0
    rounded[2].q = exactQ(0.44, -8.1);     // held as 0.4
    // The same peaks with and without the two off-grid values; the off-grid version must deviate
    // by over 0.05 dB more.
    const FilterImport held = mapFilters(parseFilterText(peakFile(exact)), defaults(), 0, {});
    const FilterImport off = mapFilters(parseFilterText(peakFile(rounded)), defaults(), 0, {});
    QVERIFY2(off.report.maxDeviationDb > held.report.maxDeviationDb + 0.05,
             qPrintable(QStringLiteral("%1 vs %2").arg(off.report.maxDeviationDb).arg(held.report.maxDeviationDb)));
}

// Export and import give back the channel's settings byte for byte.
void TestFilterImport::roundTrip()
{
    // A fixed seed, so every run of the test draws the same 300 images.
    QRandomGenerator rng(1804);
    // What Equalizer APO states exactly: Butterworth of any order, Linkwitz of even order.
    const QVector<QPair<int, int>> expressible = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                                                  {0, 7}, {1, 1}, {1, 3}, {1, 5}, {1, 7}};
    for (int run = 0; run < 300; ++run) {
        ParameterImage original = defaults();
        const int ch = rng.bounded(kChannels);
        for (int c = 0; c < kChannels; ++c) {
            for (int k = 0; k < kBands; ++k) {
                // Codes span their full ranges, 20..20000 Hz, gain 0..240 and Q 4..100, since
                // bounded's upper bound is exclusive.
                original.setEqFreq(c, k, uint16_t(rng.bounded(20, 20001)));
                original.setEqGain(c, k, uint16_t(rng.bounded(0, 241)));
                original.setEqQ(c, k, uint8_t(rng.bounded(4, 101)));
            }
            const auto hp = expressible[rng.bounded(int(expressible.size()))];
            const auto lp = expressible[rng.bounded(int(expressible.size()))];
            original.setHpfType(c, uint8_t(hp.first));
            original.setHpfSlope(c, uint8_t(hp.second));
            original.setHpfOff(c, uint8_t(rng.bounded(2)));
            original.setHpfFreq(c, uint16_t(rng.bounded(20, 20001)));
            original.setLpfType(c, uint8_t(lp.first));
            original.setLpfSlope(c, uint8_t(lp.second));
            original.setLpfOff(c, uint8_t(rng.bounded(2)));
            original.setLpfFreq(c, uint16_t(rng.bounded(20, 20001)));
        }
        // Every drawn crossover is in the expressible list, so the export must write everything.
        const FilterExport exported = exportFilters(original, ch, {});
        QVERIFY(exported.notWritten.isEmpty());

        // Import over other settings of the channel: bands, and the crossovers that are on.
        ParameterImage target = original;
        for (int k = 0; k < kBands; ++k) {
            target.setEqFreq(ch, k, kDefaultBandFrequency[size_t(k)]);
            target.setEqGain(ch, k, uint16_t(rng.bounded(0, 241)));
            target.setEqQ(ch, k, 30);
        }
        if (!original.hpfOff(ch)) {
            target.setHpfFreq(ch, 20);
            target.setHpfType(ch, 2);
            target.setHpfSlope(ch, 6);
            target.setHpfOff(ch, 1);
        }
        if (!original.lpfOff(ch)) {
            target.setLpfFreq(ch, 20000);
            target.setLpfType(ch, 2);
            target.setLpfSlope(ch, 0);
        }
        ImportOptions options;
        options.crossovers = true;
        const FilterText text = parseFilterText(exported.text.toUtf8());
        QCOMPARE(text.error, FilterTextError::None);
        const FilterImport back = mapFilters(text, target, ch, options);
        // The whole image is compared, so any other channel or field the import changes fails too;
        // the failure message shows the exported text.
        if (back.image != original)
            QFAIL(qPrintable(QStringLiteral("run %1, CH%2:\n%3").arg(run).arg(ch + 1).arg(exported.text)));
    }
}

// A Bessel crossover has no exact Equalizer APO form: it is named as not written, and an
// import of the file leaves the channel's crossover alone.
void TestFilterImport::inexpressibleCrossoverIsNotWritten()
{
    ParameterImage image = defaults();
    // HPF on as type 2 at 90 Hz with its default slope, reported as Bessel -24dB/Oct; LPF type 1
    // with slope 2 is an 18 dB Linkwitz-Riley, absent from the expressible list.
    image.setHpfOff(0, 0);
    image.setHpfType(0, 2);
    image.setHpfFreq(0, 90);
    image.setLpfOff(0, 0);
    image.setLpfType(0, 1);
    image.setLpfSlope(0, 2);
    const FilterExport exported = exportFilters(image, 0, {});
    QCOMPARE(exported.notWritten,
             (QStringList{"High-pass Bessel -24dB/Oct 90 Hz", "Low-pass Link -18dB/Oct 20000 Hz"}));
    // No HP line is written for the unexpressible high-pass.
    QVERIFY(!exported.text.contains(QStringLiteral("HP")));

    ParameterImage other = defaults();
    ImportOptions options;
    options.crossovers = true;
    // Importing the written bands over defaults leaves both crossovers off, as in the defaults.
    const FilterImport back = mapFilters(parseFilterText(exported.text.toUtf8()), other, 0, options);
    QCOMPARE(back.image.hpfOff(0), uint8_t(1));
    QCOMPARE(back.image.lpfOff(0), uint8_t(1));

    ExportOptions noFlat;
    noFlat.includeFlatBands = false;
    // Band index 4 at code 130 (+1 dB) is the only non-flat band, written as Filter 5. Its Q code
    // 30 (3.0) is written as 2·3.0/10^(1/40) ≈ 5.6644, the reverse of the import's conversion.
    image.setEqGain(0, 4, 130);
    const QString sparse = exportFilters(image, 0, noFlat).text;
    QCOMPARE(int(sparse.count(QStringLiteral(" PK "))), 1);
    QVERIFY(sparse.contains(QStringLiteral("Filter 5: ON PK Fc 50 Hz Gain 1.0 dB Q 5.6644")));
}

// A crossover is written as the textbook sections the processor plays: Butterworth 18 dB
// is a first-order section and one of Q 1, Linkwitz-Riley 24 dB two of Q 0.7071.
void TestFilterImport::exportWritesTextbookSections()
{
    ParameterImage image = defaults();
    image.setHpfOff(0, 0);
    // HPF Butterworth slope 2 (18 dB) at 90 Hz; LPF Linkwitz-Riley slope 3 (24 dB) at 2000 Hz.
    image.setHpfType(0, 0);
    image.setHpfSlope(0, 2);
    image.setHpfFreq(0, 90);
    image.setLpfOff(0, 0);
    image.setLpfType(0, 1);
    image.setLpfSlope(0, 3);
    image.setLpfFreq(0, 2000);
    ExportOptions noFlat;
    noFlat.includeFlatBands = false;
    // Crossover lines are numbered after the band numbers, starting at 32 even when flat bands are
    // left out.
    QCOMPARE(exportFilters(image, 0, noFlat).text, QStringLiteral("# Korvelonia CH1\n"
                                                                "Filter 32: ON HP1 Fc 90 Hz\n"
                                                                "Filter 33: ON HPQ Fc 90 Hz Q 1.0000\n"
                                                                "Filter 34: ON LPQ Fc 2000 Hz Q 0.7071\n"
                                                                "Filter 35: ON LPQ Fc 2000 Hz Q 0.7071\n"));
}

QTEST_GUILESS_MAIN(TestFilterImport)
#include "tst_filterimport.moc"
