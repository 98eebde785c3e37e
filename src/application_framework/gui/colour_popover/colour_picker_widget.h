#pragma once

#include "record_kit/rgb_data.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/popover/popover.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace Talvik {
class ColourPicker;
class ColourSwatchWidget;
} // namespace Talvik

// The application's one colour picker: the kit's picker panel with a row of
// recently used colours under it, shown in a popover next to the colour
// button the user clicked. One instance serves every view; each opening
// hands it the caller's two callbacks, for the colour while the user drags
// and for the colour when the popover closes. The recent colours live in the
// kit's active colour swatch.
class ColourPickerWidget : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(const RGBData &)>;

    explicit ColourPickerWidget(QWidget *parent = nullptr);
    ~ColourPickerWidget() override;

    // Opens the shared picker for the button, first closing it where it is
    // open (which accepts that caller's colour). An empty changed callback
    // means the button itself follows the picker. The flags show the picker's
    // temperature and alpha rows.
    static Talvik::Popover::Handle show(Talvik::ColourButton *button, Qt::Edge edge, Callback changed,
                                        Callback accepted, bool temperature, bool alpha);
    // The shared picker, null before the first show and after deletion.
    static ColourPickerWidget *instance();
    static void deleteInstance();

    const RGBData &colour() const { return m_colour; }
    bool isModified() const { return m_modified; }
    Talvik::ColourPicker *picker() const { return m_picker; }
    Talvik::ColourSwatchWidget *swatches() const { return m_swatches; }

    // Shows another colour without reporting it, for an edited object that
    // changed while the picker is open. A colour the user had changed is
    // kept among the recent colours first.
    void setColour(const RGBData &colour);
    // Shows the colours of several objects; the held colour restarts at
    // opaque black.
    void setColours(std::vector<RGBData> colours);
    void setOption(uint option, bool on);
    // The picker's own chain, the recent colours, then next.
    QWidget *setTabOrder(QWidget *next);

signals:
    void colourChanged(RGBData colour);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onPickerColourChanged(RGBData colour);
    void onSwatchColourSelected(RGBData colour);

private:
    void recordModifiedColour();

    Talvik::ColourPicker *m_picker = nullptr;
    Talvik::ColourSwatchWidget *m_swatches = nullptr;
    RGBData m_colour;
    bool m_modified = false;
    Callback m_changed;
    Callback m_accepted;
};

// A colour button paired with the shared picker, for views that only want a
// colour as ARGB: a click opens the picker under the button, and every
// change and the accepted colour come out of colourChanged.
class ColourPopoverHandler : public QObject
{
    Q_OBJECT

public:
    explicit ColourPopoverHandler(QObject *parent = nullptr);
    ~ColourPopoverHandler() override;

    // Null once the button has been deleted with the view holding it.
    Talvik::ColourButton *button() const { return m_button; }
    quint32 colour() const;
    // Shown without signals, also in the picker when it is open for this
    // button.
    void setColour(quint32 argb);

    Qt::Edge edge() const { return m_edge; }
    void setEdge(Qt::Edge edge) { m_edge = edge; }
    void setTemperatureShown(bool shown) { m_temperature = shown; }
    void setAlphaShown(bool shown) { m_alpha = shown; }
    const Talvik::Popover::Handle &popover() const { return m_popover; }

public slots:
    void showPopover();

signals:
    void colourChanged(quint32 argb);

private:
    Qt::Edge m_edge = Qt::BottomEdge;
    bool m_temperature = false;
    bool m_alpha = false;
    QPointer<Talvik::ColourButton> m_button;
    Talvik::Popover::Handle m_popover;
};
