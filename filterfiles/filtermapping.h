#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "filterfiles/filtertext.h"
#include "model/parameterimage.h"

namespace korv {

// Turning a filter file into one channel's settings, and a channel's settings into a file.
//
//   FilterText text = parseFilterText(bytes);              // text in: filters and errors
//   FilterImport result = mapFilters(text, image, ch, {}); // proposed image plus report
//   QStringList lines = reportLines(result.report);        // for people, in the current language
//   QString file = exportFilters(image, ch, {});           // Equalizer APO text
//
// Only channel ch of the proposed image differs from the image passed in. Nothing here
// sends anything or follows links: the caller applies the image its own way.

struct ImportOptions {
    // Low-pass and high-pass filters of the file set the channel's crossovers; otherwise
    // they are only reported.
    bool crossovers = false;
    // A negative preamp lowers the channel volume by as much (never below -60 dB); a
    // positive one is never applied.
    bool preampAsVolume = false;
};

// What became of one filter of the file.
enum class FilterOutcome {
    Band,               // became band `band`
    HighPass,           // set the high-pass crossover (alone or as one section of it)
    LowPass,            // set the low-pass crossover
    Off,                // switched off in the file
    Unused,             // an empty slot ("None")
    Unreadable,         // values missing or not numbers
    OtherChannel,       // for another channel of the file
    Unsupported,        // a type this processor cannot reproduce (shelf, notch, all-pass...)
    NotKept,            // a peaking filter beyond the 31 with the largest gains
    CrossoverNotTicked, // a low-pass or high-pass while crossovers were not asked for
    CrossoverUnmatched, // low-pass or high-pass sections that make no crossover this processor has
};

// A value the processor holds differently from what the filter needs: rounded or clamped.
struct Adjustment {
    enum class Value { Frequency, Gain, Q } value;
    double from;  // what the filter needs (for Q: in this processor's terms)
    double to;    // what the processor holds
    bool clamped; // out of the processor's range rather than only rounded
};

struct FilterReport {
    FileFilter filter;
    FilterOutcome outcome = FilterOutcome::Unsupported;
    int band = -1;  // 0..30 for FilterOutcome::Band
    std::vector<Adjustment> adjustments;
};

struct ImportReport {
    int channel = 0;
    std::vector<FilterReport> filters;  // every filter of the file, in file order
    int bandsUsed = 0;
    // The crossovers the import set: frequency, family code and slope code.
    struct Crossover {
        uint16_t freq;
        uint8_t type;
        uint8_t slope;
    };
    std::optional<Crossover> highPass, lowPass;
    std::optional<double> preampDb;
    int preampLine = 0;
    bool preampApplied = false;
    uint16_t volumeFrom = 0, volumeTo = 0;  // volume codes, when the preamp was applied
    QString preampDecimalComma;             // see FilterText::preampDecimalComma
    QString channelTaken;                   // see FilterText::channelTaken
    QStringList fileChannels;               // see FilterText::fileChannels
    int otherChannelFilters = 0;
    // Largest difference between the file's filters (cookbook biquads at 48 kHz) and what
    // the processor plays (dsp::outputFiltersDb, as the analysis window draws it), over
    // kDeviationPoints frequencies spaced evenly on a log scale from 20 Hz to 20 kHz. The
    // processor's side is its bands, plus the crossovers the import set; both sides are
    // floored at -40 dB. The preamp enters neither side.
    double maxDeviationDb = 0;
    double deviationAtHz = 0;
};

constexpr int kDeviationPoints = 500;
// Above this deviation the bands are far from the file's filters: the window shows it in
// red and korvctl sends nothing unless forced. Real files whose shelf is dropped stay below.
constexpr double kDeviationLimitDb = 10;
constexpr double kDeviationSampleRate = 48000;

struct FilterImport {
    ParameterImage image;
    ImportReport report;
};

// Maps the filters onto channel ch of image. Peaking filters become bands in order of
// frequency (a file that numbers exactly 31 peaking filters 1..31, as an export does, keeps
// its numbering); bands left over are flat at their ISO frequencies with Q 3.0. Above 31
// peaking filters, the 31 with the largest |gain| are kept. Fc is rounded to whole Hz in
// 20..20000, gain to 0.1 dB in -12..+12; Q, or a bandwidth in octaves, is converted to this
// processor's Q (whose bandwidth narrows with the gain: its band of Q q at gain G is the
// cookbook peaking filter of Q 2q / 10^(|G|/40), dsp::processorBand) and rounded to 0.1 in
// 0.4..10.
FilterImport mapFilters(const FilterText &text, const ParameterImage &image, int ch, const ImportOptions &options);

// The report for people, one line per entry, in the current language.
QStringList reportLines(const ImportReport &report);
// Only the lines of the file's filters, the last part of reportLines.
QStringList filterLines(const ImportReport &report);

// The message for a file that cannot be imported, in the current language.
QString filterTextErrorMessage(FilterTextError error);

struct ExportOptions {
    bool includeFlatBands = true;  // bands at 0 dB too (needed for an exact round trip)
};

struct FilterExport {
    QString text;
    // Crossovers that Equalizer APO's filters cannot state exactly (Bessel, odd-order
    // Linkwitz): written as comments only, in the current language.
    QStringList notWritten;
};

// Channel ch's bands and active crossovers as Equalizer APO text (which REW reads too),
// each band as the cookbook peak it plays (dsp::bandCookbookQ). Importing it with
// crossovers ticked gives back the same bands, and the same crossovers where they are written.
FilterExport exportFilters(const ParameterImage &image, int ch, const ExportOptions &options);

}  // namespace korv
