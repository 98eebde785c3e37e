/*
 * Declares the controls that can stand on an interface page: an abstract base and six kinds of it.
 * The base holds geometry, texts, skin name and a linked id, while each kind adds its own settings
 * and answers through virtual methods, so code that holds an InterfaceControl can store, copy,
 * theme or draw it without knowing the kind. The initial values of the fields matter beyond new
 * controls: reading an older file can leave a field untouched, and a freshly made object then ends
 * up with that default. A new field therefore needs a fitting default, the same place in read and
 * write, and a version check in read.
 */
#pragma once

#include "forvane/interface/controls/interface_renderer.h"
#include "record_kit/record_base.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace Forvane {

// The item type under which a theme keeps the skins and values of a control
// kind: 1 button, 2 slider, 3 colour picker, 4 keypad, 5 label → 6,
// 6 clock → 7; any other kind 0 (item type 5 is the page switcher).
qint32 itemTypeOfControlKind(qint32 kind);

// One element on a page of a touch interface. Pages list their controls by
// object id; a control knows nothing of its page. The six kinds store the
// common fields first, then their own.
class InterfaceControl : public AbstractStoredRecord<TypeCode::InterfaceControl>, public ThemedInterfaceObject
{
public:
    static constexpr quint32 arrayId = 26;
    // Qt alignment flags: horizontally and vertically centred.
    static constexpr qint32 centredHorizontally = 4;
    static constexpr qint32 centredVertically = 128;
    // Marks a role byte that holds no index. roleIndex also gives it for a role the control
    // doesn't have, so a caller can't tell the two cases apart by the value.
    static constexpr quint8 noRoleIndex = 255;
    // Alignments are stored from this format on.
    static constexpr quint16 firstAlignmentVersion = 79;
    // Up to this format word wrap was a byte.
    static constexpr quint16 lastWordWrapByteVersion = 50;

    // These numbers are not theme item types, although they agree up to Keypad: Label is 5 here
    // and has item type 6.
    enum Kind : qint32 {
        Button = 1,
        Slider = 2,
        ColourPicker = 3,
        Keypad = 4,
        Label = 5,
        Clock = 6,
    };

    // Like clone, with the role bytes of the copy cleared (255).
    virtual std::unique_ptr<InterfaceControl> duplicate() const = 0;
    // Each kind returns a constant from the enum above, and itemType is derived from it.
    virtual qint32 kind() const = 0;
    qint32 itemType() const { return itemTypeOfControlKind(kind()); }
    // "control" and the object id as an unsigned number.
    virtual QString defaultName() const;
    // A button has role 1, a slider roles 2 and 3; any other gives 255 and
    // ignores the setter.
    virtual quint8 roleIndex(int role) const;
    virtual void setRoleIndex(int role, quint8 value);

    qint32 getLinkedId() const { return m_linkedId; }
    void setLinkedId(qint32 id) { m_linkedId = id; }
    const QRect &getGeometry() const { return m_geometry; }
    void setGeometry(const QRect &geometry) { m_geometry = geometry; }
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &getCaption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    // Empty: the control has no skin.
    const QString &getSkinName() const { return m_skinName; }
    void setSkinName(const QString &name) { m_skinName = name; }

    // Not virtual: the types known to the compiler decide what is compared. Two buttons compared
    // as InterfaceControl references are judged without their button fields.
    friend bool operator==(const InterfaceControl &, const InterfaceControl &) = default;

protected:
    InterfaceControl() = default;
    InterfaceControl(const InterfaceControl &) = default;
    // Protected along with the copy constructor, so outside code can't assign one control to
    // another through base references and carry over the common part alone. Use duplicate to copy
    // a control of unknown kind.
    InterfaceControl &operator=(const InterfaceControl &) = default;

    // A kind's read calls this before taking its own fields, because the common ones lead the
    // record.
    void readCommon(InStream &in);
    // The counterpart of readCommon, with the same fields in the same order; a kind's write starts
    // with it.
    void writeCommon(OutStream &out) const;
    // Button and slider: a byte up to format 50 (1 true, 0 and 2 false, any
    // other leaves the field), a bool since.
    static void readWordWrap(InStream &in, bool &wordWrap);

private:
    // Starts at -1 and can be negative, although the archive holds it as an unsigned number.
    qint32 m_linkedId = -1;
    QRect m_geometry;
    QString m_name;
    QString m_caption;
    QString m_skinName;
};

// The two alignments every kind has, stored from format 79 on.
struct CaptionAlignment
{
    // A control from a file before format 79 keeps these two values if it was freshly made, so
    // changing them changes how such files look once loaded.
    qint32 horizontal = InterfaceControl::centredHorizontally;
    qint32 vertical = InterfaceControl::centredVertically;

