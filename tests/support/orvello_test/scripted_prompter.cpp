/*
 * Answers prompts from three queues, one each for buttons, file lists and save paths, and logs
 * each prompt in order. Tests fill the queues before the code under test asks; each prompt then
 * takes the front entry of its own kind, so the order matters only within a kind. One mutex guards
 * the log and the queues, and it is held from taking an answer to logging it, so prompts from
 * several threads cannot share an answer. Each instance puts back the prompter it replaced, so
 * nested ones must end in reverse order.
 */
#include "orvello_test/scripted_prompter.h"

#include <utility>

namespace OrvelloTest {

// m_previous is declared last, so the mutex and queues are already built when this object becomes
// reachable as the prompter. Declaring it earlier would break that.
ScriptedPrompter::ScriptedPrompter() : m_previous(Talvik::setPrompter(this))
{
}

ScriptedPrompter::~ScriptedPrompter()
{
    Talvik::setPrompter(m_previous);
}

void ScriptedPrompter::answer(Talvik::PromptButton button)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(button);
}

void ScriptedPrompter::answerFiles(QStringList files)
{
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(std::move(files));
}

void ScriptedPrompter::answerSaveFile(QString path)
{
    std::lock_guard lock(m_mutex);
    m_saveAnswers.push_back(std::move(path));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// prompting.
std::vector<ScriptedPrompter::Prompt> ScriptedPrompter::prompts() const
{
    std::lock_guard lock(m_mutex);
    return m_prompts;
}

std::vector<ScriptedPrompter::Prompt> ScriptedPrompter::prompts(Talvik::PromptSeverity severity) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Prompt> result;
    for (const Prompt &prompt : m_prompts) {
        // File choices leave their message default-constructed, so its severity means nothing and
        // must not match.
        const bool fileChoice = prompt.kind == Kind::FileChoice || prompt.kind == Kind::SaveFileChoice;
        if (!fileChoice && prompt.message.severity == severity)
            result.push_back(prompt);
    }
    return result;
}

std::size_t ScriptedPrompter::count() const
{
    std::lock_guard lock(m_mutex);
    return m_prompts.size();
}

QStringList ScriptedPrompter::summaries() const
{
    std::lock_guard lock(m_mutex);
    QStringList result;
    for (const Prompt &prompt : m_prompts) {
        if (prompt.kind == Kind::FileChoice)
            result.append(prompt.fileChoice.caption);
        else if (prompt.kind == Kind::SaveFileChoice)
            result.append(prompt.saveFileChoice.caption);
        else
            result.append(prompt.message.title + QStringLiteral(": ") + prompt.message.text);
    }
    return result;
}

bool ScriptedPrompter::hasUnscriptedPrompts() const
{
    std::lock_guard lock(m_mutex);
    for (const Prompt &prompt : m_prompts) {
        // Plain messages keep the default scripted = true, so only questions and file choices can
        // trip this.
        if (!prompt.scripted)
            return true;
    }
    return false;
}

std::size_t ScriptedPrompter::pendingAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size() + m_fileAnswers.size() + m_saveAnswers.size();
}

void ScriptedPrompter::clear()
{
    std::lock_guard lock(m_mutex);
    m_prompts.clear();
    m_answers.clear();
    m_fileAnswers.clear();
    m_saveAnswers.clear();
}

// Takes nothing from m_answers: a message between two questions does not use up an answer.
void ScriptedPrompter::message(const Talvik::PromptMessage &message)
{
    std::lock_guard lock(m_mutex);
    Prompt prompt;
    prompt.kind = Kind::Message;
    prompt.message = message;
    prompt.buttons = Talvik::PromptButton::Ok;
    prompt.defaultButton = Talvik::PromptButton::Ok;
    prompt.answer = Talvik::PromptButton::Ok;
    m_prompts.push_back(std::move(prompt));
}

Talvik::PromptButton ScriptedPrompter::question(const Talvik::PromptMessage &message, Talvik::PromptButtons buttons,
                                                Talvik::PromptButton defaultButton)
{
    std::lock_guard lock(m_mutex);
    Prompt prompt;
    prompt.kind = Kind::Question;
    prompt.message = message;
    prompt.buttons = buttons;
    prompt.defaultButton = defaultButton;
    // Has to be read before the pop, which may empty the queue. With one button queued, the first
    // question gets it and counts as scripted; the second gets defaultButton and does not.
    prompt.scripted = !m_answers.empty();
    prompt.answer = prompt.scripted ? m_answers.front() : defaultButton;
    if (prompt.scripted)
        m_answers.pop_front();
    m_prompts.push_back(prompt);
    return prompt.answer;
}

QStringList ScriptedPrompter::chooseFiles(const Talvik::FileChoice &choice)
{
    std::lock_guard lock(m_mutex);
    Prompt prompt;
    prompt.kind = Kind::FileChoice;
    prompt.fileChoice = choice;
    prompt.scripted = !m_fileAnswers.empty();
    if (prompt.scripted) {
        // A queued empty list returns the same as no answer at all; only the scripted flag tells
        // the two apart.
        prompt.files = std::move(m_fileAnswers.front());
        m_fileAnswers.pop_front();
    }
    // Copied rather than moved, since prompt.files is still returned below.
    m_prompts.push_back(prompt);
    return prompt.files;
}

QString ScriptedPrompter::chooseSaveFile(const Talvik::SaveFileChoice &choice)
{
    std::lock_guard lock(m_mutex);
    Prompt prompt;
    prompt.kind = Kind::SaveFileChoice;
    prompt.saveFileChoice = choice;
    prompt.scripted = !m_saveAnswers.empty();
    if (prompt.scripted) {
        // An empty path is a scripted cancel and leaves files empty, instead of holding one empty
        // name.
        if (!m_saveAnswers.front().isEmpty())
            prompt.files.append(m_saveAnswers.front());
        m_saveAnswers.pop_front();
    }
    m_prompts.push_back(prompt);
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    return prompt.files.value(0);
}

} // namespace OrvelloTest
