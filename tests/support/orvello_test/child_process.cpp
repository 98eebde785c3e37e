#include "orvello_test/child_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <map>
#include <string>

namespace OrvelloTest {

namespace {

const QString kModeOption = QStringLiteral("--orvello-child");

std::map<std::string, ChildMain> &modes()
{
    static std::map<std::string, ChildMain> registered;
    return registered;
}

} // namespace

ChildMode::ChildMode(const char *name, ChildMain main)
{
    modes()[name] = std::move(main);
}

std::optional<int> runChildModeIfAsked(const QStringList &arguments)
{
    if (arguments.size() < 3 || arguments.at(1) != kModeOption)
        return std::nullopt;
    const auto found = modes().find(arguments.at(2).toStdString());
    if (found == modes().end())
        return 127;
    return found->second(arguments.mid(3));
}

std::unique_ptr<QProcess> startChild(const QString &mode, const QStringList &arguments)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), QStringList{kModeOption, mode} + arguments);
    return child;
}

bool waitForChildLine(QProcess &child, const QByteArray &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        if (!child.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            if (child.state() == QProcess::NotRunning)
                return false;
            continue;
        }
        seen += child.readAllStandardOutput();
        if (seen.contains(text))
            return true;
    }
    return false;
}

} // namespace OrvelloTest