    friend bool operator==(const CaptionAlignment &, const CaptionAlignment &) = default;
};

// What a button holds depends on its type. Types 1, 2 and 7 have a mode and a mode value, type 3
// has these and a target id, type 6 has a percent, and other types have none of them. Getters for
// a value the type lacks give a fixed answer, and setters for it do nothing, so set the type
// first.
class InterfaceButton : public StoredRecord<InterfaceButton, TypeCode::InterfaceButton, InterfaceControl>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    // The copy keeps the type and the values that go with it, including the target id, and loses
    // the object id and role byte.
    std::unique_ptr<InterfaceControl> duplicate() const override;
    qint32 kind() const override { return Button; }
    // Role 1 is the single one a button answers for; roles 2 and 3 belong to the slider and give
    // 255 here.
    quint8 roleIndex(int role) const override;
    void setRoleIndex(int role, quint8 value) override;
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    // The virtual call finds the kind and then picks the matching renderer method, so drawing a
    // page needs no switch over kinds.
    void render(InterfaceRenderer &renderer) const override { renderer.renderButton(*this); }

    qint32 getType() const { return m_type; }
    // Gives the new type's values their starting points where the button
    // enters a type that has them.
    void setType(qint32 type);
    // Type 3 only; -1 otherwise.
    qint32 targetId() const;
    // Ignored unless the type is 3. A later change from another type to 3 sets the target back to
    // -1.
    void setTargetId(qint32 id);
    // Types 1, 2, 3 and 7; 0 and -1 otherwise.
    qint32 mode() const;
    // Ignored for types without a mode. It changes the mode alone; the mode value has its own
    // setter.
    void setMode(qint32 mode);
    qint32 modeValue() const;
    // Ignored for types without a mode. Both start at given values when such a type is entered, so
    // call this after setType.
    void setModeValue(quint32 value);
    // Type 6 only, 0 to 100; -1 otherwise.
    qint32 percent() const;
    // Ignored unless the type is 6. It replaces the low byte of the shared cell, and entering type
    // 6 later sets the percent back to 100.
    void setPercent(quint8 percent);

    qint32 getReference() const { return m_reference; }
    void setReference(qint32 reference) { m_reference = reference; }
    quint8 getByteOption() const { return m_byteOption; }
    void setByteOption(quint8 value) { m_byteOption = value; }
    quint32 getIntOptionA() const { return m_intOptionA; }
    quint32 getIntOptionB() const { return m_intOptionB; }
    void setIntOptions(quint32 a, quint32 b)
    {
        m_intOptionA = a;
        m_intOptionB = b;
    }
    quint32 getFontSize() const { return m_fontSize; }
    void setFontSize(quint32 size) { m_fontSize = size; }
    bool getWordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    const CaptionAlignment &getCaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(const CaptionAlignment &alignment) { m_captionAlignment = alignment; }

    // Compares the stored fields themselves, not what the getters give, so values left over from
    // an earlier type count as well.
    friend bool operator==(const InterfaceButton &, const InterfaceButton &) = default;

private:
    // The single list of types with a mode, used by read, write, setType and the mode accessors.
    // Adding a type here also adds two fields to its stored record, so files already written with
    // that type would be read out of step.
    static bool hasMode(qint32 type) { return type == 1 || type == 2 || type == 3 || type == 7; }

    qint32 m_reference = -1;
    quint8 m_byteOption = 0;
    quint32 m_intOptionA = 500;
    quint32 m_intOptionB = 200;
    // A new button has type 0, which has neither mode, target nor percent; setType gives them
    // starting values.
    qint32 m_type = 0;
    // The target id of type 3 and, in its low byte, the percent of type 6.
    quint32 m_targetCell = 0;
    // Kept in memory when the button changes to a type without a mode, but then neither reported
    // nor written. Entering a type with a mode again replaces it.
    qint32 m_mode = 0;
    quint32 m_modeValue = 0;
    // Cleared in a duplicate, while reading and writing carry it over unchanged.
    quint8 m_roleIndex1 = noRoleIndex;
    quint32 m_fontSize = 16;
    bool m_wordWrap = false;
    CaptionAlignment m_captionAlignment;
};

