/*
 * Keeps one colour in two forms, m_levels as floats and m_colour as stored bytes, and shows it in
 * sliders, spin boxes, a wheel and a palette page. An edit enters through a handler, which changes
 * the levels and converts between RGB and HSV; applyLevels then writes the bytes and emits
 * colourChanged, and updateControls refreshes the controls named in a bit mask. setColour and
 * setColours replace the levels from outside. The mode actions lead to switchMode, which alone
 * changes m_mode and m_view.
 */
#include "talvik_widgets/colour_picker/colour_picker.h"

#include "talvik_core/core/colour.h"
#include "talvik_widgets/colour/colour_label.h"
#include "talvik_widgets/colour/colour_palette.h"
#include "talvik_widgets/colour/colour_palette_editor.h"
#include "talvik_widgets/colour/colour_spin_box.h"
#include "talvik_widgets/colour/rgb_colour.h"
#include "talvik_widgets/colour_picker/colour_picker_icons.h"
#include "talvik_widgets/colour_picker/hs_picker.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Talvik {

namespace {

// Infinity marks a level without a value. It lies outside the 0 to 1 range of real levels and,
// unlike NaN, equals itself, so isSet can test it with != and setColours finds two unset levels
// equal.
constexpr float Unset = std::numeric_limits<float>::infinity();

// Rounds to the nearest byte, so byte / 255 comes back as the same byte: 128 gives 0.50196, and
// 0.50196 * 255 + 0.5 is cut to 128. A level slightly above 1 is held at 255. The caller must sort
// out Unset first, since converting infinity to int is undefined.
quint8 levelToByte(float level)
{
    return quint8(std::min(int(level * 255.0f + 0.5f), 255));
}

int levelToSpinValue(float level)
{
    return std::min(int(level * 255.0f + 0.5f), 255);
}

// Hue is a circle and its spin box ends at 359, so the remainder takes a hue that rounds up to 360
// back to 0: 0.999 * 360 + 0.5 is 360.14, which becomes 360 and then 0.
int hueToSpinValue(float hue)
{
    return int(hue * 360.0f + 0.5f) % 360;
}

struct RowText
{
    const char *text;
    const char *disambiguation;
};

// The labels of the rows; the first three read C, M, Y in the CMY model.
constexpr RowText RowTexts[ColourPicker::ChannelCount] = {
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "R", "Red abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "G", "Green abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "B", "Blue abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "H", "Hue abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "S", "Saturation abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "I", "Intensity abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "T", "Temperature abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "A", "Alpha abbreviation"),
};
constexpr RowText SubtractiveTexts[3] = {
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "C", "Cyan abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "M", "Magenta abbreviation"),
    QT_TRANSLATE_NOOP3("Talvik::ColourPicker", "Y", "Yellow abbreviation"),
};

constexpr const char *SliderNames[ColourPicker::ChannelCount] = {
    "redSlider",
    "greenSlider",
    "blueSlider",
    "hueSlider",
    "saturationSlider",
    "intensitySlider",
    // Spelt this way since the first version; tests and style sheets find it so.
    "temperatureslider",
    "alphaSlider",
};
constexpr const char *SpinBoxNames[ColourPicker::ChannelCount] = {
    "redSpinBox",        "greenSpinBox",     "blueSpinBox",        "hueSpinBox",
    "saturationSpinBox", "intensitySpinBox", "temperatureSpinBox", "alphaSpinBox",
};
constexpr ColourSlider::Component Components[ColourPicker::ChannelCount] = {
    ColourSlider::Red,        ColourSlider::Green,     ColourSlider::Blue,        ColourSlider::Hue,
    ColourSlider::Saturation, ColourSlider::Intensity, ColourSlider::Temperature, ColourSlider::Alpha,
};
constexpr ColourSlider::Component SubtractiveComponents[3] = {
    ColourSlider::Cyan,
    ColourSlider::Magenta,
    ColourSlider::Yellow,
};
// Rows of the grid; 3 and 7 stay empty between the groups.
constexpr int GridRows[ColourPicker::ChannelCount] = {0, 1, 2, 4, 5, 6, 8, 9};

// Orange through white to blue, the way a lamp's colour temperature reads.
QGradientStops temperatureStops()
{
    return {{0.0, QColor(255, 128, 0)}, {0.5, QColor(255, 255, 255)}, {1.0, QColor(0, 128, 255)}};
}

// Channel levels of a stored colour: level = byte / 255 where the bit is set;
// hue, saturation and intensity only when red, green and blue all are.
std::array<float, ColourPicker::ChannelCount> levelsOf(const RGBData &colour)
{
    std::array<float, ColourPicker::ChannelCount> levels;
    // Filling first leaves hue, saturation and intensity unset when red, green or blue is missing,
    // as the conversion below is then skipped.
    levels.fill(Unset);
    auto byteLevel = [](quint8 byte, bool set) { return set ? float(byte) / 255.0f : Unset; };
    levels[ColourPicker::RedChannel] = byteLevel(colour.red, colour.mask & RGBData::RedSet);
    levels[ColourPicker::GreenChannel] = byteLevel(colour.green, colour.mask & RGBData::GreenSet);
    levels[ColourPicker::BlueChannel] = byteLevel(colour.blue, colour.mask & RGBData::BlueSet);
    levels[ColourPicker::AlphaChannel] = byteLevel(colour.alpha, colour.mask & RGBData::AlphaSet);
    levels[ColourPicker::TemperatureChannel] = byteLevel(colour.temperature, colour.mask & RGBData::TemperatureSet);
    constexpr quint8 rgb = RGBData::RedSet | RGBData::GreenSet | RGBData::BlueSet;
    if ((colour.mask & rgb) == rgb) {
        rgbToHsv(levels[ColourPicker::RedChannel], levels[ColourPicker::GreenChannel],
                 levels[ColourPicker::BlueChannel], levels[ColourPicker::HueChannel],
                 levels[ColourPicker::SaturationChannel], levels[ColourPicker::IntensityChannel]);
    }
    return levels;
}

bool hasRgb(const RGBData &colour)
{
    constexpr quint8 rgb = RGBData::RedSet | RGBData::GreenSet | RGBData::BlueSet;
    return (colour.mask & rgb) == rgb;
}

} // namespace

