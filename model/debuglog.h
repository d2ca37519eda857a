#pragma once

#include <QDateTime>
#include <QDebug>

namespace korv {

// One line on the debug stream: "[ <path> : <line> : <function> <time> ] <value>".
// The date pattern really is "yyyy-mm-dd": its "mm" is the minute, as the tool always wrote it.
template <typename T> void debugLine(int line, const char *function, const T &value)
{
    qDebug() << "["
             << "..\\MKV-37(Halverin)\\veltrano"
             << ":" << line << ":" << function
             << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-mm-dd hh:mm:ss:zzz")).toUtf8().constData()
             << "]" << value;
}

}  // namespace korv

#define KORV_DEBUG_LINE(function, value) ::korv::debugLine(__LINE__, function, value)
