/*
 * Writes measurements out in two forms: rewText renders a Measurement as text in memory, and
 * writeImpulseWav writes an impulse response to a file through libsndfile. The two share nothing.
 */
#include "audio/core/measurementfiles.h"

#include <sndfile.h>

#include <QFile>

namespace korv::audio {

QByteArray rewText(const analysis::Measurement &measurement, const QStringList &header)
{
    QByteArray out;
    for (const QString &line : header)
        out += "* " + line.toUtf8() + '\n';
    // One column header, chosen by hasPhase, precedes the rows.
    out += measurement.hasPhase() ? "* Freq(Hz) SPL(dB) Phase(degrees)\n" : "* Freq(Hz) SPL(dB)\n";
    // Rows stop at the shorter of hz and db; both columns get three decimals.
    for (size_t i = 0; i < measurement.hz.size() && i < measurement.db.size(); ++i) {
        // QByteArray::number always writes the C locale's dot.
        out += QByteArray::number(measurement.hz[i], 'f', 3) + ' ' + QByteArray::number(measurement.db[i], 'f', 3);
        // Phase needs both hasPhase and an entry at this index, and is written with two decimals.
        if (measurement.hasPhase() && i < measurement.degrees.size())
            out += ' ' + QByteArray::number(measurement.degrees[i], 'f', 2);
        out += '\n';
    }
    return out;
}

bool writeImpulseWav(const QString &path, const std::vector<double> &impulse, int sampleRate, QString *error)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // QFile::encodeName gives the path in the file system's local 8-bit encoding.
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr) {
        if (error != nullptr)
            *error = QString::fromUtf8(sf_strerror(nullptr));
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(impulse.size());
    // Success requires every frame to be written.
    const bool written = sf_writef_double(file, impulse.data(), frames) == frames;
    if (!written && error != nullptr)
        *error = QString::fromUtf8(sf_strerror(file));
    // The file is closed even after a failed write; the write's message is kept in error before
    // any close message.
    const bool closed = sf_close(file) == 0;
    if (written && !closed && error != nullptr)
        *error = QStringLiteral("cannot close %1").arg(path);
    return written && closed;
}

}  // namespace korv::audio
