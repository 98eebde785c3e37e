#pragma once

#include <QBrush>
#include <QColor>

namespace Talvik {

// A brush whose texture is a two-colour checkerboard, painted behind colours
// that may be partly transparent so that their transparency shows. Brushes of
// the same colours and square size share one texture pixmap; the last brush of
// a kind to go frees it.
class CheckerboardBrush
{
public:
    explicit CheckerboardBrush(int size);
    CheckerboardBrush(const QColor &first, const QColor &second, int size);
    ~CheckerboardBrush();

    CheckerboardBrush(const CheckerboardBrush &) = delete;
    CheckerboardBrush &operator=(const CheckerboardBrush &) = delete;

    const QBrush &brush() const { return m_brush; }
    operator const QBrush &() const { return m_brush; }

    const QColor &firstColour() const { return m_first; }
    const QColor &secondColour() const { return m_second; }
    int squareSize() const { return m_size; }

private:
    QBrush m_brush;
    QColor m_first;
    QColor m_second;
    int m_size = 0;
};

} // namespace Talvik
