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
// a file choice with none queued is cancelled; both are recorded as
// unscripted so that a test can insist on having foreseen every prompt.
class ScriptedPrompter : public Talvik::Prompter
{
public:
    enum class Kind { Message, Question, FileChoice };

    struct Prompt
    {
        Kind kind = Kind::Message;
        Talvik::PromptMessage message;
        Talvik::PromptButtons buttons;
        Talvik::PromptButton defaultButton = Talvik::PromptButton::NoButton;
        Talvik::FileChoice fileChoice;
        Talvik::PromptButton answer = Talvik::PromptButton::NoButton;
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

private:
    mutable std::mutex m_mutex;
    std::vector<Prompt> m_prompts;
    std::deque<Talvik::PromptButton> m_answers;
    std::deque<QStringList> m_fileAnswers;
    Talvik::Prompter *m_previous = nullptr;
};

}  // namespace OrvelloTest
