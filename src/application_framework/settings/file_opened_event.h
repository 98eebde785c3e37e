#pragma once

#include <QEvent>
#include <QString>

// Asks the application object to open a file: posted for the file named on
// the command line or by the system's file-open request, and by views that
// open a recent file, so that the opening runs once the launch is complete.
class FileOpenedEvent : public QEvent
{
public:
    explicit FileOpenedEvent(const QString &path);

    // Registered with Qt on first use, once per process.
    static QEvent::Type eventType();

    QString path() const { return m_path; }

private:
    QString m_path;
};
