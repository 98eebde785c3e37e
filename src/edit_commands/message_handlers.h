#pragma once

#include "talvik_core/core/log.h"

#include <QList>
#include <QString>

// Receivers for the messages a project load reports while a command runs.

// Keeps the last message only: the one that says why a load failed.
class LastMessageHandler : public QString, public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override { QString::operator=(text); }
};

// Keeps every message, in order.
class ConcatenatingMessageHandler : public QList<QString>, public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override { append(text); }
};
