#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "model/parameterimage.h"

namespace korv {

// The settings of the image by name, for front ends without widgets: paths such as
// "ch3.eq.12.gain", "ch2.hpf.freq", "ch1.mute", "master.volume" (channels and bands
// counted from 1). Values are read and shown as the window's fields show them, with the
// same ranges, rounding and refusals; the raw code goes beside the text.
struct FieldValue {
    QString text;  // as the window shows it ("-3.5", "80", "on", "-24dB/Oct")
    int code = 0;  // the image's own code
};

// Every settable path, in the order of the image.
QStringList namedFieldPaths();

// The value at path, or nothing (with the reason in error) for an unknown path.
std::optional<FieldValue> namedField(const ParameterImage &image, const QString &path, QString *error = nullptr);

// Sets path from text as the window's field would take it. A refused text or an unknown
// path leaves the image as it was and says why in error. Choosing a speaker role brings
// its crossover, as in the role menus, and a role another channel holds is refused.
bool setNamedField(ParameterImage &image, const QString &path, const QString &text, QString *error = nullptr);

// The whole image as JSON: named settings with their codes, and every byte in "raw".
QJsonObject imageToJson(const ParameterImage &image);
QByteArray imageJsonText(const ParameterImage &image);

// Reads a JSON dump: the bytes of "raw" (when present) are the base, every named code
// given overrides them. Refused whole, with the reason, when it is not such a dump or any
// setting of the result lies outside what the processor accepts.
std::optional<ParameterImage> imageFromJson(const QByteArray &text, QString *error = nullptr);

// Takes every named setting of from into into; the bytes no setting names stay.
void takeNamedSettings(ParameterImage &into, const ParameterImage &from);

// The paths whose values differ between two images.
QStringList differingFields(const ParameterImage &a, const ParameterImage &b);

}  // namespace korv
