#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <cstdint>

// The one way engine code asks the user something or tells them about a
// failure. The engine never links a widget library: the application installs
// a prompter that shows message boxes and file dialogs, tests install one
// that answers from a script, and until either is installed the log prompter
// writes every prompt to the log and takes the default answer.

namespace Talvik {

// The values are those of QMessageBox::StandardButton, so that a message-box
// prompter can convert in both directions with a cast.
enum class PromptButton : std::uint32_t {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Save = 0x00000800,
    SaveAll = 0x00001000,
    Open = 0x00002000,
    Yes = 0x00004000,
    YesToAll = 0x00008000,
    No = 0x00010000,
    NoToAll = 0x00020000,
    Abort = 0x00040000,
    Retry = 0x00080000,
    Ignore = 0x00100000,
    Close = 0x00200000,
    Cancel = 0x00400000,
    Discard = 0x00800000,
    Help = 0x01000000,
    Apply = 0x02000000,
    Reset = 0x04000000,
    RestoreDefaults = 0x08000000,
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)

enum class PromptSeverity { Information, Warning, Error, Question };

// What a message box shows: the window title, the main text and the smaller
// informative text below it (may be empty).
struct PromptMessage
{
    PromptSeverity severity = PromptSeverity::Information;
    QString title;
    QString text;
    QString informativeText;
    // The long text a box shows only on request (the failures of a batch,
    // one per file, say); may be empty.
    QString detailedText;
    // When not empty, the label of the Yes button ("Continue", say): a
    // question whose buttons include Yes shows it in the yes role under
    // this label, and answering through it still gives PromptButton::Yes.
    QString yesButtonText;
    // The same for the Discard button, whose standard label some desktops
    // word for closing a document ("Close without Saving").
    QString discardButtonText;
    // The same for the Open button ("Open as Copy...", say).
    QString openButtonText;
};

// An open-file dialog. The settings key names where the dialog remembers
// the last folder; an empty start path starts there.
struct FileChoice
{
    QString caption;
    QString settingsKey;
    QString startPath;
    QStringList filters;
    QString selectedFilter;
    bool multipleFiles = false;
};

// A save-file dialog. It starts where the settings key remembers the last
// save, with the suggested name, and makes the chosen name end in "." and
// the suffix. Filters are "Name (*.ext)" texts. The prompter asks before an
// existing file is replaced but never removes it: a writer replaces its
// target through a save file or a temporary name, so that a failed write
// leaves the old file whole.
struct SaveFileChoice
{
    QString caption;
    QString settingsKey;
    QString suggestedName;
    QStringList filters;
    QString suffix;
};

class Prompter
{
public:
    virtual ~Prompter();

    // A message with a single Ok button; returns when it was dismissed.
    virtual void message(const PromptMessage &message) = 0;
    // A question with a set of buttons; the answer is one of them.
    virtual PromptButton question(const PromptMessage &message, PromptButtons buttons, PromptButton defaultButton) = 0;
    // The chosen files, empty when the user cancelled.
    virtual QStringList chooseFiles(const FileChoice &choice) = 0;
    // The path to save to, empty when the user cancelled or declined to
    // replace an existing file.
    virtual QString chooseSaveFile(const SaveFileChoice &choice) = 0;
};

// Writes every prompt to the log (errors at level "error", warnings at
// "warning", the rest at "info") and answers questions with their default
// button and file choices (open and save) with nothing.
class LogPrompter : public Prompter
{
public:
    void message(const PromptMessage &message) override;
    PromptButton question(const PromptMessage &message, PromptButtons buttons, PromptButton defaultButton) override;
    QStringList chooseFiles(const FileChoice &choice) override;
    QString chooseSaveFile(const SaveFileChoice &choice) override;
};

// The process-wide prompter: the one installed last, or the log prompter.
Prompter &prompter();
// Installs a prompter that the caller keeps alive while it is installed;
// null brings back the log prompter. Returns the one installed before (null
// for the log prompter).
Prompter *setPrompter(Prompter *prompter);

// Installs a prompter for the length of a scope and then puts back the one
// that was installed before.
class ScopedPrompter
{
public:
    explicit ScopedPrompter(Prompter *prompter) : m_previous(setPrompter(prompter)) {}
    ~ScopedPrompter() { setPrompter(m_previous); }
    ScopedPrompter(const ScopedPrompter &) = delete;
    ScopedPrompter &operator=(const ScopedPrompter &) = delete;

private:
    Prompter *m_previous;
};

// Shorthands over the current prompter.
void showError(const QString &title, const QString &text, const QString &informativeText = QString());
void showWarning(const QString &title, const QString &text, const QString &informativeText = QString());
void showInformation(const QString &title, const QString &text, const QString &informativeText = QString());
PromptButton ask(const QString &title, const QString &text, PromptButtons buttons, PromptButton defaultButton,
                 const QString &informativeText = QString());

// "Ok", "Cancel", ... for log lines and test reports; several names joined
// with "|" for a set.
QString promptButtonName(PromptButton button);
QString promptButtonNames(PromptButtons buttons);

} // namespace Talvik

Q_DECLARE_OPERATORS_FOR_FLAGS(Talvik::PromptButtons)
