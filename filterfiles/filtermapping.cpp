/*
 * Maps a parsed filter text onto one channel of a ParameterImage and reports what became of each
 * line; exportFilters writes a channel back as such text. mapFilters gives every filter an outcome
 * and keeps up to kBands peaking filters as bands, clamped and rounded to the processor's codes.
 * It matches the low-pass and high-pass groups against Butterworth and Linkwitz section sets to
 * set crossovers, and can turn a negative preamp into a channel volume cut. Last, it measures the
 * largest dB gap between the file's cascade and the image's output over a log grid. Import and
 * export share sectionsOf, so an exported crossover matches back to the same type and order.
 */
#include "filterfiles/filtermapping.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/band.h"
#include "dsp/crossover.h"
#include "dsp/output.h"
#include "model/filterfields.h"
#include "model/texts.h"
#include "model/values.h"

namespace korv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// 1/√2, the Q of a second-order Butterworth section. A second-order pass filter with no Q of its
// own is taken as this.
constexpr double kButterworthQ = 0.70710678118654752;
// Below this level both sides count as silent: a stop band deeper than this is not a deviation.
constexpr double kDeviationFloorDb = -40;
// Q codes are tenths, as heldQCode shows, so this is Q 3.0 for bands the file leaves empty.
constexpr uint8_t kDefaultQCode = 30;

// ---- The file's filters, as textbook RBJ cookbook biquads ----

struct Biquad {
    // Unnormalized coefficients of (b0 + b1·z⁻¹ + b2·z⁻²) / (a0 + a1·z⁻¹ + a2·z⁻²). a0 is kept
    // because squaredMagnitude divides by the whole denominator anyway.
    double b0, b1, b2, a0, a1, a2;
};

// A missing fc is taken as 1000 Hz. The clamp keeps w0 below π, where sin(w0) would reach zero in
// cookbookQ.
double fileFc(const FileFilter &f)
{
    // The cookbook designs only below half the sampling rate.
    return std::clamp(f.fc.value_or(1000), 1.0, kDeviationSampleRate / 2 * 0.999);
}

// The cookbook's Q of a filter: its own, from its bandwidth in octaves, or Butterworth.
double cookbookQ(const FileFilter &f)
{
    if (f.q)
        return *f.q;
    if (f.bwOct) {
        const double w0 = 2 * kPi * fileFc(f) / kDeviationSampleRate;
        // Q = 1 / (2·sinh(ln2/2 · BW · w0/sin w0)). For BW = 1 octave at a low frequency, w0/sin
        // w0 ≈ 1 and sinh(0.3466) ≈ 0.3536, which gives Q ≈ 1.414.
        return 1 / (2 * std::sinh(std::log(2.0) / 2 * *f.bwOct * w0 / std::sin(w0)));
    }
    return kButterworthQ;
}

