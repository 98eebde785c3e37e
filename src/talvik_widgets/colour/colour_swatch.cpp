#include "talvik_widgets/colour/colour_swatch.h"

#include <algorithm>

namespace Talvik {

namespace {

ColourSwatch *activeSwatch = nullptr;

} // namespace

ColourSwatch::ColourSwatch(QObject *parent) : QObject(parent), m_colours(m_capacity, RGBData())
{
}

ColourSwatch::~ColourSwatch()
{
    // The pickers ask for the active swatch at any time; it must never
    // point at a dead one.
    deactivate();
}

ColourSwatch *ColourSwatch::active()
{
    return activeSwatch;
}

void ColourSwatch::activate()
{
    if (activeSwatch == this)
        return;
    activeSwatch = this;
    emit activeSwatchChanged();
}

void ColourSwatch::deactivate()
{
    if (activeSwatch != this)
        return;
    activeSwatch = nullptr;
    emit activeSwatchChanged();
}

void ColourSwatch::setCapacity(int capacity)
{
    capacity = std::max(capacity, 0);
    if (capacity == m_capacity)
        return;
    m_capacity = capacity;
    m_colours.resize(capacity, RGBData());
    emit swatchChanged();
}

void ColourSwatch::addColour(const RGBData &colour)
{
    const qsizetype found = m_colours.indexOf(colour);
    if (found == 0)
        return;
    if (found > 0)
        m_colours.removeAt(found);
    m_colours.prepend(colour);
    if (m_colours.size() > m_capacity)
        m_colours.removeLast();
    emit swatchChanged();
}

ColourSwatchWidget::ColourSwatchWidget(QWidget *parent)
    : WidgetArray(parent, SIGNAL(clicked()), this, SLOT(onColourSelected()))
{
    // Empty until a swatch is shown, and an empty row takes no room: a
    // picker without an active swatch shows none.
    setVisible(false);
}

void ColourSwatchWidget::setSwatch(ColourSwatch *swatch)
{
    if (swatch == m_swatch)
        return;
    if (m_swatch)
        disconnect(m_swatch, nullptr, this, nullptr);
    m_swatch = swatch;
    if (m_swatch) {
        connect(m_swatch, &ColourSwatch::swatchChanged, this, &ColourSwatchWidget::onSwatchChanged);
        // The guarded pointer is already null when this arrives, so the row
        // empties instead of offering the colours of a swatch that is gone.
        connect(m_swatch, &QObject::destroyed, this, &ColourSwatchWidget::onSwatchChanged);
    }
    onSwatchChanged();
}

void ColourSwatchWidget::onSwatchChanged()
{
    if (!m_swatch) {
        resize(0);
        return;
    }
    resize(m_swatch->capacity());
    for (int i = 0; i < count(); ++i)
        widget(i)->setColour(m_swatch->colourAt(i));
}

void ColourSwatchWidget::onColourSelected()
{
    if (auto *button = qobject_cast<ColourButton *>(sender()))
        emit colourSelected(button->colour());
}

} // namespace Talvik
