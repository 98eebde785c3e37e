/*
 * Two message handlers that log first, then either show the message at once or store it for the
 * caller.
 */
#include "application_framework/gui/app/prompt_message_handler.h"

#include "talvik_core/core/prompt.h"

void PromptMessageHandler::message(const QString &detail)
{
    // The detail alone would not tell a log reader which operation failed.
    logString(LogLevel::Error, m_title + QStringLiteral(": ") + m_text + QStringLiteral(" ") + detail);
    Talvik::showError(m_title, m_text, detail);
}

void CollectingMessageHandler::message(const QString &text)
{
    logString(LogLevel::Warning, text);
    // Repeated messages are kept, in order of arrival.
    m_messages.append(text);
}
