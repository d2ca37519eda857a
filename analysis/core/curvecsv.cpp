/*
 * Builds CSV text for curves that share one frequency column. quoted() doubles any embedded quote
 * and wraps the title. number() writes the shortest form that reads back as the same double.
 * curvesCsv writes the header, then one row per frequency.
 */
#include "analysis/core/curvecsv.h"

#include <cmath>

#include <QLocale>

namespace korv::analysis {

namespace {

QByteArray quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + t.toUtf8() + '"';
}

QByteArray number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest).toLatin1();
}

}  // namespace

QByteArray curvesCsv(const QString &frequencyTitle, const std::vector<double> &hz,
                     const std::vector<CsvColumn> &columns)
{
    QByteArray out = quoted(frequencyTitle);
    for (const CsvColumn &c : columns)
        out += ',' + quoted(c.title);
    out += '\n';
    for (size_t row = 0; row < hz.size(); ++row) {
        out += number(hz[row]);
        for (const CsvColumn &c : columns) {
            out += ',';
            // A column shorter than hz, or a NaN or infinite value, leaves the cell empty but
            // keeps its comma, so the later columns stay aligned.
            if (row < c.values.size() && std::isfinite(c.values[row]))
                out += number(c.values[row]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace korv::analysis