std::optional<Biquad> cookbook(const FileFilter &f)
{
    const double w0 = 2 * kPi * fileFc(f) / kDeviationSampleRate;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    const double alpha = sw / (2 * cookbookQ(f));
    // The square root of the linear gain. For example, +6 dB gives a ≈ 1.413 and 0 dB gives 1,
    // which makes the peaking filter flat.
    const double a = std::pow(10.0, f.gain.value_or(0) / 40);
    switch (f.kind) {
    case FilterKind::Peaking:
        return Biquad{1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw, 1 - alpha / a};
    case FilterKind::LowPass:
        return Biquad{(1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
    case FilterKind::HighPass:
        return Biquad{(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha};
    case FilterKind::LowPass1:
    case FilterKind::HighPass1: {
        // First-order sections come from the bilinear transform with k = tan(w0/2). The low-pass
        // gives 2k/2k = 1 at DC (z = 1) and 0 at z = −1; the high-pass does the reverse.
        const double k = std::tan(w0 / 2);
        if (f.kind == FilterKind::LowPass1)
            return Biquad{k, k, 0, k + 1, k - 1, 0};
        return Biquad{1, -1, 0, k + 1, k - 1, 0};
    }
    case FilterKind::Notch:
        return Biquad{1, -2 * cw, 1, 1 + alpha, -2 * cw, 1 - alpha};
    case FilterKind::AllPass:
        return Biquad{1 - alpha, -2 * cw, 1 + alpha, 1 + alpha, -2 * cw, 1 - alpha};
    case FilterKind::BandPass:
        return Biquad{alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha};
    case FilterKind::LowShelf:
    case FilterKind::HighShelf: {
        // Without a Q the shelf's slope S (1 = 12 dB per octave) sets its width.
        double al = alpha;
        // slopeDb 12 gives S = 1, which zeroes the (1/S − 1) term and leaves alpha = sin(w0)/2·√2.
        // S is clamped to 0.01..1.
        if (!f.q && !f.bwOct) {
            const double s = std::clamp(f.slopeDb.value_or(12) / 12, 0.01, 1.0);
            al = sw / 2 * std::sqrt((a + 1 / a) * (1 / s - 1) + 2);
        }
        const double ra = 2 * std::sqrt(a) * al;
        if (f.kind == FilterKind::LowShelf)
            return Biquad{a * ((a + 1) - (a - 1) * cw + ra), 2 * a * ((a - 1) - (a + 1) * cw),
                          a * ((a + 1) - (a - 1) * cw - ra), (a + 1) + (a - 1) * cw + ra,
                          -2 * ((a - 1) + (a + 1) * cw),     (a + 1) + (a - 1) * cw - ra};
        return Biquad{a * ((a + 1) + (a - 1) * cw + ra), -2 * a * ((a - 1) + (a + 1) * cw),
                      a * ((a + 1) + (a - 1) * cw - ra), (a + 1) - (a - 1) * cw + ra,
                      2 * ((a - 1) - (a + 1) * cw),      (a + 1) - (a - 1) * cw - ra};
    }
    default:
        // Kinds with no design return nothing and are left out of the file's side of the
        // deviation.
        return std::nullopt;
    }
}

// The squared magnitude of a biquad at z1 = e^-jw.
double squaredMagnitude(const Biquad &q, std::complex<double> z1)
{
    // std::norm is |·|², so the ratio is |H|² without a square root.
    const std::complex<double> z2 = z1 * z1;
    return std::norm(q.b0 + q.b1 * z1 + q.b2 * z2) / std::norm(q.a0 + q.a1 * z1 + q.a2 * z2);
}

// The filters' response in dB: a product of squared magnitudes and one logarithm, taken
// early while the product stays well inside the range of a double.
double cascadeDb(const std::vector<Biquad> &filters, std::complex<double> z1)
{
    // For example, three filters at 1e-40 each: after the third the product is 1e-120, so −1200 dB
    // is moved into db and the product restarts at 1.
    double db = 0;
    double product = 1;
    for (const Biquad &q : filters) {
        product *= squaredMagnitude(q, z1);
        // Written as a negated range test so that a zero or NaN product is also folded in at once
        // instead of being multiplied further.
        if (!(product > 1e-100 && product < 1e100)) {
            db += 10 * std::log10(product);
            product = 1;
        }
    }
    return db + 10 * std::log10(product);
}

double floored(double db)
{
    // A log of zero (−inf) and NaN both map to the floor, so a notch's null and a deep stop band
    // compare equal.
    return std::isfinite(db) ? std::max(db, kDeviationFloorDb) : kDeviationFloorDb;
}

// ---- Values the processor holds ----

uint16_t heldFrequency(double hz, std::vector<Adjustment> &adjustments)
{
    // Frequencies are held in whole hertz within 20..20000. For example, 1234.6 becomes 1235 and
    // is marked rounded; 25000 becomes 20000 and is marked clamped. An exact integer in range adds
    // no adjustment.
    const double held = std::round(std::clamp(hz, 20.0, 20000.0));
    if (held != hz)
        adjustments.push_back({Adjustment::Value::Frequency, hz, held, hz < 20 || hz > 20000});
    return static_cast<uint16_t>(held);
}

uint16_t heldGainCode(double db, std::vector<Adjustment> &adjustments)
{
    // The code is tenths of a dB offset by 120, so −12 dB is 0, 0 dB is 120 and +12 dB is 240. For
    // example, −3.45 rounds away from zero to −3.5, giving code 85 and an adjustment.
    const double held = std::round(std::clamp(db, -12.0, 12.0) * 10) / 10;
    if (std::abs(held - db) > 1e-9)
        adjustments.push_back({Adjustment::Value::Gain, db, held, db < -12 || db > 12});
    return static_cast<uint16_t>(std::lround(held * 10) + 120);
}

uint8_t heldQCode(double q, std::vector<Adjustment> &adjustments)
{
    // Held in tenths within 0.4..10, so codes run 4..100. Changes up to 0.005 are not reported:
    // 1.403 → 1.4 is silent, while 1.414 → 1.4 is recorded.
    const double held = std::round(std::clamp(q, 0.4, 10.0) * 10) / 10;
    if (std::abs(held - q) > 0.005)
        adjustments.push_back({Adjustment::Value::Q, q, held, q < 0.4 || q > 10});
    return static_cast<uint8_t>(std::lround(held * 10));
}

// ---- Crossovers as sections: first order, or second order of some Q ----

struct CrossoverShape {
    uint8_t type = 0;  // 0 Butterworth, 1 Linkwitz
    int order = 0;     // 1..8; 0 when the sections make no crossover
};

// What Equalizer APO can state exactly: the processor's Butterworth of any order and its
// Linkwitz of even order (two Butterworth of half the order), all sections at the corner:
// their Q, 0 for a first-order section, lowest first.
std::optional<std::vector<double>> sectionsOf(uint8_t type, int n)
{
    // Types above 1, and Linkwitz of odd order, have no exact section set.
    if (type > 1 || (type == 1 && n % 2 != 0))
        return std::nullopt;
    std::vector<double> qs;
    for (const dsp::PrototypeSection &s :
         dsp::prototypeSections(type == 0 ? dsp::Family::Butterworth : dsp::Family::LinkwitzRiley, n))
        qs.push_back(s.q);
    // Sorting makes the comparison independent of the file's line order, and first-order sections,
    // with Q 0, come first.
    std::sort(qs.begin(), qs.end());
    return qs;
}

CrossoverShape shapeOf(std::vector<double> qs)
{
    std::sort(qs.begin(), qs.end());
    // Butterworth orders 1..8 are tried before any Linkwitz order, so a set that matches both is
    // taken as Butterworth. Each section must match to within 0.005, and the counts must be equal.
    for (uint8_t type = 0; type <= 1; ++type) {
        for (int n = 1; n <= 8; ++n) {
            const auto want = sectionsOf(type, n);
            if (!want || want->size() != qs.size())
                continue;
            std::vector<double> w = *want;
            std::sort(w.begin(), w.end());
            bool same = true;
            for (size_t i = 0; i < w.size(); ++i)
                same = same && std::abs(w[i] - qs[i]) < 0.005;
            if (same)
                return CrossoverShape{type, n};
        }
    }
    return CrossoverShape{};
}

bool isLowPass(FilterKind k)
{
    return k == FilterKind::LowPass || k == FilterKind::LowPass1;
}

bool isHighPass(FilterKind k)
{
    return k == FilterKind::HighPass || k == FilterKind::HighPass1;
}

bool isFirstOrder(FilterKind k)
{
    return k == FilterKind::LowPass1 || k == FilterKind::HighPass1;
}

// The low-pass or high-pass filters of the file make one crossover when they share one
// frequency and their sections are a Butterworth or Linkwitz filter.
void mapCrossover(std::vector<FilterReport> &reports, const std::vector<size_t> &members, Filter which,
                  ParameterImage &image, int ch, std::optional<ImportReport::Crossover> &set)
{
    // With no members the image keeps its crossover as it was.
    if (members.empty())
        return;
    std::vector<double> qs;
    std::vector<Adjustment> adjust;
    std::optional<uint16_t> freq;
    bool oneFrequency = true;
    for (size_t i : members) {
        const FileFilter &f = reports[i].filter;
        // First-order filters count as Q 0, to match sectionsOf.
        qs.push_back(isFirstOrder(f.kind) ? 0 : f.q.value_or(kButterworthQ));
        std::vector<Adjustment> a;
        const uint16_t hz = heldFrequency(*f.fc, a);
        // Frequencies are compared after holding, so 1000.2 and 999.8 both hold as 1000 and count
        // as one frequency.
        oneFrequency = oneFrequency && (!freq || *freq == hz);
        freq = hz;
        reports[i].adjustments = a;
    }
    const CrossoverShape shape = oneFrequency ? shapeOf(qs) : CrossoverShape{};
    for (size_t i : members) {
        // Unmatched filters drop their frequency adjustments, so only applied crossovers report
        // any rounding.
        if (shape.order == 0) {
            reports[i].outcome = FilterOutcome::CrossoverUnmatched;
            reports[i].adjustments.clear();
        } else {
            reports[i].outcome = which == Filter::HighPass ? FilterOutcome::HighPass : FilterOutcome::LowPass;
        }
    }
    if (shape.order == 0)
        return;
    // Order n is stored as slope n − 1, and off is cleared so that the crossover plays.
    const FilterFields &fields = filterFields(which);
    (image.*fields.setFreq)(ch, *freq);
    (image.*fields.setType)(ch, shape.type);
    (image.*fields.setSlope)(ch, static_cast<uint8_t>(shape.order - 1));
    (image.*fields.setOff)(ch, 0);
    set = ImportReport::Crossover{*freq, shape.type, static_cast<uint8_t>(shape.order - 1)};
}

struct Deviation {
    double db = 0;
    double atHz = 0;
};

// The file's side includes every filter that is on, readable and for this channel and that the
// cookbook can design. Filters that were not imported (unsupported, not kept or not ticked)
// therefore show up as deviation.
Deviation deviation(const std::vector<FilterReport> &reports, const ParameterImage &image, int ch, bool highPass,
                    bool lowPass)
{
    std::vector<Biquad> file;
    for (const FilterReport &r : reports) {
        const FileFilter &f = r.filter;
        if (!f.on || !f.readable || f.otherChannel)
            continue;
        if (const std::optional<Biquad> q = cookbook(f))
            file.push_back(*q);
    }
    std::vector<double> grid(kDeviationPoints);
    for (int i = 0; i < kDeviationPoints; ++i)
        grid[static_cast<size_t>(i)] = 20 * std::pow(1000.0, i / double(kDeviationPoints - 1));
    // The processor's side: its bands and the crossovers the import set, as it plays them.
    dsp::OutputParts parts;
    // The processor's crossovers count only where this import set them.
    parts.highPass = highPass;
    parts.lowPass = lowPass;
    const std::vector<double> held = dsp::outputFiltersDb(image, ch, parts, grid);
    Deviation out;
    for (size_t i = 0; i < grid.size(); ++i) {
        const double hz = grid[i];
        // z1 = e^(−jω) at this grid frequency.
        const std::complex<double> z1 = std::polar(1.0, -2 * kPi * hz / kDeviationSampleRate);
        const double want = cascadeDb(file, z1);
        // The difference of floored levels, so two points both below −40 dB differ by 0.
        const double d = std::abs(floored(want) - floored(held[i]));
        if (d > out.db) {
            out.db = d;
            out.atHz = hz;
        }
    }
    return out;
}

}  // namespace

FilterImport mapFilters(const FilterText &text, const ParameterImage &image, int ch, const ImportOptions &options)
{
    // out.image starts as the given image, which itself is left unchanged; report.filters keeps
    // one entry per file filter, in file order.
    FilterImport out{image, {}};
    ImportReport &report = out.report;
    report.channel = ch;
    report.channelTaken = text.channelTaken;
    report.fileChannels = text.fileChannels;

    std::vector<size_t> peaks, lows, highs;
    for (const FileFilter &f : text.filters) {
        FilterReport r;
        r.filter = f;
        const size_t i = report.filters.size();
        // The checks run in this order, so a switched-off filter for another channel is reported
        // as OtherChannel rather than Off.
        if (f.otherChannel) {
            r.outcome = FilterOutcome::OtherChannel;
            ++report.otherChannelFilters;
        } else if (f.kind == FilterKind::None) {
            r.outcome = FilterOutcome::Unused;
        } else if (!f.on) {
            r.outcome = FilterOutcome::Off;
        } else if (!f.readable) {
            r.outcome = FilterOutcome::Unreadable;
        } else if (f.kind == FilterKind::Peaking) {
            peaks.push_back(i);
        } else if (isLowPass(f.kind) || isHighPass(f.kind)) {
            // With crossovers unticked, pass filters are reported but never grouped or matched.
            if (!options.crossovers)
                r.outcome = FilterOutcome::CrossoverNotTicked;
            else
                (isLowPass(f.kind) ? lows : highs).push_back(i);
        } else {
            r.outcome = FilterOutcome::Unsupported;
        }
        report.filters.push_back(r);
    }

    // Above 31 peaks the largest |gain| stay (the earlier line on a tie).
    if (peaks.size() > static_cast<size_t>(kBands)) {
        std::vector<size_t> byGain = peaks;
        std::stable_sort(byGain.begin(), byGain.end(), [&report](size_t a, size_t b) {
            return std::abs(*report.filters[a].filter.gain) > std::abs(*report.filters[b].filter.gain);
        });
        for (size_t k = kBands; k < byGain.size(); ++k)
            report.filters[byGain[k]].outcome = FilterOutcome::NotKept;
        byGain.resize(kBands);
        std::sort(byGain.begin(), byGain.end());
        peaks = byGain;
    }

    struct Band {
        size_t report;
        uint16_t freq, gain;
        uint8_t q;
    };
    std::vector<Band> bands;
    for (size_t i : peaks) {
        FilterReport &r = report.filters[i];
        const uint16_t freq = heldFrequency(*r.filter.fc, r.adjustments);
        const uint16_t gain = heldGainCode(*r.filter.gain, r.adjustments);
        const uint8_t q = heldQCode(dsp::bandQForCookbookQ(cookbookQ(r.filter), gain), r.adjustments);
        r.outcome = FilterOutcome::Band;
        bands.push_back({i, freq, gain, q});
    }
    // An export numbers its 31 bands 1..31 and comes back in that order.
    std::vector<bool> numberSeen(kBands, false);
    // Number order is used only for exactly kBands bands whose numbers are all distinct and within
    // 1..kBands. A single failure makes every band fall back to held-frequency order, and ties
    // keep file order.
    bool numbered = bands.size() == static_cast<size_t>(kBands);
    for (const Band &b : bands) {
        const std::optional<int> n = report.filters[b.report].filter.number;
        numbered = numbered && n && *n >= 1 && *n <= kBands && !numberSeen[static_cast<size_t>(*n - 1)];
        if (numbered)
            numberSeen[static_cast<size_t>(*n - 1)] = true;
    }
    if (numbered)
        std::sort(bands.begin(), bands.end(), [&report](const Band &a, const Band &b) {
            return *report.filters[a.report].filter.number < *report.filters[b.report].filter.number;
        });
    else
        std::stable_sort(bands.begin(), bands.end(), [](const Band &a, const Band &b) { return a.freq < b.freq; });

    // Slots beyond the kept bands are reset to their default frequency, 0 dB (code 120) and Q code
    // 30, so none of the channel's earlier bands remain.
    for (int k = 0; k < kBands; ++k) {
        const auto at = static_cast<size_t>(k);
        if (at < bands.size()) {
            out.image.setEqFreq(ch, k, bands[at].freq);
            out.image.setEqGain(ch, k, bands[at].gain);
            out.image.setEqQ(ch, k, bands[at].q);
            report.filters[bands[at].report].band = k;
        } else {
            out.image.setEqFreq(ch, k, kDefaultBandFrequency[at]);
            out.image.setEqGain(ch, k, 120);
            out.image.setEqQ(ch, k, kDefaultQCode);
        }
    }
    report.bandsUsed = static_cast<int>(bands.size());

    mapCrossover(report.filters, highs, Filter::HighPass, out.image, ch, report.highPass);
    mapCrossover(report.filters, lows, Filter::LowPass, out.image, ch, report.lowPass);

    report.preampDb = text.preampDb;
    report.preampLine = text.preampLine;
    report.preampDecimalComma = text.preampDecimalComma;
    // Only a negative preamp is applied. The cut is −preamp in tenths, capped at 600, and the
    // volume code is floored at 0. For example, −6.5 dB from code 400 gives 335.
    if (options.preampAsVolume && text.preampDb && *text.preampDb < 0) {
        report.volumeFrom = image.chVol(ch);
        const long cut = std::lround(std::min(-*text.preampDb, 60.0) * 10);
        report.volumeTo = static_cast<uint16_t>(std::max(0L, static_cast<long>(report.volumeFrom) - cut));
        out.image.setChVol(ch, report.volumeTo);
        report.preampApplied = true;
    }

    const Deviation d = deviation(report.filters, out.image, ch, report.highPass.has_value(),
                                report.lowPass.has_value());
    report.maxDeviationDb = d.db;
    report.deviationAtHz = d.atHz;
    return out;
}

namespace {

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString describe(const FileFilter &f)
{
    // A switched-off filter is prefixed with OFF, and values are printed with up to seven
    // significant digits.
    QString s = f.on ? f.typeText : QStringLiteral("OFF ") + f.typeText;
    if (f.fc)
        s += QStringLiteral(" %1 Hz").arg(QString::number(*f.fc, 'g', 7));
    if (f.gain)
        s += QStringLiteral(" %1 dB").arg(QString::number(*f.gain, 'g', 7));
    if (f.q)
        s += QStringLiteral(" Q %1").arg(QString::number(*f.q, 'g', 7));
    if (f.bwOct)
        s += QStringLiteral(" BW %1 oct").arg(QString::number(*f.bwOct, 'g', 7));
    return s;
}

QString outcomeText(const FilterReport &r)
{
    switch (r.outcome) {
    case FilterOutcome::Band:
        // Bands are shown one-based.
        return tr2("频段 %1", "band %1").arg(r.band + 1);
    case FilterOutcome::HighPass:
        return tr2("高通分频", "high-pass crossover");
    case FilterOutcome::LowPass:
        return tr2("低通分频", "low-pass crossover");
    case FilterOutcome::Off:
        return tr2("文件中已关闭，跳过", "switched off in the file, skipped");
    case FilterOutcome::Unused:
        return tr2("空位，跳过", "empty slot, skipped");
    case FilterOutcome::Unreadable:
        if (!r.filter.repeated.isEmpty())
            return tr2("%1 在同一行出现两次，跳过", "%1 given twice on the line, skipped").arg(r.filter.repeated);
        return tr2("数值不全或无法读取，跳过", "values missing or unreadable, skipped");
    case FilterOutcome::OtherChannel:
        return tr2("属于其他声道，未采用", "for another channel, not taken");
    case FilterOutcome::Unsupported:
        return tr2("本机无法实现此类型，未采用", "this processor cannot reproduce this type, dropped");
    case FilterOutcome::NotKept:
        return tr2("超出31个增益最大的峰值滤波器，未采用",
                   "beyond the 31 peaking filters with the largest gain, dropped");
    case FilterOutcome::CrossoverNotTicked:
        return tr2("未勾选“分频一起导入”，未采用", "crossovers not ticked, not applied");
    case FilterOutcome::CrossoverUnmatched:
        return tr2("不构成本机的分频器，未采用", "makes no crossover this processor has, dropped");
    }
    return QString();
}

QString adjustmentText(const Adjustment &a)
{
    // The clamped flag chooses between "out of range" and "rounded". Frequency is shown to 0
    // decimals, gain to 1, and Q from 2 decimals to 1.
    const QString why = a.clamped ? tr2("超出范围", "out of range") : tr2("取整", "rounded");
    switch (a.value) {
    case Adjustment::Value::Frequency:
        return tr2("频率 %1 → %2 Hz（%3）", "Fc %1 → %2 Hz (%3)")
            .arg(QString::number(a.from, 'g', 7), number(a.to, 0), why);
    case Adjustment::Value::Gain:
        return tr2("增益 %1 → %2 dB（%3）", "gain %1 → %2 dB (%3)")
            .arg(QString::number(a.from, 'g', 7), number(a.to, 1), why);
    case Adjustment::Value::Q:
        return tr2("Q %1 → %2（%3）", "Q %1 → %2 (%3)").arg(number(a.from, 2), number(a.to, 1), why);
    }
    return QString();
}

// "Gain -3,5 and Q 1,414"
QString decimalCommaText(const QStringList &values)
{
    QString list = values.join(tr2("、", ", "));
    // With Language nonzero and more than one value, the last ", " becomes " and ".
    if (Language != 0 && values.size() > 1) {
        const int last = static_cast<int>(list.lastIndexOf(QStringLiteral(", ")));
        list.replace(last, 2, QStringLiteral(" and "));
    }
    return tr2("小数逗号按小数点读取：%1", "decimal comma read as a point: %1").arg(list);
}

QString crossoverText(Filter which, uint16_t freq, uint8_t type, uint8_t slope)
{
    return QStringLiteral("%1 %2 %3 %4 Hz")
        .arg(which == Filter::HighPass ? tr2("高通", "High-pass") : tr2("低通", "Low-pass"),
             tr2(filterTypeName(type)), slopeText(slope), frequencyText(freq));
}

}  // namespace

QStringList reportLines(const ImportReport &report)
{
    QStringList lines;
    int notUsed = 0;
    // Counts every outcome except bands, crossovers, switched-off filters and empty slots.
    for (const FilterReport &r : report.filters)
        notUsed += r.outcome == FilterOutcome::Band || r.outcome == FilterOutcome::HighPass ||
                           r.outcome == FilterOutcome::LowPass || r.outcome == FilterOutcome::Off ||
                           r.outcome == FilterOutcome::Unused
                       ? 0
                       : 1;
    lines << tr2("CH%1：%2 个滤波器成为频段，%3 个未采用", "CH%1: %2 filters become bands, %3 not used")
                 .arg(report.channel + 1)
                 .arg(report.bandsUsed)
                 .arg(notUsed);
    lines << tr2("最大偏差 %1 dB（%2 Hz），范围 20 Hz–20 kHz", "Largest deviation %1 dB at %2 Hz (20 Hz–20 kHz)")
                 .arg(number(report.maxDeviationDb, 2), number(report.deviationAtHz, 0));
    for (Filter which : {Filter::HighPass, Filter::LowPass}) {
        const auto &set = which == Filter::HighPass ? report.highPass : report.lowPass;
        if (set)
            lines << tr2("分频已设定：%1", "Crossover set: %1").arg(crossoverText(which, set->freq, set->type, set->slope));
    }
    if (report.bandsUsed > 0)
        lines << tr2("Q 已换算为本机的 Q（本机频段的带宽随增益变窄）",
                     "Q is converted to this processor's Q (its bands narrow with the gain)");
    if (!report.channelTaken.isEmpty())
        lines << tr2("文件按声道分组：采用全部声道和声道 %1 的滤波器，其他声道的 %2 个未采用",
                     "The file sets filters per channel: taken are those for all channels and for channel %1; "
                     "%2 for other channels are left out")
                     .arg(report.channelTaken)
                     .arg(report.otherChannelFilters);
    else if (!report.fileChannels.isEmpty())
        lines << tr2("文件按声道分组：只采用全部声道的滤波器，各声道的 %1 个未采用",
                     "The file sets filters per channel: taken are only those for all channels; "
                     "%1 for single channels are left out")
                     .arg(report.otherChannelFilters);
    if (!report.fileChannels.isEmpty())
        lines
            << tr2("文件中的声道：%1", "Channels in the file: %1").arg(report.fileChannels.join(QStringLiteral(", ")));
    if (report.preampDb) {
        const QString db = number(*report.preampDb, 1);
        QString line;
        if (report.preampApplied)
            line = tr2("第%1行 Preamp %2 dB：已作为通道音量衰减（%3 → %4）",
                       "Line %1 Preamp %2 dB: applied as a cut of the channel volume (%3 → %4)")
                       .arg(report.preampLine)
                       .arg(db, volumeText(report.volumeFrom), volumeText(report.volumeTo));
        else if (*report.preampDb > 0)
            line = tr2("第%1行 Preamp %2 dB：提升不会被应用", "Line %1 Preamp %2 dB: a boost is never applied")
                       .arg(report.preampLine)
                       .arg(db);
        else
            line = tr2("第%1行 Preamp %2 dB：未应用（可勾选作为通道音量衰减）",
                       "Line %1 Preamp %2 dB: not applied (tick it to cut the channel volume)")
                       .arg(report.preampLine)
                       .arg(db);
        if (!report.preampDecimalComma.isEmpty())
            line += tr2("；", "; ") + decimalCommaText({report.preampDecimalComma});
        lines << line;
    }
    // The summary lines come first, then one line per file filter in file order.
    return lines + filterLines(report);
}

QStringList filterLines(const ImportReport &report)
{
    QStringList lines;
    for (const FilterReport &r : report.filters) {
        QString line = tr2("第%1行 %2：%3", "Line %1 %2: %3").arg(r.filter.line).arg(describe(r.filter), outcomeText(r));
        if (!r.filter.decimalCommas.isEmpty())
            line += tr2("；", "; ") + decimalCommaText(r.filter.decimalCommas);
        for (const Adjustment &a : r.adjustments)
            line += tr2("；", "; ") + adjustmentText(a);
        lines << line;
    }
    return lines;
}

QString filterTextErrorMessage(FilterTextError error)
{
    switch (error) {
    case FilterTextError::None:
        // No error gives an empty message.
        return QString();
    case FilterTextError::TooLarge:
        return tr2("文件超过 1 MiB，不是滤波器文件，没有导入", "The file is over 1 MiB: not a filter file, nothing imported");
    case FilterTextError::Binary:
        return tr2("文件不是文本文件，没有导入", "The file is not a text file, nothing imported");
    case FilterTextError::Utf32:
        return tr2("文件是 UTF-32 编码的文本，请另存为 UTF-8 或 UTF-16 后再导入；没有导入",
                   "The file is UTF-32 text: save it as UTF-8 or UTF-16 and import it again; nothing imported");
    case FilterTextError::Utf16NoMark:
        return tr2("文件是没有字节顺序标记（BOM）的 UTF-16 文本，请另存为 UTF-8 或带 BOM 的 UTF-16 后再导入；没有导入",
                   "The file is UTF-16 text without a byte-order mark: save it as UTF-8, or as UTF-16 with the mark, "
                   "and import it again; nothing imported");
    case FilterTextError::NoUsableFilter:
        return tr2("文件中没有本机可用的滤波器（已开启的 PK、LP 或 HP），没有导入",
                   "The file holds no filter this processor can use (PK, LP or HP switched on); nothing imported");
    }
    return QString();
}

FilterExport exportFilters(const ParameterImage &image, int ch, const ExportOptions &options)
{
    FilterExport out;
    QStringList lines;
    lines << QStringLiteral("# Korvelonia CH%1").arg(ch + 1);
    int n = 0;
    for (int k = 0; k < kBands; ++k) {
        const uint16_t gain = image.eqGain(ch, k);
        // Bands at 0 dB (code 120) are written only when includeFlatBands is set. Each line is
        // numbered k + 1, so only a full export of all the bands meets the import's rule for
        // number order.
        if (gain == 120 && !options.includeFlatBands)
            continue;
        // Codes out of range (a device's own) are written as the processor would clamp them.
        const uint16_t g = std::min<uint16_t>(gain, 240);
        lines << QStringLiteral("Filter %1: ON PK Fc %2 Hz Gain %3 dB Q %4")
                     .arg(k + 1)
                     .arg(image.eqFreq(ch, k))
                     .arg(number((g - 120) / 10.0, 1), number(dsp::bandCookbookQ(image.eqQ(ch, k), g), 4));
        n = k + 1;
    }
    // Crossover sections are numbered from kBands + 1 onward, however many bands were written.
    n = std::max(n, kBands);
    for (Filter which : {Filter::HighPass, Filter::LowPass}) {
        const FilterFields &f = filterFields(which);
        if ((image.*f.off)(ch) != 0)
            continue;
        const uint8_t type = (image.*f.type)(ch);
        const int order = (image.*f.slope)(ch) + 1;
        // Orders above 8 are not looked up. With no exact sections, the crossover is written only
        // as a comment line and listed in notWritten.
        const std::optional<std::vector<double>> sections = order <= 8 ? sectionsOf(type, order) : std::nullopt;
        const QString name = which == Filter::HighPass ? QStringLiteral("HP") : QStringLiteral("LP");
        const QString fc = frequencyText((image.*f.freq)(ch));
        if (!sections) {
            const QString what = crossoverText(which, (image.*f.freq)(ch), type, (image.*f.slope)(ch));
            out.notWritten << what;
            lines << QStringLiteral("# %1: %2").arg(what, tr2("Equalizer APO 的滤波器无法准确表示，未写出",
                                                              "Equalizer APO's filters cannot state it exactly; not written"));
            continue;
        }
        for (double q : *sections) {
            ++n;
            // Q 0 marks a first-order section, which is written as HP1 or LP1 without a Q; every
            // other section is written as HPQ or LPQ with its Q.
            if (q == 0)
                lines << QStringLiteral("Filter %1: ON %2 Fc %3 Hz").arg(n).arg(name + QLatin1Char('1'), fc);
            else
                lines << QStringLiteral("Filter %1: ON %2Q Fc %3 Hz Q %4").arg(n).arg(name, fc, number(q, 4));
        }
    }
    // Every line, including the last, ends with a newline.
    out.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return out;
}

}  // namespace korv