bool ColourPicker::isSet(float level)
{
    return level != Unset;
}

ColourPicker::ColourPicker(QWidget *parent) : QWidget(parent)
{
    static const bool registered =
        (qRegisterMetaType<std::vector<RGBData>>("std::vector<RGBData>"),
         qRegisterMetaType<ColourSlider::Component>("ColourSlider::Component"),
         qRegisterMetaType<ColourModel>("ColourModel"), qRegisterMetaType<View>("View"), true);
    (void)registered;
    initialiseColourPickerIcons();
    m_levels.fill(Unset);

    m_slidersPage = new QWidget(this);
    auto *grid = new QGridLayout(m_slidersPage);
    grid->setContentsMargins(0, 0, 0, 0);
    buildRows(grid);
    buildViewControls();

    // The optional rows wait for their options.
    for (int channel : {TemperatureChannel, AlphaChannel}) {
        m_labels[channel]->hide();
        m_sliders[channel]->hide();
        m_spinBoxes[channel]->hide();
    }
    m_temperatureVertical->hide();
    m_alphaVertical->hide();

    retranslate();
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    // Nobody listens yet: this only gives every control a value.
    setColour(RGBData(0, 0, 0, 255, 128, RGBData::AllSet));
    m_hsAction->trigger();
}

ColourPicker::~ColourPicker() = default;

// Gives each channel a row with a label, a horizontal slider and a spin box; intensity,
// temperature and alpha get a second, vertical slider beside the wheel. Both sliders of a level
// report to handleLevelChange, which has to tell them apart.
void ColourPicker::buildRows(QGridLayout *grid)
{
    for (int channel = 0; channel < ChannelCount; ++channel) {
        auto *label = new QLabel(m_slidersPage);
        label->setAlignment(Qt::AlignCenter);
        auto *slider = new ColourSlider(Components[channel], Qt::Horizontal, m_slidersPage);
        slider->setObjectName(SliderNames[channel]);
        auto *spinBox = new ColourSpinBox(Components[channel], m_slidersPage);
        spinBox->setObjectName(SpinBoxNames[channel]);
        grid->addWidget(label, GridRows[channel], 0);
        grid->addWidget(slider, GridRows[channel], 1);
        grid->addWidget(spinBox, GridRows[channel], 2);
        m_labels[channel] = label;
        m_sliders[channel] = slider;
        m_spinBoxes[channel] = spinBox;
        connect(slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged), this,
                &ColourPicker::handleLevelChange);
        connect(spinBox, &ColourSpinBox::colourChanged, this, &ColourPicker::handleSpinBox);
    }
    grid->setRowStretch(10, 1);

    m_hsPicker = new HSPicker(m_slidersPage);
    m_hsPicker->setObjectName("hsPicker");
    m_selectionOverlay = new MultipleHSOverlay(this);
    m_hsPicker->addOverlay(m_selectionOverlay);
    connect(m_hsPicker, &HSPicker::colourSelectInProgress, this, &ColourPicker::handleColourPicker);
    grid->addWidget(m_hsPicker, 0, 3, 11, 1);

    auto vertical = [&](ColourSlider::Component component, const char *name, int column) {
        auto *slider = new ColourSlider(component, Qt::Vertical, m_slidersPage);
        slider->setObjectName(name);
        connect(slider, qOverload<ColourSlider::Component, float>(&ColourSlider::levelChanged), this,
                &ColourPicker::handleLevelChange);
        grid->addWidget(slider, 0, column, 11, 1);
        return slider;
    };
    m_intensityVertical = vertical(ColourSlider::Intensity, "intensityVerticalSlider", 4);
    m_temperatureVertical = vertical(ColourSlider::Temperature, "temperatureVerticalSlider", 5);
    m_alphaVertical = vertical(ColourSlider::Alpha, "alphaVerticalSlider", 6);

    m_sliders[TemperatureChannel]->setGradient(temperatureStops());
    m_temperatureVertical->setGradient(temperatureStops());
}

