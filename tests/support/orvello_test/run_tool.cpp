/*
 * Runs one program to its end in a UTF-8 locale and collects its exit code and output.
 */
#include "orvello_test/run_tool.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace OrvelloTest {

ToolResult runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Also false when the program could not start; errorString tells which.
    if (!process.waitForFinished(timeoutMs))
        return {-1, {}, process.errorString().toUtf8()};
    ToolResult result;
    // A crash leaves no valid exit code, but its output is still returned.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

} // namespace OrvelloTest
