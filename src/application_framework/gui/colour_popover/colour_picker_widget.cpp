#include "application_framework/gui/colour_popover/colour_picker_widget.h"

#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/colour/colour_swatch.h"
#include "talvik_widgets/colour_picker/colour_picker.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QPointer<ColourPickerWidget> &sharedInstance()
{
    static QPointer<ColourPickerWidget> instance;
    return instance;
}

// The shared picker has no parent window, so nothing deletes it with the
// windows; a widget still alive when the application object is gone crashes
// the process on its way out. It goes when the event loop ends, and at the
// latest when the application object is destroyed (programs without an
// event loop, such as tests).
void deleteSharedInstanceAtExit()
{
    ColourPickerWidget::deleteInstance();
}

} // namespace

ColourPickerWidget::ColourPickerWidget(QWidget *parent) : QWidget(parent)
{
    m_picker = new Talvik::ColourPicker(this);
    m_picker->setMinimumWidth(340);
    m_swatches = new Talvik::ColourSwatchWidget(this);
    m_colour = m_picker->colour();
    setFocusPolicy(Qt::TabFocus);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picker, 1);
    auto *row = new QHBoxLayout();
    row->addWidget(m_swatches);
    row->addStretch(1);
    layout->addLayout(row);

    connect(m_picker, &Talvik::ColourPicker::colourChanged, this, &ColourPickerWidget::onPickerColourChanged);
    connect(m_swatches, &Talvik::ColourSwatchWidget::colourSelected, this, &ColourPickerWidget::onSwatchColourSelected);
}

ColourPickerWidget::~ColourPickerWidget() = default;

Talvik::Popover::Handle ColourPickerWidget::show(Talvik::ColourButton *button, Qt::Edge edge, Callback changed,
                                                 Callback accepted, bool temperature, bool alpha)
{
    if (!button)
        return {};
    if (!changed) {
        QPointer<Talvik::ColourButton> follower = button;
        changed = [follower](const RGBData &colour) {
            if (follower)
                follower->setColour(colour);
        };
    }

    QPointer<ColourPickerWidget> &instance = sharedInstance();
    if (instance) {
        // The previous caller gets its final colour before the callbacks
        // change hands.
        if (instance->isVisible())
            Talvik::Popover::close(instance);
        instance->m_changed = nullptr;
        instance->m_accepted = nullptr;
    } else {
        instance = new ColourPickerWidget();
        static const bool cleanupInstalled = [] {
            qAddPostRoutine(deleteSharedInstanceAtExit);
            return true;
        }();
        (void)cleanupInstalled;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance, &ColourPickerWidget::deleteInstance);
    }

    {
        // Dropping a row makes the picker's colour opaque or neutral, which
        // is no edit of the user's: it must not count as one.
        const QSignalBlocker blocker(instance->m_picker);
        instance->m_picker->setOption(Talvik::ColourPicker::TemperatureOption, temperature);
        instance->m_picker->setOption(Talvik::ColourPicker::AlphaOption, alpha);
    }
    instance->setColour(button->colour());
    instance->m_changed = std::move(changed);
    instance->m_accepted = std::move(accepted);
    return Talvik::Popover::show(instance, button->parentWidget(), button->geometry(), edge, true, nullptr);
}

ColourPickerWidget *ColourPickerWidget::instance()
{
    return sharedInstance();
}

void ColourPickerWidget::deleteInstance()
{
    delete sharedInstance().data();
}

void ColourPickerWidget::setColour(const RGBData &colour)
{
    if (colour == m_colour)
        return;
    recordModifiedColour();
    m_colour = colour;
    const QSignalBlocker blocker(m_picker);
    m_picker->setColour(colour);
}

void ColourPickerWidget::setColours(std::vector<RGBData> colours)
{
    m_colour = RGBData(0, 0, 0, 255, 128, RGBData::AllSet);
    m_picker->setColours(std::move(colours));
}

void ColourPickerWidget::setOption(uint option, bool on)
{
    m_picker->setOption(option, on);
}

QWidget *ColourPickerWidget::setTabOrder(QWidget *next)
{
    QWidget *last = m_picker->setTabOrder(nullptr, m_swatches);
    if (next)
        QWidget::setTabOrder(last, next);
    return next ? next : last;
}

void ColourPickerWidget::recordModifiedColour()
{
    if (!m_modified || !m_colour.isComplete())
        return;
    if (Talvik::ColourSwatch *swatch = Talvik::ColourSwatch::active())
        swatch->addColour(m_colour);
    m_modified = false;
}

void ColourPickerWidget::onPickerColourChanged(RGBData colour)
{
    m_colour = colour;
    m_modified = true;
    if (m_changed && !signalsBlocked())
        m_changed(m_colour);
    emit colourChanged(m_colour);
}

void ColourPickerWidget::onSwatchColourSelected(RGBData colour)
{
    // The row's unused places hold no colour; choosing one changes nothing.
    if (!colour.isComplete())
        return;
    m_colour = colour;
    {
        // A recent colour is not a new one: it is not recorded again unless
        // the user changes it.
        const QSignalBlocker blocker(m_picker);
        m_picker->setColour(colour);
    }
    if (m_changed && !signalsBlocked())
        m_changed(m_colour);
    emit colourChanged(m_colour);
}

void ColourPickerWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (Talvik::ColourSwatch *swatch = Talvik::ColourSwatch::active())
        m_swatches->setSwatch(swatch);
}

void ColourPickerWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // An incomplete colour (a selection whose colours differ, untouched) is
    // neither remembered nor reported.
    if (!m_colour.isComplete())
        return;
    recordModifiedColour();
    if (m_accepted)
        m_accepted(m_colour);
}

ColourPopoverHandler::ColourPopoverHandler(QObject *parent) : QObject(parent), m_button(new Talvik::ColourButton())
{
    connect(m_button, qOverload<bool>(&QPushButton::clicked), this, &ColourPopoverHandler::showPopover);
}

ColourPopoverHandler::~ColourPopoverHandler()
{
    delete m_button.data();
}

quint32 ColourPopoverHandler::colour() const
{
    return m_button ? m_button->colour().toArgb() : 0;
}

void ColourPopoverHandler::setColour(quint32 argb)
{
    const RGBData colour = RGBData::fromArgb(argb);
    if (m_button) {
        const QSignalBlocker blocker(m_button);
        m_button->setColour(colour);
    }
    if (auto *widget = qobject_cast<ColourPickerWidget *>(m_popover.contentWidget())) {
        const QSignalBlocker blocker(widget->picker());
        widget->setColour(colour);
    }
}

void ColourPopoverHandler::showPopover()
{
    if (!m_button)
        return;
    // The popover can outlive the handler (its view closed while the picker
    // was open): the callbacks must not reach a deleted handler.
    QPointer<ColourPopoverHandler> handler = this;
    auto report = [handler](const RGBData &colour) {
        if (handler)
            emit handler->colourChanged(colour.toArgb());
    };
    m_popover = ColourPickerWidget::show(m_button, m_edge, report, report, m_temperature, m_alpha);
}
