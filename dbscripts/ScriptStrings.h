#pragma once

#include <QString>

// The text with every character equal to `find` replaced by `replacement`.
// A `find` of other than one character replaces nothing.
QString ReplaceChar(const QString &text, const QString &find, const QString &replacement);

// Upper-cases ASCII letters only, so no other letter can turn into one.
QString asciiUpper(const QString &text);
