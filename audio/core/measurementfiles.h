#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "analysis/core/measurement.h"

namespace korv::audio {

// A measurement as REW's text export: each header line behind "* ", then one
// "frequency dB phase" line a point (phase left out when the measurement has none), with
// a dot as decimal separator whatever the locale. analysis::parseMeasurement reads it back.
QByteArray rewText(const analysis::Measurement &measurement, const QStringList &header);

// An impulse response as a mono 32-bit float WAV file (libsndfile); false with the
// library's message in error when it cannot be written.
bool writeImpulseWav(const QString &path, const std::vector<double> &impulse, int sampleRate, QString *error = nullptr);

}  // namespace korv::audio
