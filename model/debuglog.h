#pragma once

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

// The handlers' debug lines; off unless switched on, e.g. QT_LOGGING_RULES="korvelonia.handlers=true".
Q_DECLARE_LOGGING_CATEGORY(korvDebugLog)

namespace korv {

// One line on the debug stream: "[ <path> : <line> : <function> <time> ] <value>".
// The date pattern really is "yyyy-mm-dd": its "mm" is the minute, as the tool always wrote it.
template <typename T> void debugLine(int line, const char *function, const T &value)
{
    qCDebug(korvDebugLog) << "["
                          << "..\\MKV-37(Halverin)\\veltrano"
                          << ":" << line << ":" << function
                          << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-mm-dd hh:mm:ss:zzz")).toUtf8().constData()
                          << "]" << value;
}

}  // namespace korv

#define KORV_DEBUG_LINE(function, value) ::korv::debugLine(__LINE__, function, value)