void ColourPicker::buildViewControls()
{
    m_colourLabel = new ColourLabel(this);
    m_colourLabel->setFixedSize(40, 40);

    // The exclusive group keeps one mode checked and passes on the triggered action with its
    // number as data: 0 for the wheel, 1 for the RGB sliders, 2 for the CMY sliders, 3 for the
    // palettes. switchMode works with these numbers.
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    auto modeAction = [&](int mode, const char *name, ColourPickerIcon icon) {
        auto *action = new QAction(QIcon(colourPickerIconPath(icon)), QString(), m_modeGroup);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setData(mode);
        return action;
    };
    m_hsAction = modeAction(0, "hsAction", ColourPickerIcon::HSPicker);
    m_rgbAction = modeAction(1, "rgbAction", ColourPickerIcon::RGBSliders);
    m_cmyAction = modeAction(2, "cmyAction", ColourPickerIcon::CMYSliders);
    m_paletteAction = modeAction(3, "paletteAction", ColourPickerIcon::Palettes);
    connect(m_modeGroup, &QActionGroup::triggered, this, &ColourPicker::onModeActionTriggered);

    m_pickerButton = new QToolButton(this);
    m_pickerButton->setObjectName("pickerButton");
    m_pickerButton->setDefaultAction(m_hsAction);

    m_slidersButton = new QToolButton(this);
    m_slidersButton->setObjectName("slidersButton");
    auto *slidersMenu = new QMenu(m_slidersButton);
    slidersMenu->addAction(m_rgbAction);
    slidersMenu->addAction(m_cmyAction);
    m_slidersButton->setMenu(slidersMenu);
    m_slidersButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_slidersButton->setDefaultAction(m_colourModel == CMY ? m_cmyAction : m_rgbAction);

    m_palettesButton = new QToolButton(this);
    m_palettesButton->setObjectName("palettesButton");
    m_palettesButton->setDefaultAction(m_paletteAction);

    m_saveAction = new QAction(this);
    m_saveAction->setObjectName("saveAction");
    m_saveAction->setEnabled(false);
    connect(m_saveAction, &QAction::triggered, this, &ColourPicker::saveColourToPalette);
    m_saveButton = new QToolButton(this);
    m_saveButton->setDefaultAction(m_saveAction);

    m_editAction = new QAction(this);
    m_editAction->setObjectName("editAction");
    m_editAction->setCheckable(true);
    connect(m_editAction, &QAction::toggled, this, &ColourPicker::setPaletteEditEnabled);
    m_editButton = new QToolButton(this);
    m_editButton->setDefaultAction(m_editAction);
    m_editButton->hide();

    m_library = new ColourPaletteLibraryWidget(this);
    connect(m_library, &ColourPaletteLibraryWidget::colourSelected, this, &ColourPicker::handlePalette);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_slidersPage);
    m_stack->addWidget(m_library);

    auto *column = new QVBoxLayout();
    column->setSpacing(4);
    column->addWidget(m_pickerButton);
    column->addWidget(m_slidersButton);
    column->addWidget(m_palettesButton);
    column->addStretch(1);
    column->addWidget(m_saveButton);
    column->addWidget(m_editButton);
    column->addWidget(m_colourLabel);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack, 1);
    layout->addLayout(column);

    ColourPaletteModel *palettes = ColourPaletteModel::instance();
    connect(palettes, &QAbstractItemModel::rowsInserted, this, &ColourPicker::onPaletteCountChanged);
    connect(palettes, &QAbstractItemModel::rowsRemoved, this, &ColourPicker::onPaletteCountChanged);
    connect(palettes, &QAbstractItemModel::modelReset, this, &ColourPicker::onPaletteCountChanged);
    // The model's signals tell of later changes only, so the palettes it already holds are counted
    // here. The palettes and save buttons must exist by now.
    onPaletteCountChanged();
}

// Compares old and new bits, so that an option which does not change keeps its rows and its part
// of the colour. m_options is written first, because applyLevels reads it to choose between a
// level and the fixed value.
void ColourPicker::setOption(uint options, bool on)
{
    const uint before = m_options;
    m_options = on ? (m_options | options) : (m_options & ~options);
    for (uint option : {uint(AlphaOption), uint(TemperatureOption)}) {
        const bool wasOn = before & option;
        const bool isOn = m_options & option;
        if (wasOn == isOn)
            continue;
        showOptionRows(option, isOn);
        if (isOn)
            continue;
        // The colour drops back to opaque or to neutral temperature.
        if (option == AlphaOption) {
            if (m_levels[AlphaChannel] == 1.0f)
                continue;
            applyLevels();
            updateControls(sliderBit(AlphaChannel) | spinBoxBit(AlphaChannel) | VerticalAlphaBit);
        } else {
            applyLevels();
            updateControls(sliderBit(TemperatureChannel) | spinBoxBit(TemperatureChannel) | VerticalTemperatureBit);
        }
    }
}

