#pragma once

#include "talvik_core/core/log.h"

#include <QString>

// Reports each message of a long operation (opening, saving a location) once
// through the prompter: the operation's title and text, the reported message
// as the detail. Every report is logged as well.
class PromptMessageHandler : public MessageHandler
{
public:
    PromptMessageHandler(const QString &title, const QString &text) : m_title(title), m_text(text) {}

    using MessageHandler::message;
    void message(const QString &detail) override;

    QString title() const { return m_title; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

private:
    QString m_title;
    QString m_text;
};
