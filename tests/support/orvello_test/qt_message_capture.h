#pragma once

// While it lives, the messages Qt itself writes (qWarning and the like, as
// Qt's widgets give them) are kept for the test instead of printed.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace OrvelloTest {

class QtMessageCapture
{
public:
    QtMessageCapture()
    {
        texts().clear();
        m_previous = qInstallMessageHandler(&QtMessageCapture::keep);
    }
    ~QtMessageCapture() { qInstallMessageHandler(m_previous); }
    QtMessageCapture(const QtMessageCapture &) = delete;
    QtMessageCapture &operator=(const QtMessageCapture &) = delete;

    QStringList messages() const { return texts(); }
    bool contains(const QString &part) const { return !texts().filter(part).isEmpty(); }

private:
    static QStringList &texts()
    {
        static QStringList kept;
        return kept;
    }
    static void keep(QtMsgType, const QMessageLogContext &, const QString &text) { texts().append(text); }

    QtMessageHandler m_previous = nullptr;
};

} // namespace OrvelloTest