// The label and spin box follow the option alone, while the sliders also depend on the view:
// horizontal with the sliders, vertical with the wheel. switchMode applies the options again when
// it shows either of these views.
void ColourPicker::showOptionRows(uint option, bool on)
{
    const int channel = option == AlphaOption ? AlphaChannel : TemperatureChannel;
    ColourSlider *vertical = option == AlphaOption ? m_alphaVertical : m_temperatureVertical;
    m_labels[channel]->setVisible(on);
    m_spinBoxes[channel]->setVisible(on);
    m_sliders[channel]->setVisible(on && m_view == Sliders);
    vertical->setVisible(on && m_view == Picker);
}

void ColourPicker::addOverlay(HSPickerOverlay *overlay)
{
    m_hsPicker->addOverlay(overlay);
}

// Links neighbours from front to back, since QWidget::setTabOrder puts its second widget after its
// first and a later pair builds on the one before. Either end may be null. The last widget of the
// chain is returned, so the caller can go on from it.
QWidget *ColourPicker::setTabOrder(QWidget *previous, QWidget *next)
{
    std::vector<QWidget *> chain;
    if (previous)
        chain.push_back(previous);
    for (ColourSpinBox *spinBox : m_spinBoxes)
        chain.push_back(spinBox);
    chain.push_back(m_pickerButton);
    chain.push_back(m_slidersButton);
    chain.push_back(m_palettesButton);
    if (next)
        chain.push_back(next);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    return next ? next : m_palettesButton;
}

void ColourPicker::hsvFromRgb()
{
    if (!isSet(m_levels[RedChannel]) || !isSet(m_levels[GreenChannel]) || !isSet(m_levels[BlueChannel]))
        return;
    rgbToHsv(m_levels[RedChannel], m_levels[GreenChannel], m_levels[BlueChannel], m_levels[HueChannel],
             m_levels[SaturationChannel], m_levels[IntensityChannel]);
}

// Requires hue, saturation and intensity to be set. It has no test of its own, so the callers fill
// in missing ones first; Unset would otherwise enter the arithmetic as infinity.
void ColourPicker::rgbFromHsv()
{
    hsvToRgb(m_levels[HueChannel], m_levels[SaturationChannel], m_levels[IntensityChannel], m_levels[RedChannel],
             m_levels[GreenChannel], m_levels[BlueChannel]);
}

// Works on a copy of m_colour, so an unset level leaves its byte and mask bit alone. After
// setColours with (255, 0, 0) and (255, 255, 0), red is 1, blue is 0 and green is unset; a green
// slider moved to 0.5 then gives 255, 128, 0. Mask bits are only added here, never taken away.
void ColourPicker::applyLevels()
{
    RGBData colour = m_colour;
    auto apply = [&](float level, quint8 &byte, quint8 bit) {
        if (!isSet(level))
            return;
        byte = levelToByte(level);
        colour.mask |= bit;
    };
    apply(m_levels[RedChannel], colour.red, RGBData::RedSet);
    apply(m_levels[GreenChannel], colour.green, RGBData::GreenSet);
    apply(m_levels[BlueChannel], colour.blue, RGBData::BlueSet);
    // Without the option the level is ignored and alpha is fixed at 255, so that its bit is set
    // even though the user has no control for it. Temperature is treated the same way with 128.
    if (m_options & AlphaOption) {
        apply(m_levels[AlphaChannel], colour.alpha, RGBData::AlphaSet);
    } else {
        colour.alpha = 255;
        colour.mask |= RGBData::AlphaSet;
    }
    if (m_options & TemperatureOption) {
        apply(m_levels[TemperatureChannel], colour.temperature, RGBData::TemperatureSet);
    } else {
        colour.temperature = 128;
        colour.mask |= RGBData::TemperatureSet;
    }
    // A slider can move by less than one byte step: 0.5 and 0.501 both give 128. Such a move
    // leaves the stored colour as it is and emits nothing.
    if (colour == m_colour)
        return;
    m_colour = colour;
    m_selectionOverlay->clear();
    emit colourChanged(m_colour);
}

