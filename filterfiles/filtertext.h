#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace korv {

// Filter lists as measuring tools write them: REW's "Filter Settings file" text and
// Equalizer APO's configuration (which AutoEQ's ParametricEQ.txt also is). Only the
// lines that describe filters, the preamp and the channel selection are read; every
// other line (headers, notes, comments, commands APO knows and this processor has no
// use for) is passed over.

// Files larger than this are not read.
constexpr qint64 kFilterFileLimit = 1024 * 1024;

enum class FilterKind {
    Peaking,    // PK, PEQ, Modal
    LowPass,    // LP, LPQ: second order, Q 0.7071 when the file gives none
    HighPass,   // HP, HPQ
    LowPass1,   // LP1: first order
    HighPass1,  // HP1
    LowShelf,   // LS, LSC, "LS 6dB", "LS 12dB"
    HighShelf,  // HS, HSC, "HS 6dB", "HS 12dB"
    Notch,      // NO
    AllPass,    // AP
    BandPass,   // BP
    None,       // an unused slot of REW's list
    Unknown,    // a type this reader does not know
};

// One "Filter" line of a file, as written there.
struct FileFilter {
    int line = 0;                  // 1-based line number in the file
    std::optional<int> number;     // the N of "Filter N:", when given
    bool on = true;                // ON or OFF
    FilterKind kind = FilterKind::Unknown;
    QString typeText;              // the type as the file names it, e.g. "PK", "LS 6dB"
    std::optional<double> fc;      // Hz
    std::optional<double> gain;    // dB
    std::optional<double> q;       // Q as the file gives it
    std::optional<double> bwOct;   // bandwidth in octaves, instead of Q
    std::optional<double> slopeDb; // the "6dB" of "LS 6dB": a shelf's slope per octave
    bool readable = true;          // false: the values the type needs are missing or are not numbers
    bool otherChannel = false;     // under a "Channel:" line that leaves out the channel taken
};

enum class FilterTextError {
    None,
    TooLarge,        // over kFilterFileLimit
    Binary,          // NUL or other control bytes: not a text file
    NoUsableFilter,  // no peaking, low-pass or high-pass filter switched on
};

struct FilterText {
    FilterTextError error = FilterTextError::None;
    std::vector<FileFilter> filters;
    // Sum of the "Preamp:" lines that apply to the channel taken, and the first such line.
    std::optional<double> preampDb;
    int preampLine = 0;
    // The channel named first by a "Channel:" line, when the file restricts filters to
    // channels; empty when every filter applies to all channels.
    QString channelTaken;
};

// Reads a filter file's bytes: UTF-8 with or without a byte-order mark, CRLF or LF line
// ends, keywords in any letter case, "." as the decimal point and a thousands comma
// inside a frequency ("1,000 Hz"). On an error the lists are still filled as far as
// they go, so a report can say why nothing was usable.
FilterText parseFilterText(const QByteArray &bytes);

// Whether a filter of the file can be used by this processor at all (a peaking filter
// for a band, a low-pass or high-pass for a crossover), switched on and for the channel taken.
bool isUsable(const FileFilter &filter);

}  // namespace korv
