#include "shell_views_kit/progress_variant.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyleOptionViewItem>
#include <QVariant>

namespace {

__extension__ typedef unsigned __int128 Wide;

// Registered under its own name, so that models and delegates in other
// libraries find it by name too.
const int kProgressVariantType = qRegisterMetaType<ProgressVariant>("ProgressVariant");

} // namespace

ProgressBarContent progressBarContent(const ProgressVariant &progress)
{
    ProgressBarContent content;
    if (!progress.text.isEmpty())
        content.text = progress.text + QLatin1Char(' ');
    if (progress.maximum == 0)
        return content;
    // The amounts are byte counts that can be large: value x 100 would
    // overflow, and a negative or overshooting value must not wrap round to a
    // huge percentage.
    const quint64 maximum = progress.maximum < 0 ? 0 : quint64(progress.maximum);
    const quint64 value = progress.value < 0 ? 0 : std::min(quint64(progress.value), maximum);
    const unsigned percent = maximum == 0 ? 0 : unsigned(Wide(value) * 100 / maximum);
    content.progress = int(percent);
    content.text += QString::number(percent) + QLatin1Char('%');
    return content;
}

QRect progressBarRect(const QRect &cell, int fontHeight)
{
    const int top = cell.top() + (cell.bottom() - cell.top() - fontHeight - 7) / 2;
    QRect bar;
    bar.setCoords(cell.left() + 4, top, cell.right() - 4, top + fontHeight + 7);
    return bar;
}

void paintProgressVariant(const QVariant &variant, QPainter *painter, const QStyleOptionViewItem &option)
{
    (void)kProgressVariantType;
    const ProgressVariant progress = variant.value<ProgressVariant>();
    const ProgressBarContent content = progressBarContent(progress);

    QStyleOptionProgressBar bar;
    bar.rect = progressBarRect(option.rect, option.fontMetrics.height());
    bar.state = QStyle::State_Horizontal;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = content.progress;
    bar.text = content.text;
    bar.textVisible = true;
    bar.fontMetrics = option.fontMetrics;
    bar.palette = option.palette;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, nullptr);
}
