#pragma once

#include "talvik_core/core/prompt.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>
#include <vector>

namespace OrvelloTest {

// Stands in for the user: installed for its lifetime as the process-wide
// prompter, it records every prompt and answers questions and file choices
// from queues. A question with no answer queued takes its default button,
// a file choice (open or save) with none queued is cancelled; both are recorded as
// unscripted so that a test can insist on having foreseen every prompt.
class ScriptedPrompter : public Talvik::Prompter
{
public:
    enum class Kind { Message, Question, FileChoice, SaveFileChoice };

    struct Prompt
    {
        Kind kind = Kind::Message;
        Talvik::PromptMessage message;
        Talvik::PromptButtons buttons;
        Talvik::PromptButton defaultButton = Talvik::PromptButton::NoButton;
        Talvik::FileChoice fileChoice;
        Talvik::SaveFileChoice saveFileChoice;
        Talvik::PromptButton answer = Talvik::PromptButton::NoButton;
        // The files chosen; for a save choice the one path, or none.
        QStringList files;
        bool scripted = true;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    // Queues the answer to the next question; an answer that is not among
    // the question's buttons is still given, so tests can check the caller.
    void answer(Talvik::PromptButton button);
    // Queues the files chosen at the next file choice (empty = cancelled).
    void answerFiles(QStringList files);
    // Queues the path chosen at the next save choice (empty = cancelled).
    void answerSaveFile(QString path);

    std::vector<Prompt> prompts() const;
    // The prompts of one severity, in order.
    std::vector<Prompt> prompts(Talvik::PromptSeverity severity) const;
    std::size_t count() const;
    // Prompt titles and texts joined as "title: text", for quick comparisons.
    QStringList summaries() const;
    bool hasUnscriptedPrompts() const;
    // Answers still queued (an unused answer usually means a prompt went missing).
    std::size_t pendingAnswers() const;
    void clear();

    void message(const Talvik::PromptMessage &message) override;
    Talvik::PromptButton question(const Talvik::PromptMessage &message, Talvik::PromptButtons buttons,
                                  Talvik::PromptButton defaultButton) override;
    QStringList chooseFiles(const Talvik::FileChoice &choice) override;
    QString chooseSaveFile(const Talvik::SaveFileChoice &choice) override;

private:
    mutable std::mutex m_mutex;
    std::vector<Prompt> m_prompts;
    std::deque<Talvik::PromptButton> m_answers;
    std::deque<QStringList> m_fileAnswers;
    std::deque<QString> m_saveAnswers;
    Talvik::Prompter *m_previous = nullptr;
};

} // namespace OrvelloTest
