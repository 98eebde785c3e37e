#pragma once

// A message handler that keeps every text it is given, for a test to check
// what the user would have been told.

#include "talvik_core/core/log.h"

#include <QString>
#include <QStringList>

namespace OrvelloTest {

class CollectedMessages : public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override { texts.append(text); }
    QStringList texts;
};

} // namespace OrvelloTest