// Type, range and unit belong together for types 1 and 2, and setType sets all three. The setters
// for range and unit leave the type alone, so the three can differ afterwards. The slider shows a
// caption and a value, and each has its own font size and alignment.
class InterfaceSlider : public StoredRecord<InterfaceSlider, TypeCode::InterfaceSlider, InterfaceControl>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    // Clears roles 2 and 3 of the copy; range, unit and type are kept.
    std::unique_ptr<InterfaceControl> duplicate() const override;
    qint32 kind() const override { return Slider; }
    // Role 1 belongs to the button and gives 255 here.
    quint8 roleIndex(int role) const override;
    void setRoleIndex(int role, quint8 value) override;
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderSlider(*this); }

    qint32 getType() const { return m_type; }
    // 2 is a percentage (0 to 100, "%"), 1 a plain range 0 to 255.
    void setType(qint32 type);
    const QString &getUnit() const { return m_unit; }
    // Call this after setType, which replaces the unit for types 1 and 2.
    void setUnit(const QString &unit) { m_unit = unit; }
    qint32 getMinimum() const { return m_minimum; }
    qint32 getMaximum() const { return m_maximum; }
    // Leaves the type as it is. After setType(1), setRange(0, 50) gives type 1 from 0 to 50; in
    // the other order the range ends at 0 to 255.
    void setRange(qint32 minimum, qint32 maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    bool getFlagOption() const { return m_flagOption; }
    void setFlagOption(bool flag) { m_flagOption = flag; }
    qint32 getIntOption() const { return m_intOption; }
    void setIntOption(qint32 value) { m_intOption = value; }
    quint8 getExtraIndex() const { return m_extraIndex; }
    void setExtraIndex(quint8 index) { m_extraIndex = index; }
    quint32 getCaptionFontSize() const { return m_captionFontSize; }
    void setCaptionFontSize(quint32 size) { m_captionFontSize = size; }
    quint32 getValueFontSize() const { return m_valueFontSize; }
    void setValueFontSize(quint32 size) { m_valueFontSize = size; }
    bool getWordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    double getHandleSize() const { return m_handleSize; }
    void setHandleSize(double size) { m_handleSize = size; }
    quint32 getSpacing() const { return m_spacing; }
    void setSpacing(quint32 spacing) { m_spacing = spacing; }
    const CaptionAlignment &getCaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(const CaptionAlignment &alignment) { m_captionAlignment = alignment; }
    const CaptionAlignment &getValueAlignment() const { return m_valueAlignment; }
    void setValueAlignment(const CaptionAlignment &alignment) { m_valueAlignment = alignment; }

    friend bool operator==(const InterfaceSlider &, const InterfaceSlider &) = default;

private:
    bool m_flagOption = false;
    // Matches the defaults of unit and range below: a new slider is in the same state as after
    // setType(2). Change the four together.
    qint32 m_type = 2;
    QString m_unit = QStringLiteral("%");
    qint32 m_minimum = 0;
    qint32 m_maximum = 100;
    qint32 m_intOption = 0;
    // The default of a new slider only; reading a file before format 53 gives 0 instead.
    quint8 m_extraIndex = 255;
    // Two separate bytes, each with its own role number, so setting one leaves the other alone.
    quint8 m_roleIndex2 = noRoleIndex;
    quint8 m_roleIndex3 = noRoleIndex;
    quint32 m_captionFontSize = 11;
    quint32 m_valueFontSize = 11;
    bool m_wordWrap = false;
    double m_handleSize = 0.2;
    quint32 m_spacing = 6;
    CaptionAlignment m_captionAlignment;
    // Has the same form and defaults as the caption's, and follows it in the archive.
    CaptionAlignment m_valueAlignment;
};

// Holds a colour as text along with the look of its caption. It has no role bytes, so duplicate
// clears the object id and nothing else.
class InterfaceColourPicker
    : public StoredRecord<InterfaceColourPicker, TypeCode::InterfaceColourPicker, InterfaceControl>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    std::unique_ptr<InterfaceControl> duplicate() const override;
    qint32 kind() const override { return ColourPicker; }
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    // Passes the picker under its own type, so the renderer can use the picker's getters without a
    // cast.
    void render(InterfaceRenderer &renderer) const override { renderer.renderColourPicker(*this); }

    // A figure of the touch device type's screen: 4.7 for 117, 4.0 for 118,
    // 2.5 for any other.
    static double deviceValue(int deviceType);

    const QString &getTextOption() const { return m_textOption; }
    void setTextOption(const QString &text) { m_textOption = text; }
    const QString &getColour() const { return m_colour; }
    void setColour(const QString &colour) { m_colour = colour; }
    quint32 getCaptionFontSize() const { return m_captionFontSize; }
    void setCaptionFontSize(quint32 size) { m_captionFontSize = size; }
    bool getWordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    quint32 getSpacing() const { return m_spacing; }
    void setSpacing(quint32 spacing) { m_spacing = spacing; }
    const CaptionAlignment &getCaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(const CaptionAlignment &alignment) { m_captionAlignment = alignment; }

    friend bool operator==(const InterfaceColourPicker &, const InterfaceColourPicker &) = default;

