#pragma once

#include "talvik_core/core/log.h"

#include <QString>

// Shows each report of a long operation (opening, saving a location) in a
// modal message box over the active window: the handler's title and text,
// the report as the informative text. The operation waits for the user
// before it goes on.
class MessageBoxMessageHandler : public MessageHandler
{
public:
    MessageBoxMessageHandler(const QString &title, const QString &text);

    using MessageHandler::message;
    void message(const QString &text) override;

    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    QString m_title;
    QString m_text;
};
