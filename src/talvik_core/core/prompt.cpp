/*
 * Routes messages and questions to the one installed prompter, or to a log prompter when none is
 * installed. The show functions and ask build a PromptMessage and call prompter(), which reads an
 * atomic pointer that setPrompter swaps. The log prompter waits for no user: it flattens the
 * message into log text and returns the default button, or an empty result for a file choice.
 */
#include "talvik_core/core/prompt.h"

#include "talvik_core/core/log.h"

#include <array>
#include <atomic>
#include <utility>

namespace Talvik {

namespace {

// Worker threads may report while the GUI thread installs its prompter.
std::atomic<Prompter *> installedPrompter{nullptr};

LogPrompter &logPrompter()
{
    // The object is never deleted, so that prompter() still has something to return while static
    // objects are destroyed at exit.
    static LogPrompter *const instance = new LogPrompter;
    return *instance;
}

unsigned levelFor(PromptSeverity severity)
{
    switch (severity) {
    case PromptSeverity::Error: return LogLevel::Error;
    case PromptSeverity::Warning: return LogLevel::Warning;
    case PromptSeverity::Information:
    case PromptSeverity::Question: break;
    }
    return LogLevel::Info;
}

// Title "Save", text "Disk full" and informative text "Retry?" become "Save: Disk full (Retry?)";
// detailed text follows on a new line. The custom button labels are left out.
QString describe(const PromptMessage &message)
{
    QString line = message.title.isEmpty() ? message.text : message.title + QStringLiteral(": ") + message.text;
    if (!message.informativeText.isEmpty())
        line += QStringLiteral(" (") + message.informativeText + QLatin1Char(')');
    if (!message.detailedText.isEmpty())
        line += QLatin1Char('\n') + message.detailedText;
    return line;
}

// The order here is the order of names in a set. A button without an entry is printed as a
// hexadecimal number by promptButtonName and skipped by promptButtonNames.
constexpr std::array<std::pair<PromptButton, const char *>, 19> buttonNames{{
    {PromptButton::NoButton, "NoButton"},
    {PromptButton::Ok, "Ok"},
    {PromptButton::Save, "Save"},
    {PromptButton::SaveAll, "SaveAll"},
    {PromptButton::Open, "Open"},
    {PromptButton::Yes, "Yes"},
    {PromptButton::YesToAll, "YesToAll"},
    {PromptButton::No, "No"},
    {PromptButton::NoToAll, "NoToAll"},
    {PromptButton::Abort, "Abort"},
    {PromptButton::Retry, "Retry"},
    {PromptButton::Ignore, "Ignore"},
    {PromptButton::Close, "Close"},
    {PromptButton::Cancel, "Cancel"},
    {PromptButton::Discard, "Discard"},
    {PromptButton::Help, "Help"},
    {PromptButton::Apply, "Apply"},
    {PromptButton::Reset, "Reset"},
    {PromptButton::RestoreDefaults, "RestoreDefaults"},
}};

void showMessage(PromptSeverity severity, const QString &title, const QString &text, const QString &informativeText)
{
    // The values fill PromptMessage in the order of its members, so a member added in the middle
    // would shift them; the four empty ones are the detailed text and the button labels.
    prompter().message(PromptMessage{severity, title, text, informativeText, {}, {}, {}, {}});
}

} // namespace

Prompter::~Prompter() = default;

void LogPrompter::message(const PromptMessage &message)
{
    logString(levelFor(message.severity), describe(message));
}

PromptButton LogPrompter::question(const PromptMessage &message, PromptButtons buttons, PromptButton defaultButton)
{
    // arg applies only to the literal, so a "%1" inside the message text is not replaced.
    logString(levelFor(message.severity),
              describe(message) +
                  QStringLiteral(" [%1] answered %2").arg(promptButtonNames(buttons), promptButtonName(defaultButton)));
    return defaultButton;
}

QStringList LogPrompter::chooseFiles(const FileChoice &choice)
{
    logString(LogLevel::Info, QStringLiteral("%1: no file chosen without a user").arg(choice.caption));
    return {};
}

QString LogPrompter::chooseSaveFile(const SaveFileChoice &choice)
{
    logString(LogLevel::Info, QStringLiteral("%1: no file to save to chosen without a user").arg(choice.caption));
    return {};
}

Prompter &prompter()
{
    // Acquire pairs with the release in setPrompter: a thread that sees the pointer also sees the
    // object behind it as it was when installed.
    Prompter *installed = installedPrompter.load(std::memory_order_acquire);
    return installed ? *installed : logPrompter();
}

Prompter *setPrompter(Prompter *prompter)
{
    return installedPrompter.exchange(prompter, std::memory_order_acq_rel);
}

void showError(const QString &title, const QString &text, const QString &informativeText)
{
    showMessage(PromptSeverity::Error, title, text, informativeText);
}

void showWarning(const QString &title, const QString &text, const QString &informativeText)
{
    showMessage(PromptSeverity::Warning, title, text, informativeText);
}

void showInformation(const QString &title, const QString &text, const QString &informativeText)
{
    showMessage(PromptSeverity::Information, title, text, informativeText);
}

// With the log prompter defaultButton is the answer at once, so it has to suit a run without a
// user.
PromptButton ask(const QString &title, const QString &text, PromptButtons buttons, PromptButton defaultButton,
                 const QString &informativeText)
{
    return prompter().question(PromptMessage{PromptSeverity::Question, title, text, informativeText, {}, {}, {}, {}},
                               buttons, defaultButton);
}

QString promptButtonName(PromptButton button)
{
    for (const auto &[value, name] : buttonNames) {
        if (value == button)
            return QString::fromLatin1(name);
    }
    // A combination of buttons matches no entry and ends here too; the value 0x10 becomes
    // "0x00000010".
    return QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(button), 8, 16, QLatin1Char('0'));
}

QString promptButtonNames(PromptButtons buttons)
{
    QStringList names;
    for (const auto &[value, name] : buttonNames) {
        // NoButton has no bit to test; its name stands for an empty result after the loop.
        if (value != PromptButton::NoButton && buttons.testFlag(value))
            names.append(QString::fromLatin1(name));
    }
    return names.isEmpty() ? promptButtonName(PromptButton::NoButton) : names.join(QLatin1Char('|'));
}

} // namespace Talvik
