#pragma once

#include "talvik_core/core/rgb_data.h"
#include "talvik_widgets/colour/colour_slider.h"

#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QActionGroup;
class QGridLayout;
class QLabel;
class QPropertyAnimation;
class QStackedWidget;
class QToolButton;

namespace Talvik {

class ColourLabel;
class ColourPaletteLibraryWidget;
class ColourSpinBox;
class HSPicker;
class HSPickerOverlay;
class MultipleHSOverlay;

// The panel in which the user edits one colour, or the colours of several
// selected objects at once, through synchronised controls: sliders and spin
// boxes for red, green and blue (or cyan, magenta and yellow), hue,
// saturation and intensity, optionally temperature and alpha, and a hue and
// saturation wheel with vertical intensity, temperature and alpha sliders.
//
// Eight levels (0..1, or unset when there is no value or no common value in
// a selection) are the truth; every edit changes some of them, turns them
// into the colour's bytes and refreshes exactly the controls that did not
// send it, named by an update mask.
class ColourPicker : public QWidget
{
    Q_OBJECT

public:
    enum ColourModel {
        CMY = 0,
        RGB = 1,
    };
    Q_ENUM(ColourModel)

    enum View {
        Picker = 0,
        Sliders = 1,
        Palettes = 2,
    };
    Q_ENUM(View)

    enum Option : uint {
        AlphaOption = 1,
        TemperatureOption = 2,
    };

    // The levels, in the order of the rows.
    enum Channel {
        RedChannel,
        GreenChannel,
        BlueChannel,
        HueChannel,
        SaturationChannel,
        IntensityChannel,
        TemperatureChannel,
        AlphaChannel,
        ChannelCount,
    };

    // Bits of the update mask: horizontal sliders 0-7 and spin boxes 8-15
    // in channel order, then the wheel's marker and the vertical sliders.
    static constexpr quint32 sliderBit(int channel) { return 1u << channel; }
    static constexpr quint32 spinBoxBit(int channel) { return 1u << (8 + channel); }
    static constexpr quint32 WheelBit = 1u << 16;
    static constexpr quint32 VerticalIntensityBit = 1u << 17;
    static constexpr quint32 VerticalTemperatureBit = 1u << 18;
    static constexpr quint32 VerticalAlphaBit = 1u << 19;
    // Every red, green, blue, hue, saturation and intensity control.
    static constexpr quint32 ChannelGroup = 0x3f | (0x3f << 8) | WheelBit | VerticalIntensityBit;

    explicit ColourPicker(QWidget *parent = nullptr);
    ~ColourPicker() override;

    const RGBData &colour() const { return m_colour; }
    ColourModel colourModel() const { return m_colourModel; }
    // -1 until the first mode is shown.
    int view() const { return m_view; }
    int mode() const { return m_mode; }
    uint options() const { return m_options; }
    bool hasPalettes() const { return m_hasPalettes; }
    // A level, or +infinity when unset.
    float level(Channel channel) const { return m_levels[channel]; }
    static bool isSet(float level);

    void setOption(uint options, bool on);
    void addOverlay(HSPickerOverlay *overlay);
    MultipleHSOverlay *selectionOverlay() const { return m_selectionOverlay; }

    // Chains previous, the spin boxes and the view buttons, then next; gives
    // next, or the last view button when next is null.
    QWidget *setTabOrder(QWidget *previous, QWidget *next);

public slots:
    void setColour(RGBData colour);
    void setColours(std::vector<RGBData> colours);
    void setColourModel(ColourModel colourModel);
    void setView(View view);

signals:
    void colourChanged(RGBData colour);
    void colourModelChanged(ColourModel colourModel);
    void viewChanged(View view);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void handleLevelChange(ColourSlider::Component component, float level);
    void handleSpinBox(ColourSlider::Component component, int value);
    void handleColourPicker(uint hue, uint saturation);
    void onModeActionTriggered(QAction *action);
    void handlePalette(RGBData colour);
    void saveColourToPalette();
    void setPaletteEditEnabled(bool enabled);

private:
    using Levels = std::array<float, ChannelCount>;

    void buildRows(QGridLayout *grid);
    void buildViewControls();
    void switchMode(int mode);
    void leavePalettePage();
    void applyLevels();
    void updateControls(quint32 mask);
    void rgbFromHsv();
    void hsvFromRgb();
    void showOptionRows(uint option, bool on);
    void onPaletteCountChanged();
    void retranslate();
    void retranslateRowLabels();

    Levels m_levels;
    RGBData m_colour;
    int m_view = -1;
    int m_mode = -1;
    ColourModel m_colourModel = RGB;
    bool m_hasPalettes = false;
    uint m_options = 0;

    std::array<QLabel *, ChannelCount> m_labels{};
    std::array<ColourSlider *, ChannelCount> m_sliders{};
    std::array<ColourSpinBox *, ChannelCount> m_spinBoxes{};
    HSPicker *m_hsPicker = nullptr;
    MultipleHSOverlay *m_selectionOverlay = nullptr;
    ColourSlider *m_intensityVertical = nullptr;
    ColourSlider *m_temperatureVertical = nullptr;
    ColourSlider *m_alphaVertical = nullptr;
    ColourLabel *m_colourLabel = nullptr;

    QActionGroup *m_modeGroup = nullptr;
    QAction *m_hsAction = nullptr;
    QAction *m_rgbAction = nullptr;
    QAction *m_cmyAction = nullptr;
    QAction *m_paletteAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_editAction = nullptr;
    QToolButton *m_pickerButton = nullptr;
    QToolButton *m_slidersButton = nullptr;
    QToolButton *m_palettesButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_slidersPage = nullptr;
    ColourPaletteLibraryWidget *m_library = nullptr;
    // A copy of the colour label that flies to the palettes button when a
    // colour is saved; made on the first save.
    ColourLabel *m_flyingSwatch = nullptr;
    QPropertyAnimation *m_flight = nullptr;
};

} // namespace Talvik
