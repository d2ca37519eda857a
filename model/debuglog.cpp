#include "model/debuglog.h"

// Debug messages of this category are off by default, so a terminal shows no stream of lines.
Q_LOGGING_CATEGORY(korvDebugLog, "korvelonia.handlers", QtInfoMsg)
