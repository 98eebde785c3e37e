#pragma once

namespace Forvane {

class InterfaceConfiguration;
class InterfacePage;
class InterfacePageSwitcher;
class InterfaceButton;
class InterfaceSlider;
class InterfaceColourPicker;
class InterfaceKeypad;
class InterfaceLabel;
class InterfaceClock;
class InterfaceTheme;

// What draws touch interfaces: one operation per drawable class. The model
// only dispatches to it (each class's render calls its own operation); this
// system has no renderer of its own.
class InterfaceRenderer
{
public:
    virtual ~InterfaceRenderer() = default;

    // The second argument is reserved and always null.
    virtual void renderConfiguration(const InterfaceConfiguration &configuration, const void *reserved) = 0;
    virtual void renderPage(const InterfacePage &page) = 0;
    virtual void renderButton(const InterfaceButton &button) = 0;
    virtual void renderSlider(const InterfaceSlider &slider) = 0;
    virtual void renderColourPicker(const InterfaceColourPicker &picker) = 0;
    virtual void renderKeypad(const InterfaceKeypad &keypad) = 0;
    virtual void renderLabel(const InterfaceLabel &label) = 0;
    virtual void renderClock(const InterfaceClock &clock) = 0;
    virtual void renderPageSwitcher(const InterfacePageSwitcher &pageSwitcher) = 0;

protected:
    InterfaceRenderer() = default;
    InterfaceRenderer(const InterfaceRenderer &) = default;
    InterfaceRenderer &operator=(const InterfaceRenderer &) = default;
};

// Everything a renderer can draw.
class RenderableInterfaceObject
{
public:
    virtual ~RenderableInterfaceObject() = default;
    virtual void render(InterfaceRenderer &renderer) const = 0;

protected:
    RenderableInterfaceObject() = default;
    RenderableInterfaceObject(const RenderableInterfaceObject &) = default;
    RenderableInterfaceObject &operator=(const RenderableInterfaceObject &) = default;
};

// What a theme pushes its values into: controls, pages and page switchers.
class ThemedInterfaceObject : public RenderableInterfaceObject
{
public:
    // Takes the theme's values; with a previous theme, only where the
    // object still holds the previous theme's value. Pages take nothing.
    virtual void applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous);

    friend constexpr bool operator==(const ThemedInterfaceObject &, const ThemedInterfaceObject &) { return true; }

protected:
    ThemedInterfaceObject() = default;
    ThemedInterfaceObject(const ThemedInterfaceObject &) = default;
    ThemedInterfaceObject &operator=(const ThemedInterfaceObject &) = default;
};

} // namespace Forvane