// Writes the levels into the controls whose bits are in the mask, and m_colour into the gradients,
// the label and the save action whatever the mask. A handler leaves out the control that reported
// the change, so that it is not rewritten while the user works with it. Both forms of the colour
// must be up to date, hence the call after applyLevels.
void ColourPicker::updateControls(quint32 mask)
{
    const bool subtractive = m_colourModel == CMY;
    // The first three levels are stored as RGB in both models and only turned over for display: in
    // CMY a red of 200 / 255 is shown as 55 / 255, and the spin box reads 55.
    auto shownLevel = [&](int channel) {
        const float level = m_levels[channel];
        return channel < 3 && subtractive ? 1.0f - level : level;
    };
    auto setSlider = [&](ColourSlider *slider, int channel) {
        // The test takes the stored level and not the shown one, because 1 - infinity is minus
        // infinity, which isSet would accept as a value.
        if (isSet(m_levels[channel]))
            slider->setLevel(shownLevel(channel));
        else
            slider->clearLevel();
    };

    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (mask & sliderBit(channel))
            setSlider(m_sliders[channel], channel);
        if (!(mask & spinBoxBit(channel)))
            continue;
        ColourSpinBox *spinBox = m_spinBoxes[channel];
        const QSignalBlocker blocker(spinBox);
        if (!isSet(m_levels[channel])) {
            // The order matters: setValue writes text, so clear() has to come last to leave the
            // box empty. It also sets the last value to -1, so a 0 typed afterwards still counts
            // as a change although value() was 0 before.
            spinBox->setValue(0);
            spinBox->clear();
            continue;
        }
        const int value =
            channel == HueChannel ? hueToSpinValue(m_levels[channel]) : levelToSpinValue(shownLevel(channel));
        spinBox->setValue(value);
        spinBox->setLastValue(value);
    }
    if (mask & VerticalIntensityBit)
        setSlider(m_intensityVertical, IntensityChannel);
    if (mask & VerticalTemperatureBit)
        setSlider(m_temperatureVertical, TemperatureChannel);
    if (mask & VerticalAlphaBit)
        setSlider(m_alphaVertical, AlphaChannel);

    // The wheel takes hue and saturation in whole units, cut rather than rounded: levels of 0.5
    // and 0.5 give 180 and 127. Without full RGB, or with either level unset, it is cleared
    // instead.
    if (mask & WheelBit) {
        if (!hasRgb(m_colour) || !isSet(m_levels[HueChannel]) || !isSet(m_levels[SaturationChannel]))
            m_hsPicker->clearColour();
        else
            m_hsPicker->setColour(uint(m_levels[HueChannel] * 360.0f), uint(m_levels[SaturationChannel] * 255.0f));
    }

    // The gradients preview the colour whatever was edited; temperature has
    // its own fixed gradient.
    const QColor shown = toQColor(m_colour);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (channel != TemperatureChannel)
            m_sliders[channel]->setColour(shown);
    }
    m_intensityVertical->setColour(shown);
    m_alphaVertical->setColour(shown);

    m_colourLabel->setColour(m_colour);
    m_saveAction->setEnabled(m_colour.isComplete());
}

// Stores the level, brings the other colour form into line, then applies and refreshes. RGB edits
// derive HSV. HSV edits derive RGB and do not convert back, so the chosen hue survives a
// saturation of 0, which as RGB is a plain grey without a hue.
void ColourPicker::handleLevelChange(ColourSlider::Component component, float level)
{
    // The horizontal and vertical sliders of a level report the same component, so only the sender
    // tells which of them to leave out of the mask.
    const QObject *from = sender();
    quint32 mask = ChannelGroup;
    switch (component) {
    case ColourSlider::Red:
    case ColourSlider::Green:
    case ColourSlider::Blue:
        // The component serves as an index, which relies on Red, Green and Blue having the values
        // of the first three channels.
        m_levels[component] = level;
        hsvFromRgb();
        mask = ChannelGroup & ~sliderBit(component);
        break;
    case ColourSlider::Cyan:
    case ColourSlider::Magenta:
    case ColourSlider::Yellow: {
        // Cyan, Magenta and Yellow must follow each other in the enum for the difference to give
        // 0, 1 or 2. A cyan of 0.25 is then stored as a red of 0.75.
        const int channel = component - ColourSlider::Cyan;
        m_levels[channel] = 1.0f - level;
        hsvFromRgb();
        mask = ChannelGroup & ~sliderBit(channel);
        break;
    }
    case ColourSlider::Hue:
        // Coming from no colour, a grey or black would hide the hue the user
        // is choosing: show it at full strength.
        if (!isSet(m_levels[HueChannel])) {
            if (m_levels[SaturationChannel] == 0.0f)
                m_levels[SaturationChannel] = 1.0f;
            if (m_levels[IntensityChannel] == 0.0f)
                m_levels[IntensityChannel] = 1.0f;
        }
        m_levels[HueChannel] = level;
        if (!isSet(m_levels[SaturationChannel]))
            m_levels[SaturationChannel] = 0.0f;
        if (!isSet(m_levels[IntensityChannel]))
            m_levels[IntensityChannel] = 1.0f;
        rgbFromHsv();
        mask = ChannelGroup & ~sliderBit(HueChannel);
        break;
    case ColourSlider::Saturation:
        m_levels[SaturationChannel] = level;
        // Missing levels get defaults: a saturation of 0.5 chosen from nothing is joined by hue 0
        // and intensity 1, so that rgbFromHsv has three real levels to work on.
        if (!isSet(m_levels[HueChannel]))
            m_levels[HueChannel] = 0.0f;
        if (!isSet(m_levels[IntensityChannel]))
            m_levels[IntensityChannel] = 1.0f;
        rgbFromHsv();
        mask = ChannelGroup & ~sliderBit(SaturationChannel);
        break;
    case ColourSlider::Intensity:
        m_levels[IntensityChannel] = level;
        if (!isSet(m_levels[HueChannel]))
            m_levels[HueChannel] = 0.0f;
        if (!isSet(m_levels[SaturationChannel]))
            m_levels[SaturationChannel] = 0.0f;
        rgbFromHsv();
        mask = ChannelGroup & ~(from == m_intensityVertical ? VerticalIntensityBit : sliderBit(IntensityChannel));
        break;
    case ColourSlider::Alpha:
        m_levels[AlphaChannel] = level;
        // Alpha takes no part in RGB or HSV, so nothing is converted and the mask names only the
        // two alpha controls that were not moved. Temperature works the same way.
        mask = from == m_alphaVertical ? sliderBit(AlphaChannel) | spinBoxBit(AlphaChannel)
                                       : spinBoxBit(AlphaChannel) | VerticalAlphaBit;
        break;
    case ColourSlider::Temperature:
        m_levels[TemperatureChannel] = level;
        mask = from == m_temperatureVertical ? sliderBit(TemperatureChannel) | spinBoxBit(TemperatureChannel)
                                             : spinBoxBit(TemperatureChannel) | VerticalTemperatureBit;
        break;
    default: break;
    }
    applyLevels();
    updateControls(mask);
}

