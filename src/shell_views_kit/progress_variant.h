#pragma once

#include <QMetaType>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QPainter;
class QStyleOptionViewItem;
class QVariant;

// A model's display data for a cell that shows a progress bar: the amount
// done, the amount to do (0 when there is no count) and a caption.
struct ProgressVariant
{
    qint64 value = 0;
    qint64 maximum = 0;
    QString text;

    friend bool operator==(const ProgressVariant &, const ProgressVariant &) = default;
};

Q_DECLARE_METATYPE(ProgressVariant)

// The bar's text and its percentage (-1 when there is no count). A value
// outside 0 .. maximum is held to that range rather than wrapping round.
struct ProgressBarContent
{
    QString text;
    int progress = -1;
};
ProgressBarContent progressBarContent(const ProgressVariant &progress);

// The rectangle the bar takes inside a cell: inset 4 pixels at the sides,
// font height + 8 pixels high, centred vertically even where that overflows a
// short cell.
QRect progressBarRect(const QRect &cell, int fontHeight);

// Paints the progress that the variant holds as a progress bar in the cell,
// with the application's style.
void paintProgressVariant(const QVariant &variant, QPainter *painter, const QStyleOptionViewItem &option);
