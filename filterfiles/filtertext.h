#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    QString repeated;              // a keyword the line gives twice ("Fc"): the line is not read
    QStringList decimalCommas;     // values written with a decimal comma, keyword first ("Q 1,414")
    QStringList channels;          // the "Channel:" selection the line is under; empty: all channels
    bool otherChannel = false;     // under a "Channel:" line that leaves out the channel taken
};

enum class FilterTextError {
    None,
    TooLarge,        // over kFilterFileLimit
    Binary,          // NUL or other control bytes: not a text file
    Utf32,           // UTF-32 text, with or without a byte-order mark
    Utf16NoMark,     // UTF-16 text without the byte-order mark that tells its byte order
    NoUsableFilter,  // no peaking, low-pass or high-pass filter switched on for the channel taken
};

// One "Preamp:" line.
struct PreampLine {
    int line = 0;
    double db = 0;
    QString decimalComma;  // the value as written, when it has a decimal comma
    QStringList channels;  // as FileFilter::channels
};

struct FilterText {
    FilterTextError error = FilterTextError::None;
    std::vector<FileFilter> filters;
    std::vector<PreampLine> preamps;
    // Sum of the "Preamp:" lines that apply to the channel taken, and the first such line.
    std::optional<double> preampDb;
    int preampLine = 0;
    QString preampDecimalComma;  // the first of those lines' values written with a decimal comma
    // Every channel the "Channel:" lines name, as first spelled, in file order; empty when
    // every filter applies to all channels.
    QStringList fileChannels;
    // The channel whose lines are taken with those for all channels; empty: only those for
    // all channels.
    QString channelTaken;
};

// Reads a filter file's bytes: UTF-8 with or without a byte-order mark, UTF-16 with one
// (either byte order), CR, LF or CRLF line ends, keywords in any letter case, "." as the
// decimal point. A comma is a thousands separator in a frequency with exactly three digits
// after it ("1,000 Hz", "12,500.5"), otherwise a decimal comma ("Q 1,414", "Fc 62,5").
// Of a file with "Channel:" sections the first channel named is taken (takeFileChannel
// picks another). On an error the lists are still filled as far as they go, so a report
// can say why nothing was usable.
FilterText parseFilterText(const QByteArray &bytes);

// The same file with another channel's lines taken: a name of fileChannels in any letter
// case, or "" (or "all") for only the lines that apply to all channels. An unknown name
// takes those only, too.
FilterText takeFileChannel(FilterText text, const QString &channel);

// The channel an output of this role takes by default: left roles L, right roles R (or
// channel 1 and 2, which Equalizer APO numbers so); the centre, the single subwoofer and
// a side the file lacks take only the lines for all channels when those hold a usable
// filter, else the first channel named. "" for a file without channels.
QString defaultFileChannel(const FilterText &text, uint8_t role);

// The spelling of name in the file's channels (any letter case); nothing when it has none such.
std::optional<QString> fileChannelNamed(const FilterText &text, const QString &name);

// Whether a filter of the file can be used by this processor at all (a peaking filter
// for a band, a low-pass or high-pass for a crossover), switched on and for the channel taken.
bool isUsable(const FileFilter &filter);

}  // namespace korv