// Does for typed and stepped numbers what handleLevelChange does for sliders, after scaling them
// to levels. The sender is not needed, since a channel has one spin box; its sliders all stay in
// the mask and follow.
void ColourPicker::handleSpinBox(ColourSlider::Component component, int value)
{
    quint32 mask = ChannelGroup;
    switch (component) {
    case ColourSlider::Red:
    case ColourSlider::Green:
    case ColourSlider::Blue:
        // The spin boxes keep the components Red, Green and Blue in both models, because
        // setColourModel changes only those of the sliders. In CMY the number is therefore turned
        // over here: 55 becomes 200 / 255.
        m_levels[component] = m_colourModel == RGB ? float(value) / 255.0f : float(255 - value) / 255.0f;
        hsvFromRgb();
        mask = ChannelGroup & ~spinBoxBit(component);
        break;
    case ColourSlider::Hue:
        // Hue is divided by 360 and not by its maximum of 359, as 360 would be 0 again: 180 gives
        // 0.5, and 359 stays just below 1.
        m_levels[HueChannel] = float(value) / 360.0f;
        if (!isSet(m_levels[SaturationChannel]))
            m_levels[SaturationChannel] = 0.0f;
        if (!isSet(m_levels[IntensityChannel]))
            m_levels[IntensityChannel] = 1.0f;
        rgbFromHsv();
        mask = ChannelGroup & ~spinBoxBit(HueChannel);
        break;
    case ColourSlider::Saturation:
        m_levels[SaturationChannel] = float(value) / 255.0f;
        if (!isSet(m_levels[HueChannel]))
            m_levels[HueChannel] = 0.0f;
        if (!isSet(m_levels[IntensityChannel]))
            m_levels[IntensityChannel] = 1.0f;
        rgbFromHsv();
        mask = ChannelGroup & ~spinBoxBit(SaturationChannel);
        break;
    case ColourSlider::Intensity:
        m_levels[IntensityChannel] = float(value) / 255.0f;
        if (!isSet(m_levels[HueChannel]))
            m_levels[HueChannel] = 0.0f;
        if (!isSet(m_levels[SaturationChannel]))
            m_levels[SaturationChannel] = 0.0f;
        rgbFromHsv();
        mask = ChannelGroup & ~spinBoxBit(IntensityChannel);
        break;
    case ColourSlider::Alpha:
        m_levels[AlphaChannel] = float(value) / 255.0f;
        mask = sliderBit(AlphaChannel) | VerticalAlphaBit;
        break;
    case ColourSlider::Temperature:
        m_levels[TemperatureChannel] = float(value) / 255.0f;
        mask = sliderBit(TemperatureChannel) | VerticalTemperatureBit;
        break;
    default: break;
    }
    applyLevels();
    updateControls(mask);
}

void ColourPicker::handleColourPicker(uint hue, uint saturation)
{
    quint32 mask = 0x1f | (0x1f << 8) | WheelBit;
    // A pick on black or on no colour at all would stay black: the wheel
    // shows full intensity, so the pick starts there.
    if (!hasRgb(m_colour) || !isSet(m_levels[IntensityChannel]) || m_levels[IntensityChannel] == 0.0f) {
        // The intensity changes along with the pick here, so its controls need a refresh too and
        // the mask becomes the whole ChannelGroup.
        m_levels[IntensityChannel] = 1.0f;
        mask = ChannelGroup;
    }
    m_levels[HueChannel] = float(hue) / 360.0f;
    m_levels[SaturationChannel] = float(std::min(saturation, 255u)) / 255.0f;
    rgbFromHsv();
    applyLevels();
    updateControls(mask);
}

// Replaces the levels as a whole instead of going through applyLevels, which could not unset a
// channel: a colour without the red bit leaves the red controls empty. The controls are refreshed
// before colourChanged goes out, and an equal colour refreshes them without a signal.
void ColourPicker::setColour(RGBData colour)
{
    const RGBData before = m_colour;
    // Alpha is fixed before the comparison below, so while the option is off, a colour that
    // differs from an opaque one in alpha alone emits nothing.
    if (!(m_options & AlphaOption)) {
        colour.alpha = 255;
        colour.mask |= RGBData::AlphaSet;
    }
    m_colour = colour;
    m_levels = levelsOf(colour);

    quint32 mask = ChannelGroup;
    if (m_options & TemperatureOption)
        mask |= sliderBit(TemperatureChannel) | spinBoxBit(TemperatureChannel) | VerticalTemperatureBit;
    if (m_options & AlphaOption)
        mask |= sliderBit(AlphaChannel) | spinBoxBit(AlphaChannel) | VerticalAlphaBit;
    updateControls(mask);
    m_selectionOverlay->clear();
    if (m_colour != before)
        emit colourChanged(m_colour);
}

