#pragma once

#include "talvik_core/core/log.h"

#include <QString>
#include <QStringList>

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

// Keeps the messages of a long operation for the one failure its caller
// shows at the end, instead of a box per message in the middle of it. Every
// report is logged as it arrives.
class CollectingMessageHandler : public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override;

    const QStringList &messages() const { return m_messages; }
    // One message a line; empty when nothing was reported.
    QString text() const { return m_messages.join(QLatin1Char('\n')); }

private:
    QStringList m_messages;
};
