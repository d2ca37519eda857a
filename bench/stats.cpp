/*
 * Summarises timing samples in milliseconds as a median and a 99th percentile, and gives a
 * measured value as a ratio to its reference, for the benchmark's report lines.
 */
#include <algorithm>

#include "bench/bench.h"

namespace korv::bench {

double median(std::vector<double> values)
{
    return percentile(std::move(values), 50);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The rank rounds to the nearest index, so nothing is averaged: with 4 values, p 50 gives 1.5
    // + 0.5 = 2, the upper middle; with 5 values, p 99 gives 4.46, the last.
    const size_t i = std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * double(values.size() - 1) + 0.5));
    return values[i];
}

QString spread(const std::vector<double> &ms)
{
    return QStringLiteral("median %1 ms, 99th percentile %2 ms")
        .arg(median(ms), 0, 'f', 3)
        .arg(percentile(ms, 99), 0, 'f', 3);
}

QString ratio(double value, double reference)
{
    // A reference of zero or below would divide badly, so the ratio prints as "-".
    if (reference <= 0 || value < 0)
        return QStringLiteral("ratio -");
    return QStringLiteral("ratio %1").arg(value / reference, 0, 'f', 2);
}

}  // namespace korv::bench
