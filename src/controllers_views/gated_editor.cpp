/*
 * Times the held-back commits with two single-shot timers: one ends the delay window and commits,
 * the other, restarted by commit(), raises the sequence number.
 */
#include "controllers_views/gated_editor.h"

namespace {
constexpr int sequenceWindowMs = 5000;
}

GatedEditorBase::GatedEditorBase(QObject *parent) : QObject(parent)
{
    m_delayTimer.setSingleShot(true);
    m_sequenceTimer.setSingleShot(true);
    m_sequenceTimer.setInterval(sequenceWindowMs);
    connect(&m_delayTimer, &QTimer::timeout, this, &GatedEditorBase::commit);
    connect(&m_sequenceTimer, &QTimer::timeout, this, &GatedEditorBase::incrementSequenceNumber);
}

void GatedEditorBase::commit()
{
    m_delayTimer.stop();
    callCommit();
    m_sequenceTimer.start();
}

void GatedEditorBase::switchKey()
{
    if (m_delayTimer.isActive())
        commit();
    // Raised after the commit, so the old key's value still goes out under the old number.
    ++m_sequence;
}

void GatedEditorBase::startWindow()
{
    // A running window is not restarted: with a delay of 250 ms, changes at 0, 100 and 200 ms give
    // one commit at 250 ms.
    if (!m_delayTimer.isActive())
        m_delayTimer.start(m_delay);
}

void GatedEditorBase::commitBeforeDestruction()
{
    if (!m_delayTimer.isActive())
        return;
    m_delayTimer.stop();
    callCommit();
}
