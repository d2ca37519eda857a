#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korv::bench {

struct Options {
    QString program;     // this executable, started again for the figures measured in a process of their own
    double seconds = 5;  // length of each idle measurement
};

// One figure: measures, and returns its lines for people to read.
using Figure = QStringList (*)(const Options &options);

// The figures, each in its own small function.
QStringList idleWakeUps(const Options &options);      // idle.cpp
QStringList readBackTime(const Options &options);     // idle.cpp
QStringList startUp(const Options &options);          // idle.cpp
QStringList markerDrag(const Options &options);       // window.cpp
QStringList channelSwitch(const Options &options);    // window.cpp
QStringList readBackRefresh(const Options &options);  // window.cpp
QStringList undoFullChange(const Options &options);   // window.cpp
QStringList undoOneBand(const Options &options);      // window.cpp
QStringList compareSwitch(const Options &options);    // window.cpp
QStringList analysisRedraw(const Options &options);   // window.cpp
QStringList deconvolution(const Options &options);    // audio.cpp

// A process started with --child MODE: shows one window and reports on stdout.
int runChild(const QString &mode);

// Helpers.
double median(std::vector<double> values);
double percentile(std::vector<double> values, double p);
// "median 0.040 ms, 99th percentile 0.076 ms"
QString spread(const std::vector<double> &ms);
// "ratio 1.23", or "ratio -" when there is nothing to compare with.
QString ratio(double value, double reference);

}  // namespace korv::bench
