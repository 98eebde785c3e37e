/*
 * Fits an in-place editor's geometry to its text. Text changes, resizes and the setters for
 * limits, anchor and auto-resize all end in refit(), which recomputes top and height from the
 * stored band and leaves x and width alone. Its setGeometry() call can bring back a resizeEvent();
 * the nested pass computes the same rectangle from the same width, so the recursion settles.
 */
#include "talvik_widgets/multi_line_edit.h"

#include <QKeyEvent>

#include <algorithm>

namespace Talvik {

MultiLineEdit::MultiLineEdit(QWidget *parent) : MultiLineEdit(QString(), parent)
{
}

MultiLineEdit::MultiLineEdit(const QString &text, QWidget *parent) : QPlainTextEdit(text, parent)
{
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFrameShape(QFrame::Box);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineEdit::onTextChanged);
}

void MultiLineEdit::setAutoResize(bool autoResize)
{
    m_autoResize = autoResize;
    refit();
}

void MultiLineEdit::setTopLimit(int top)
{
    m_topLimit = top;
    refit();
}

void MultiLineEdit::setBottomLimit(int bottom)
{
    m_bottomLimit = bottom;
    refit();
}

void MultiLineEdit::setAnchorTop(int top)
{
    m_anchorTop = top;
    refit();
}

void MultiLineEdit::onTextChanged()
{
    refit();
}

// Return finishes the edit and never becomes a line break, whatever the
// modifiers; Enter on the keypad stays an ordinary key.
void MultiLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return) {
        event->accept();
        emit editingFinished();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    emit editingFinished();
}

void MultiLineEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    refit();
}

// With a band of 0 to 100, an anchor at 80, text 40 high and a frame of 1, the 20 pixels below the
// anchor are too few: height is 40 + 3 = 43 and top is 100 - 43 + 1 = 58, so the last pixel row is
// 100. An empty or inverted band leaves the geometry untouched.
void MultiLineEdit::refit()
{
    if (!m_autoResize || m_topLimit >= m_bottomLimit)
        return;
    const int frame = frameWidth();
    const QRect layoutArea(0, 0, width() - 2 * frame, 0);
    const int textHeight =
        fontMetrics()
            .boundingRect(layoutArea, Qt::TextWrapAnywhere | Qt::AlignTop | Qt::AlignHCenter, toPlainText())
            .height();
    const int height = std::min(textHeight + 3 * frame, m_bottomLimit - m_topLimit);
    int top = m_anchorTop;
    if (m_anchorTop < m_topLimit)
        top = m_topLimit;
    else if (m_anchorTop > m_bottomLimit || textHeight >= m_bottomLimit - m_anchorTop)
        top = m_bottomLimit - height + 1;
    setGeometry(x(), top, width(), height);
}

} // namespace Talvik
