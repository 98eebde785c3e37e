#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace OrvelloTest {

struct ToolResult
{
    int exitCode = -1; // -1 when the tool did not start, crashed or timed out
    QByteArray output;
    QByteArray errors;
};

// Runs a real tool (tar, bsdtar, curl, ...) to check our files against it.
// Names are passed as they are, in a UTF-8 locale, so non-ASCII names come
// back unescaped.
ToolResult runTool(const QString &program, const QStringList &arguments, int timeoutMs = 120000);

} // namespace OrvelloTest
