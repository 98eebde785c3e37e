#pragma once

#include "talvik_core/core/prompt.h"

// The application's prompter: every question and report of the engine
// becomes a message box, every file choice a file dialog, over the active
// window. Prompts from other threads are shown on the GUI thread while the
// asking thread waits for the answer.
namespace Talvik {

class MessageBoxPrompter : public Prompter
{
public:
    void message(const PromptMessage &message) override;
    PromptButton question(const PromptMessage &message, PromptButtons buttons, PromptButton defaultButton) override;
    QStringList chooseFiles(const FileChoice &choice) override;
    QString chooseSaveFile(const SaveFileChoice &choice) override;
};

} // namespace Talvik
