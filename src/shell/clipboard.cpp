/*
 * Makes a new identity at each activation and holds one system clipboard connection, whose
 * presence is what isActive reports.
 */
#include "shell/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

Clipboard::Clipboard() = default;

Clipboard::~Clipboard()
{
    deactivate();
}

void Clipboard::activate(ProgressHandler &)
{
    m_state.identity = QUuid::createUuid();
    // A repeated activate renews the identity but adds no second connection.
    if (!m_systemClipboard && QGuiApplication::clipboard())
        m_systemClipboard = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [] {});
}

void Clipboard::deactivate()
{
    if (m_systemClipboard)
        disconnect(m_systemClipboard);
    m_systemClipboard = {};
}
