#pragma once

#include "forvane/triggers/serial_string.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text in which a user types and reads the serial strings of triggers:
// the bytes in one of four notations, with each wildcard as a token in angle
// brackets ("<d>", "<2x:5>", "<3,s>"). None of these touch a database.

enum SerialStringNotation : int {
    // Characters, one byte each (Latin-1).
    SerialLatin1Text = 0,
    // Two hexadecimal digits a byte: "41 0D".
    SerialHexadecimal = 1,
    // Decimal bytes between points: "65.13".
    SerialDecimal = 2,
    // Characters in UTF-8.
    SerialUtf8Text = 3,
};

// Reads the token of one wildcard, "<" to ">" inclusive. On success sets
// type, width, variableIndex and range (the caller places it); else returns
// the error text. With extended set a token may carry a variable number
// ("<2,d>") and "X" is a type of its own (upper-case hexadecimal).
std::optional<QString> parseWildcard(const QString &token, Forvane::TriggerWildcard &wildcard, bool extended);

// Replaces both lists of serialString with what text holds in the notation.
// Returns the error texts, empty on success; parsing goes on after an error
// except after an unterminated wildcard, and what was read stays. Without
// extended a wildcard right after one of variable length is dropped.
QStringList textToSerialString(const QString &text, int notation, Forvane::SerialString &serialString, bool extended);

// The text of serialString in the notation; spaced puts a space between the
// items of the hexadecimal and the text notations, escape writes "<", ">"
// and "\" as "\<", "\>" and "\\". An unknown notation gives the empty text.
QString serialStringToText(const Forvane::SerialString &serialString, int notation, bool spaced, bool escape);
