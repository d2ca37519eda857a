#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace korv::analysis {

struct CsvColumn {
    QString title;
    std::vector<double> values;  // one per row; NaN leaves the cell empty
};

// A header line, then one line per frequency: the frequency, then one cell per column.
// Numbers are written in their shortest form that reads back to the same double.
QByteArray curvesCsv(const QString &frequencyTitle, const std::vector<double> &hz,
                     const std::vector<CsvColumn> &columns);

}  // namespace korv::analysis
