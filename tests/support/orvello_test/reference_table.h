#pragma once

#include <QString>

#include <map>

namespace OrvelloTest {

// Compares results with a table recorded earlier from the code as it then
// was: one "key1 key2 value1 value2" line per entry. With
// ORVELLO_WRITE_REFERENCE set in the environment the table is written from
// `actual` instead and the test is skipped, so recording again is a
// deliberate act. At most the first 20 differing entries are reported.
void expectReferenceTable(const QString &path, const std::map<QString, QString> &actual);

} // namespace OrvelloTest
