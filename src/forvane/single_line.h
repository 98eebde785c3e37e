#pragma once

#include <QString>

// The name as one line: every line feed becomes one space, nothing else
// changes (a carriage return stays). Every name setter of the imported model
// passes names through it.
QString toSingleLine(const QString &text);
