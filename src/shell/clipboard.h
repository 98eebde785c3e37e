#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QUuid>

#include "talvik_core/core/progress_tracker.h"

// The identity of the open location's activation, which the views write into
// the payloads they copy and drag, so that a paste or drop can tell its own
// items from foreign ones (another program, an earlier activation).
class Clipboard : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        QUuid identity;
        bool frozen = false;
        QPoint sourcePosition{-1, -1};
        QPoint offset{0, 0};

        void resetSourcePosition() { sourcePosition = QPoint(-1, -1); }
        void addOffset(const QPoint &point)
        {
            if (!frozen)
                offset += point;
        }
        // Equal when the payload's 16 identity bytes were written by this
        // activation.
        bool isOwnPayload(const QByteArray &identityBytes) const
        {
            return !identity.isNull() && identityBytes == identity.toRfc4122();
        }
    };

    Clipboard();
    ~Clipboard() override;

    State &state() { return m_state; }
    const State &state() const { return m_state; }

    // A fresh identity for every activation: payloads made before a location
    // was closed and opened again never match.
    void activate(ProgressHandler &progress);
    void deactivate();
    bool isActive() const { return static_cast<bool>(m_systemClipboard); }

private:
    State m_state;
    QMetaObject::Connection m_systemClipboard;
};
