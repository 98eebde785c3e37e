/*
 * Shows a sun event and its offset as a combo box above a spin box, and converts between what they
 * show and an AstroTime. The table of kinds fixes the order of the items, so an item's index, its
 * data and the event kind are one number. time() reads both boxes and turns minutes into seconds;
 * setTime() does the reverse with the boxes' signals blocked. The items are created without text
 * and retranslate() names them, so the constructor adds them first.
 */
#include "schedule_views/astronomical_time_widget.h"

#include "application_framework/gui/style/look_resources.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <array>

// Resources of a static library are registered only when something names
// their initialiser, outside any namespace.
static void registerEventEditorIcons()
{
    Q_INIT_RESOURCE(event_editor_icons);
}

void initialiseEventEditorIcons()
{
    // The static local runs the registration on the first call alone; the comma operator gives the
    // void call a bool to store.
    static const bool registered = (registerEventEditorIcons(), true);
    (void)registered;
    Tamsel::initialiseLookResources();
}

namespace {

constexpr int maximumOffsetMinutes = 240;

struct KindItem
{
    const char *icon;
    const char *text;
};

// In kind order: the item index is the kind.
constexpr std::array<KindItem, 6> kindItems{{
    {"qnta:/icons/astro_nautical_dawn.svg", QT_TRANSLATE_NOOP("AstroTimeEdit", "Nautical dawn")},
    {"qnta:/icons/astro_civil_dawn.svg", QT_TRANSLATE_NOOP("AstroTimeEdit", "Civil dawn")},
    {"qnta:/icons/astro_sunrise.svg", QT_TRANSLATE_NOOP("AstroTimeEdit", "Sunrise")},
    {"qnta:/icons/astro_sunset.svg", QT_TRANSLATE_NOOP("AstroTimeEdit", "Sunset")},
    {"qnta:/icons/astro_civil_dusk.svg", QT_TRANSLATE_NOOP("AstroTimeEdit", "Civil dusk")},
    {"qnta:/icons/astro_nautical_dusk.svg", QT_TRANSLATE_NOOP("AstroTimeEdit", "Nautical dusk")},
}};

} // namespace

AstroTimeEdit::AstroTimeEdit(QWidget *parent)
    : TranslatableWidget(parent),
      m_kind(new QComboBox(this)),
      m_offset(new QSpinBox(this)),
      m_offsetLabel(new QLabel(this))
{
    m_kind->setObjectName(QStringLiteral("astroKindEdit"));
    m_offset->setObjectName(QStringLiteral("astroOffsetEdit"));
    initialiseEventEditorIcons();
    for (std::size_t kind = 0; kind < kindItems.size(); ++kind)
        m_kind->addItem(QIcon(QString::fromLatin1(kindItems[kind].icon)), QString(), int(kind));
    m_offset->setRange(-maximumOffsetMinutes, maximumOffsetMinutes);
    retranslate();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_kind, 0, 0, 1, 2);
    layout->addWidget(m_offsetLabel, 1, 0);
    layout->addWidget(m_offset, 1, 1);
    layout->setColumnStretch(2, 1);

    connect(m_kind, &QComboBox::currentTextChanged, this, [this] { emit editingFinished(time()); });
    // valueChanged reports each new offset as it is stepped or typed, editingFinished only once
    // the field is left or Enter is pressed.
    connect(m_offset, &QSpinBox::editingFinished, this, [this] { emit editingFinished(time()); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { emit timeChanged(time()); });
    connect(m_offset, &QSpinBox::valueChanged, this, [this] { emit timeChanged(time()); });
}

Scheduling::AstroTime AstroTimeEdit::time() const
{
    const QVariant data = m_kind->currentData();
    // With no item selected the kind falls back to 0, the first entry of the table. An offset
    // shown as -45 minutes is returned as -2700 seconds.
    const int kind = data.isValid() ? data.toInt() : 0;
    return {Scheduling::AstroEventKind(kind), qint64(m_offset->value()) * 60};
}

void AstroTimeEdit::setTime(const Scheduling::AstroTime &time)
{
    const QSignalBlocker kindBlocker(m_kind);
    const QSignalBlocker offsetBlocker(m_offset);
    if (time.isNone() || int(time.kind) >= m_kind->count()) {
        // The box keeps its value, so that time() reads what it held last.
        m_kind->setCurrentIndex(-1);
        m_offset->clear();
        return;
    }
    m_kind->setCurrentIndex(int(time.kind));
    // Integer division rounds toward zero, which is how the offset shows.
    const qint64 minutes = std::clamp<qint64>(time.offset / 60, -maximumOffsetMinutes, maximumOffsetMinutes);
    // An offset of -90 seconds shows as -1 minute, one of 18000 seconds (300 minutes) as 240.
    // time() then returns what is shown, -60 or 14400, not the value passed in.
    m_offset->setValue(int(minutes));
}

void AstroTimeEdit::retranslate()
{
    // The context must match the one in the table's QT_TRANSLATE_NOOP entries, or the lookup falls
    // back to the English source text.
    for (std::size_t kind = 0; kind < kindItems.size() && int(kind) < m_kind->count(); ++kind)
        m_kind->setItemText(int(kind), QCoreApplication::translate("AstroTimeEdit", kindItems[kind].text));
    m_offset->setSuffix(QCoreApplication::translate("AstroTimeEdit", " min"));
    m_offsetLabel->setText(QCoreApplication::translate("AstroTimeEdit", "Offset"));
}