// Shows the colours of a selection. A level stays only where the colours agree: (255, 0, 0) and
// (255, 255, 0) keep red 1 and blue 0 but lose green and hue. m_colour stays only if the colours
// are equal. No colourChanged is emitted, and an empty list leaves every level unset.
void ColourPicker::setColours(std::vector<RGBData> colours)
{
    m_levels.fill(Unset);
    m_colour = RGBData();
    bool first = true;
    for (const RGBData &colour : colours) {
        // One incomplete colour makes the whole selection count as having nothing in common, so
        // what was gathered so far is dropped and the rest is not looked at.
        if (!colour.isComplete()) {
            m_levels.fill(Unset);
            m_colour = RGBData();
            break;
        }
        const Levels levels = levelsOf(colour);
        if (first) {
            m_colour = colour;
            m_levels = levels;
            first = false;
            continue;
        }
        if (colour != m_colour)
            m_colour = RGBData();
        for (int channel = 0; channel < ChannelCount; ++channel) {
            // A level that is already unset stays so, because a later real level differs from
            // infinity.
            if (m_levels[channel] != levels[channel])
                m_levels[channel] = Unset;
        }
    }

    quint32 mask = ChannelGroup;
    if (m_options & TemperatureOption)
        mask |= sliderBit(TemperatureChannel) | spinBoxBit(TemperatureChannel) | VerticalTemperatureBit;
    if (m_options & AlphaOption)
        mask |= sliderBit(AlphaChannel) | spinBoxBit(AlphaChannel) | VerticalAlphaBit;
    if (m_colour.isComplete() && !(m_options & AlphaOption))
        m_colour.alpha = 255;

    if (!m_colour.isComplete()) {
        // No single colour: every object's colour gets its own mark instead.
        m_selectionOverlay->setColours(std::move(colours));
        m_hsPicker->clearColour();
        mask &= ~WheelBit;
    } else {
        m_selectionOverlay->clear();
    }
    updateControls(mask);
}

// Changes how the first three rows read and not the colour itself: the levels and m_colour stay as
// they are, so colourModelChanged is emitted without a colourChanged.
void ColourPicker::setColourModel(ColourModel colourModel)
{
    if (colourModel == m_colourModel)
        return;
    {
        // A new component or a turned-over level must not come back as an edit through the
        // handlers. The blockers end with this scope, before the action is triggered.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (int channel = 0; channel < 3; ++channel) {
            blockers.push_back(std::make_unique<QSignalBlocker>(m_sliders[channel]));
            blockers.push_back(std::make_unique<QSignalBlocker>(m_spinBoxes[channel]));
        }
        m_colourModel = colourModel;
        for (int channel = 0; channel < 3; ++channel)
            m_sliders[channel]->setComponent(colourModel == CMY ? SubtractiveComponents[channel] : Components[channel]);
        retranslateRowLabels();
        updateControls(sliderBit(RedChannel) | sliderBit(GreenChannel) | sliderBit(BlueChannel) |
                       spinBoxBit(RedChannel) | spinBoxBit(GreenChannel) | spinBoxBit(BlueChannel));
    }
    QAction *action = colourModel == CMY ? m_cmyAction : m_rgbAction;
    m_slidersButton->setDefaultAction(action);
    // On a call from outside, the trigger leads to switchMode, which stores the new mode and calls
    // back here; the model is equal by then, so the nested call returns at once. When a click on
    // the action started the change, the action is already checked and is not triggered again.
    if (m_view == Sliders && !action->isChecked())
        action->trigger();
    emit colourModelChanged(colourModel);
}

// Goes through the actions and not straight to switchMode, so that the checked action and the view
// agree. Asking for the palettes while there are none changes nothing.
void ColourPicker::setView(View view)
{
    if (view == m_view)
        return;
    switch (view) {
    case Palettes:
        if (m_hasPalettes)
            m_paletteAction->trigger();
        break;
    case Sliders: (m_colourModel == CMY ? m_cmyAction : m_rgbAction)->trigger(); break;
    case Picker: m_hsAction->trigger(); break;
    }
}

void ColourPicker::onModeActionTriggered(QAction *action)
{
    switchMode(action->data().toInt());
}