private:
    QString m_textOption;
    // Also the colour of a freshly made picker read from a file before format 53, which has none
    // stored.
    QString m_colour = QStringLiteral("#ffffff");
    quint32 m_captionFontSize = 11;
    bool m_wordWrap = false;
    quint32 m_spacing = 6;
    CaptionAlignment m_captionAlignment;
};

// Has separate text styles for display and buttons where the other kinds have font sizes. It has
// neither word wrap nor role bytes.
class InterfaceKeypad : public StoredRecord<InterfaceKeypad, TypeCode::InterfaceKeypad, InterfaceControl>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    std::unique_ptr<InterfaceControl> duplicate() const override;
    qint32 kind() const override { return Keypad; }
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderKeypad(*this); }

    qint32 getIntOption() const { return m_intOption; }
    void setIntOption(qint32 value) { m_intOption = value; }
    bool getFlagOption() const { return m_flagOption; }
    void setFlagOption(bool flag) { m_flagOption = flag; }
    qint32 getDisplayTextStyle() const { return m_displayTextStyle; }
    // Keep the style within 0 to 255; the archive holds one byte for it.
    void setDisplayTextStyle(qint32 style) { m_displayTextStyle = style; }
    qint32 getButtonTextStyle() const { return m_buttonTextStyle; }
    // Stored as one byte, like the display's style.
    void setButtonTextStyle(qint32 style) { m_buttonTextStyle = style; }
    const CaptionAlignment &getCaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(const CaptionAlignment &alignment) { m_captionAlignment = alignment; }

    friend bool operator==(const InterfaceKeypad &, const InterfaceKeypad &) = default;

private:
    qint32 m_intOption = 4;
    bool m_flagOption = true;
    qint32 m_displayTextStyle = 0;
    qint32 m_buttonTextStyle = 0;
    CaptionAlignment m_captionAlignment;
};

// The plainest kind: a caption with font size, wrapping and alignment, and no values that depend
// on a type.
class InterfaceLabel : public StoredRecord<InterfaceLabel, TypeCode::InterfaceLabel, InterfaceControl>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    std::unique_ptr<InterfaceControl> duplicate() const override;
    // Label is kind 5, but itemType gives 6 for it, and applyTheme looks up its values under that
    // number.
    qint32 kind() const override { return Label; }
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderLabel(*this); }

    quint32 getFontSize() const { return m_fontSize; }
    void setFontSize(quint32 size) { m_fontSize = size; }
    bool getWordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    const CaptionAlignment &getCaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(const CaptionAlignment &alignment) { m_captionAlignment = alignment; }

    friend bool operator==(const InterfaceLabel &, const InterfaceLabel &) = default;

private:
    // Starts at 16 like the button's, while the caption sizes of slider, colour picker and clock
    // start at 11.
    quint32 m_fontSize = 16;
    bool m_wordWrap = false;
    CaptionAlignment m_captionAlignment;
};

// The clock's face and hands are skin properties, not fields.
class InterfaceClock : public StoredRecord<InterfaceClock, TypeCode::InterfaceClock, InterfaceControl>
{
public:
    void read(InStream &in) override;
    void write(OutStream &out) const override;
    std::unique_ptr<InterfaceControl> duplicate() const override;
    // Clock is kind 6 and has item type 7.
    qint32 kind() const override { return Clock; }
    void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous) override;
    void render(InterfaceRenderer &renderer) const override { renderer.renderClock(*this); }

    qint32 getIntOption() const { return m_intOption; }
    void setIntOption(qint32 value) { m_intOption = value; }
    quint32 getCaptionFontSize() const { return m_captionFontSize; }
    void setCaptionFontSize(quint32 size) { m_captionFontSize = size; }
    quint32 getSpacing() const { return m_spacing; }
    void setSpacing(quint32 spacing) { m_spacing = spacing; }
    const CaptionAlignment &getCaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(const CaptionAlignment &alignment) { m_captionAlignment = alignment; }

    friend bool operator==(const InterfaceClock &, const InterfaceClock &) = default;

private:
    // Passes through the archive as an unsigned number and is cast back on reading, so negative
    // values are kept.
    qint32 m_intOption = 0;
    quint32 m_captionFontSize = 11;
    quint32 m_spacing = 6;
    // The last field of the record, as in the other kinds; files before format 79 end without it.
    CaptionAlignment m_captionAlignment;
};

} // namespace Forvane
