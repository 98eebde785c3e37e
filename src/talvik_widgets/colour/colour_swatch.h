#pragma once

#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/widget_array.h"

#include <QHBoxLayout>
#include <QList>
#include <QObject>
#include <QPointer>

namespace Talvik {

// The colours used last, most recent first, in a list of fixed length
// (unused places hold a colour without red, green and blue). One swatch in
// the process is the active one, which the colour pickers show and add to;
// with none active they keep no recent colours.
class ColourSwatch : public QObject
{
    Q_OBJECT

public:
    explicit ColourSwatch(QObject *parent = nullptr);
    ~ColourSwatch() override;

    static ColourSwatch *active();
    bool isActive() const { return active() == this; }
    void activate();
    void deactivate();

    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);

    const QList<RGBData> &colours() const { return m_colours; }
    RGBData colourAt(int index) const { return m_colours.value(index); }

    // Puts the colour first, moving an equal one from further down rather
    // than keeping both.
    void addColour(const RGBData &colour);

signals:
    void swatchChanged();
    // Emitted by the swatch that became active or stopped being so.
    void activeSwatchChanged();

private:
    int m_capacity = 3;
    QList<RGBData> m_colours;
};

// A row of colour buttons showing a swatch; a click on one reports its
// colour. Without a swatch (or once it is gone) the row is empty and hidden.
class ColourSwatchWidget : public WidgetArray<ColourButton, QHBoxLayout>
{
    Q_OBJECT

public:
    explicit ColourSwatchWidget(QWidget *parent = nullptr);

    ColourSwatch *swatch() const { return m_swatch; }
    void setSwatch(ColourSwatch *swatch);

signals:
    void colourSelected(RGBData colour);

private slots:
    void onSwatchChanged();
    void onColourSelected();

private:
    QPointer<ColourSwatch> m_swatch;
};

} // namespace Talvik
