/*
 * Draws one text in a frame and shortens it to the width at hand. The full text, the shortened
 * text and a cached size hint are kept side by side: painting uses only the shortened one, while
 * the size hint and the tooltip use the full one. Changes to text, font or contents rectangle
 * therefore go through one refresh of all three before the repaint.
 */
#include "talvik_widgets/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <cmath>

namespace Talvik {

ElidedLabel::ElidedLabel(QWidget *parent) : ElidedLabel(QString(), parent)
{
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QFrame(parent), m_text(text)
{
    updateSizePolicy();
    elide();
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    textMetricsChanged();
}

void ElidedLabel::clear()
{
    if (m_text.isEmpty())
        return;
    m_text.clear();
    textMetricsChanged();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    if (mode == m_elideMode)
        return;
    const bool noneBefore = m_elideMode == Qt::ElideNone;
    m_elideMode = mode;
    // The modes differ here, so this holds just when eliding is switched on or off. Going from
    // left to right elision leaves policy and size hints as they were.
    if (noneBefore || mode == Qt::ElideNone) {
        updateSizePolicy();
        updateGeometry();
    }
    elide();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

// A label that never elides grows with its text; one that elides may be
// squeezed down to nothing.
void ElidedLabel::updateSizePolicy()
{
    if (m_elideMode == Qt::ElideNone)
        setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label));
    else
        setSizePolicy(QSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred, QSizePolicy::Label));
}

void ElidedLabel::elide()
{
    m_elidedText = fontMetrics().elidedText(m_text, m_elideMode, contentsRect().width());
    m_isElided = m_elidedText != m_text;
}

void ElidedLabel::textMetricsChanged()
{
    elide();
    // An invalid size marks the cache as empty; it must be reset before updateGeometry() makes the
    // layout ask again.
    m_sizeHint = QSize(-1, -1);
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    if (m_sizeHint.isValid())
        return m_sizeHint;
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // Rounded up, since a text 120.3 wide would be cut at 120.
    m_sizeHint = QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + margins.left() + margins.right(),
                       int(std::ceil(metrics.height())) + margins.top() + margins.bottom());
    return m_sizeHint;
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return sizeHint();
    return QSize(0, int(std::ceil(QFontMetricsF(font()).height())));
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_isElided) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), m_text, this, rect());
        event->accept();
        return true;
    }
    // Margins or frame width can change without a resize, yet both the room for the text and the
    // hint depend on them.
    if (event->type() == QEvent::ContentsRectChange)
        textMetricsChanged();
    return QFrame::event(event);
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        textMetricsChanged();
    QFrame::changeEvent(event);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // An elided text may fit again after growing: with a hint of 120, going from 100 to 150
    // restores it, and 150 to 130 then needs no work.
    if (width() < sizeHint().width() || m_isElided)
        elide();
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(m_alignment), palette(), isEnabled(), m_elidedText,
                          foregroundRole());
}

} // namespace Talvik