// Shows and hides the controls of a mode. RGB and CMY are two modes of the one Sliders view, so
// changing between them emits colourModelChanged but no viewChanged.
void ColourPicker::switchMode(int mode)
{
    if (mode == m_mode)
        return;
    const int before = m_view;
    switch (mode) {
    case 3:
        // setChecked emits toggled but not triggered, so putting the check back does not enter
        // this method again.
        if (!m_hasPalettes) {
            // The action group already checked the palette action: put the
            // check back on the mode that stays.
            if (m_mode == 0)
                m_hsAction->setChecked(true);
            else if (m_mode == 1)
                m_rgbAction->setChecked(true);
            else if (m_mode == 2)
                m_cmyAction->setChecked(true);
            return;
        }
        m_mode = 3;
        m_editButton->show();
        m_saveButton->hide();
        m_stack->setCurrentWidget(m_library);
        m_view = Palettes;
        break;
    case 1:
    case 2:
        m_mode = mode;
        m_hsPicker->hide();
        m_intensityVertical->hide();
        m_temperatureVertical->hide();
        m_alphaVertical->hide();
        // All rows are shown first, and the two optional ones are then set by their options.
        for (int channel = 0; channel < ChannelCount; ++channel)
            m_sliders[channel]->show();
        m_sliders[TemperatureChannel]->setVisible(m_options & TemperatureOption);
        m_sliders[AlphaChannel]->setVisible(m_options & AlphaOption);
        setColourModel(mode == 2 ? CMY : RGB);
        leavePalettePage();
        m_view = Sliders;
        break;
    case 0:
        m_mode = 0;
        for (ColourSlider *slider : m_sliders)
            slider->hide();
        m_hsPicker->show();
        m_intensityVertical->show();
        m_temperatureVertical->setVisible(m_options & TemperatureOption);
        m_alphaVertical->setVisible(m_options & AlphaOption);
        leavePalettePage();
        m_view = Picker;
        break;
    default: return;
    }
    if (m_view != before)
        emit viewChanged(View(m_view));
}

// Unchecking the edit action reaches setPaletteEditEnabled through its toggled signal, so that
// editing does not go on behind the sliders page.
void ColourPicker::leavePalettePage()
{
    m_editAction->setChecked(false);
    m_editButton->hide();
    m_saveButton->setVisible(m_hasPalettes);
    m_stack->setCurrentWidget(m_slidersPage);
}

// Without palettes the palette page cannot stay open. While the picker is hidden the change to the
// wheel waits, and showEvent makes it.
void ColourPicker::onPaletteCountChanged()
{
    m_hasPalettes = ColourPaletteModel::instance()->rowCount() > 0;
    m_palettesButton->setVisible(m_hasPalettes);
    m_saveButton->setVisible(m_hasPalettes && m_view != Palettes);
    if (isVisible() && !m_hasPalettes && m_view == Palettes)
        m_hsAction->trigger();
}

void ColourPicker::retranslateRowLabels()
{
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const RowText &text = channel < 3 && m_colourModel == CMY ? SubtractiveTexts[channel] : RowTexts[channel];
        m_labels[channel]->setText(tr(text.text, text.disambiguation));
    }
}

void ColourPicker::retranslate()
{
    retranslateRowLabels();
    m_hsAction->setText(tr("HSI"));
    m_rgbAction->setText(tr("RGB"));
    m_cmyAction->setText(tr("CMY"));
    m_paletteAction->setText(tr("Palette"));
    m_saveAction->setText(tr("Save"));
    m_saveAction->setToolTip(tr("Save to palette"));
    m_editAction->setText(tr("Edit"));
    m_editAction->setToolTip(tr("Edit palette"));
}

void ColourPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ColourPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_hasPalettes && m_view == Palettes)
        m_hsAction->trigger();
}

// Hiding the picker also ends palette editing, so it does not come back in edit mode when shown
// again.
void ColourPicker::hideEvent(QHideEvent *event)
{
    m_editAction->setChecked(false);
    QWidget::hideEvent(event);
}

void ColourPicker::handlePalette(RGBData colour)
{
    setColour(colour);
}

void ColourPicker::saveColourToPalette()
{
    if (!m_colour.isComplete())
        return;
    m_library->saveColour(m_colour);

    // The saved colour flies from the colour label into the palettes button,
    // so that the user sees where it went.
    if (!m_flyingSwatch) {
        // Made at the first save and used again later. With the picker as its parent it shares the
        // coordinates of the label and the button, whose geometries it takes. Mouse events pass
        // through it to what lies below.
        m_flyingSwatch = new ColourLabel(this);
        m_flyingSwatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_flyingSwatch->hide();
        m_flight = new QPropertyAnimation(m_flyingSwatch, "geometry", m_flyingSwatch);
        m_flight->setDuration(400);
        m_flight->setEasingCurve(QEasingCurve::OutQuint);
        connect(m_flight, &QPropertyAnimation::finished, m_flyingSwatch, &QWidget::hide);
    }
    // A save during a flight starts over from the label with the new colour.
    m_flight->stop();
    m_flyingSwatch->setColour(m_colour);
    m_flight->setStartValue(m_colourLabel->geometry());
    m_flight->setEndValue(m_palettesButton->geometry());
    // Placed before it is shown, so that it does not appear for a moment where the last flight
    // ended.
    m_flyingSwatch->setGeometry(m_colourLabel->geometry());
    m_flyingSwatch->show();
    m_flyingSwatch->raise();
    m_flight->start();
}

void ColourPicker::setPaletteEditEnabled(bool enabled)
{
    m_library->setPaletteEditEnabled(enabled);
}

} // namespace Talvik
