/*
 * Edits a recurrence rule through a kind box and a stack of pages with the controls for each kind.
 * A change by the user is turned into a complete rule and emitted; neither the page nor the
 * controls follow a new kind until the owner passes a rule back through setRecurrence. While that
 * call fills the controls, m_updating silences both change handlers. The check box groups turn bit
 * masks into boxes and back, and know nothing of what the bits mean.
 */
#include "schedule_views/recurrence_widget.h"

#include "scheduling/event/recurrence_date.h"
#include "talvik_widgets/containers/shrink_wrapped_stacked_widget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <array>
#include <utility>

using Scheduling::RecurrenceRule;
using Scheduling::RecurrenceType;

namespace {

// Position and bit belong together: box i stands for entry i, and the texts are built in the same
// order. Reordering one table alone would put names on the wrong bits.
constexpr std::array<unsigned int, 7> weekdayBits{1, 2, 4, 8, 16, 32, 64};
constexpr std::array<unsigned int, 5> ordinalBits{1, 2, 4, 8, 16};

struct KindItem
{
    const char *text;
    RecurrenceType kind;
};

// The texts are only marked for the translation catalogues here; retranslate looks them up. The
// order is also the row order of the kind box.
constexpr std::array<KindItem, 6> kindItems{{
    {QT_TRANSLATE_NOOP("RecurrenceWidget", "None"), RecurrenceType::Once},
    {QT_TRANSLATE_NOOP("RecurrenceWidget", "Daily"), RecurrenceType::Daily},
    {QT_TRANSLATE_NOOP("RecurrenceWidget", "Weekly"), RecurrenceType::Weekly},
    {QT_TRANSLATE_NOOP("RecurrenceWidget", "Monthly: Day"), RecurrenceType::MonthlyByDay},
    {QT_TRANSLATE_NOOP("RecurrenceWidget", "Monthly: Date"), RecurrenceType::MonthlyByDate},
    {QT_TRANSLATE_NOOP("RecurrenceWidget", "Yearly"), RecurrenceType::Yearly},
}};

// Built anew on each call, so that retranslate can ask for the names again after a language
// switch.
QList<QString> weekdayTexts()
{
    QList<QString> texts;
    for (const unsigned int bit : weekdayBits)
        texts << Scheduling::getDayName(bit);
    return texts;
}

QList<QString> ordinalTexts()
{
    QList<QString> texts;
    for (const unsigned int bit : ordinalBits)
        texts << Scheduling::getOrdinalName(bit);
    return texts;
}

template<std::size_t N>
QList<FlagCheckboxes::Entry> entriesOf(const std::array<unsigned int, N> &bits, const QList<QString> &texts)
{
    QList<FlagCheckboxes::Entry> entries;
    // QList::value gives an empty text where the list is too short, so a missing name leaves a box
    // without a label instead of reading past the end.
    for (std::size_t i = 0; i < N; ++i)
        entries.append({texts.value(qsizetype(i)), bits[i]});
    return entries;
}

} // namespace

FlagCheckboxes::FlagCheckboxes(QWidget *parent) : QWidget(parent)
{
}

void FlagCheckboxes::setFlags(const QList<Entry> &entries, bool vertical)
{
    // An existing layout means the boxes are made; a second call does nothing, even with other
    // entries.
    if (layout())
        return;
    // The cast gives both branches a common type, as the two layout classes do not convert to each
    // other.
    QBoxLayout *boxLayout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    for (const Entry &entry : entries) {
        auto *box = new QCheckBox(entry.text, this);
        boxLayout->addWidget(box);
        m_boxes.append({box, entry.bit});
        connect(box, &QCheckBox::stateChanged, this, [this] { emit changeMade(value()); });
    }
    boxLayout->addStretch(1);
}

void FlagCheckboxes::setValue(unsigned int mask)
{
    // Listeners see the masks in between. Going from 1 to 6 unticks bit 1, then ticks 2 and 4, and
    // so reports 0, 2 and 6.
    for (const auto &[box, bit] : m_boxes)
        box->setChecked((mask & bit) != 0);
}

unsigned int FlagCheckboxes::value() const
{
    unsigned int mask = 0;
    for (const auto &[box, bit] : m_boxes) {
        if (box->isChecked())
            mask |= bit;
    }
    return mask;
}

void FlagCheckboxes::setTexts(const QList<QString> &texts)
{
    for (qsizetype i = 0; i < m_boxes.size() && i < texts.size(); ++i)
        m_boxes[i].first->setText(texts[i]);
}

RecurrenceWidget::RecurrenceWidget(QWidget *parent)
    : TranslatableWidget(parent),
      m_kind(new QComboBox(this)),
      m_pages(new Talvik::ShrinkWrappedStackedWidget(this)),
      m_days(new QSpinBox),
      m_monthlyDate(new QSpinBox),
      m_weekly(new FlagCheckboxes),
      m_monthlyDay(new FlagCheckboxes),
      m_monthlyWeek(new FlagCheckboxes)
{
    m_kind->setObjectName(QStringLiteral("recurrenceTypeEdit"));
    // Its kinds are named again on each change of language: the field
    // measures them each time, not only for the first language shown.
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_days->setObjectName(QStringLiteral("daysEdit"));
    m_monthlyDate->setObjectName(QStringLiteral("monthlyDateEdit"));
    m_weekly->setObjectName(QStringLiteral("weeklyPicker"));
    m_monthlyDay->setObjectName(QStringLiteral("monthlyDayPicker"));
    m_monthlyWeek->setObjectName(QStringLiteral("monthlyWeekPicker"));

    // The rows start without text and are named by retranslate. The kind travels as item data, so
    // reading it back does not depend on the language.
    for (const KindItem &item : kindItems)
        m_kind->addItem(QString(), int(item.kind));
    m_days->setRange(1, 365);
    m_monthlyDate->setRange(1, 31);
    m_weekly->setFlags(entriesOf(weekdayBits, weekdayTexts()), true);
    m_monthlyDay->setFlags(entriesOf(weekdayBits, weekdayTexts()), true);
    m_monthlyWeek->setFlags(entriesOf(ordinalBits, ordinalTexts()), true);

    // The text with its disambiguation, marked where it is written so that
    // the catalogues get both.
    const auto label = [this](std::pair<const char *, const char *> text) {
        // The label starts empty and is remembered with its source text, so that retranslate can
        // fill it now and after each language switch. A null second part means that the text has
        // no disambiguation. The layout it is added to gives it a parent.
        auto *made = new QLabel;
        m_labels.append({made, text});
        return made;
    };

    m_pages->setFullSizeOrientations(Talvik::ShrinkWrappedStackedWidget::Horizontal);
    m_pages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Page 0 is empty and serves the kinds without controls, Once and Yearly. setRecurrence uses
    // the number of any other kind as the page index, so the order in which pages are added here
    // has to match the values of RecurrenceType.
    m_pages->addWidget(new QWidget);

    auto *dailyPage = new QWidget;
    auto *dailyLayout = new QHBoxLayout(dailyPage);
    dailyLayout->setContentsMargins(0, 0, 0, 0);
    // The sentence is split around the spin box. Both halves carry the whole sentence as
    // disambiguation, so a translator sees how they fit together.
    dailyLayout->addWidget(label(QT_TRANSLATE_NOOP3("RecurrenceWidget", "Every", "Every %1 days")));
    dailyLayout->addWidget(m_days);
    dailyLayout->addWidget(label(QT_TRANSLATE_NOOP3("RecurrenceWidget", "days", "Every %1 days")));
    dailyLayout->addStretch();
    dailyLayout->setAlignment(Qt::AlignTop);
    m_pages->addWidget(dailyPage);

    auto *weeklyPage = new QWidget;
    auto *weeklyLayout = new QVBoxLayout(weeklyPage);
    weeklyLayout->setContentsMargins(0, 0, 0, 0);
    weeklyLayout->addWidget(label({QT_TRANSLATE_NOOP("RecurrenceWidget", "Every week on:"), nullptr}));
    weeklyLayout->addWidget(m_weekly);
    weeklyLayout->addStretch();
    m_pages->addWidget(weeklyPage);

    auto *monthlyDayPage = new QWidget;
    auto *monthlyDayLayout = new QGridLayout(monthlyDayPage);
    monthlyDayLayout->setContentsMargins(0, 0, 0, 0);
    monthlyDayLayout->addWidget(label({QT_TRANSLATE_NOOP("RecurrenceWidget", "Weeks"), nullptr}), 0, 0);
    monthlyDayLayout->addWidget(label({QT_TRANSLATE_NOOP("RecurrenceWidget", "Days"), nullptr}), 0, 1);
    monthlyDayLayout->addWidget(m_monthlyWeek, 1, 0);
    monthlyDayLayout->addWidget(m_monthlyDay, 1, 1);
    m_pages->addWidget(monthlyDayPage);

    auto *monthlyDatePage = new QWidget;
    auto *monthlyDateLayout = new QHBoxLayout(monthlyDatePage);
    monthlyDateLayout->setContentsMargins(0, 0, 0, 0);
    monthlyDateLayout->addWidget(label(QT_TRANSLATE_NOOP3("RecurrenceWidget", "Day ", "Day %1 of every month")));
    monthlyDateLayout->addWidget(m_monthlyDate);
    monthlyDateLayout->addWidget(
        label(QT_TRANSLATE_NOOP3("RecurrenceWidget", "of every month", "Day %1 of every month")));
    monthlyDateLayout->addStretch();
    monthlyDateLayout->setAlignment(Qt::AlignTop);
    m_pages->addWidget(monthlyDatePage);
    m_pages->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_kind, 0, Qt::AlignLeft);
    layout->addWidget(m_pages);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    retranslate();

    // The kind's defaults go out before the rule the controls make.
    connect(m_kind, &QComboBox::currentTextChanged, this, &RecurrenceWidget::onKindChanged);
    connect(m_days, &QSpinBox::valueChanged, this, &RecurrenceWidget::onControlChanged);
    connect(m_monthlyDate, &QSpinBox::valueChanged, this, &RecurrenceWidget::onControlChanged);
    connect(m_kind, &QComboBox::currentTextChanged, this, &RecurrenceWidget::onControlChanged);
    connect(m_weekly, &FlagCheckboxes::changeMade, this, &RecurrenceWidget::onControlChanged);
    connect(m_monthlyDay, &FlagCheckboxes::changeMade, this, &RecurrenceWidget::onControlChanged);
    connect(m_monthlyWeek, &FlagCheckboxes::changeMade, this, &RecurrenceWidget::onControlChanged);
}

// Only the controls of the rule's own kind are filled; the others keep what they last showed.
// After a daily rule of 3 and then a weekly one, the hidden days box still holds 3.
void RecurrenceWidget::setRecurrence(const RecurrenceRule &rule)
{
    // Selecting the kind and setting the controls fires the same signals as the user does. Without
    // this flag the rule being shown would be emitted again, partly filled.
    m_updating = true;
    const RecurrenceType kind = rule.getType();
    // A kind the box does not list gives index -1, which leaves nothing selected; chosenKind then
    // answers Once.
    m_kind->setCurrentIndex(m_kind->findData(int(kind), Qt::UserRole, Qt::MatchExactly));
    if (kind == RecurrenceType::Once || kind == RecurrenceType::Yearly)
        m_pages->setCurrentIndex(0);
    else if (int(kind) < m_pages->count())
        m_pages->setCurrentIndex(int(kind));
    switch (kind) {
    case RecurrenceType::Daily: m_days->setValue(int(rule.getInterval())); break;
    case RecurrenceType::Weekly: m_weekly->setValue(rule.getWeekDays()); break;
    case RecurrenceType::MonthlyByDay:
        // The low byte holds the weekdays and the next byte the weeks of the month: 0x0402 ticks
        // the weekday with bit 2 and the week with bit 4.
        m_monthlyDay->setValue(rule.getMonthlyDay() & 0xFFu);
        m_monthlyWeek->setValue((rule.getMonthlyDay() >> 8) & 0xFFu);
        break;
    case RecurrenceType::MonthlyByDate: m_monthlyDate->setValue(rule.getDayOfMonth()); break;
    default: break;
    }
    m_updating = false;
}

RecurrenceType RecurrenceWidget::chosenKind() const
{
    const QVariant data = m_kind->currentData();
    return data.isValid() ? RecurrenceType(data.toInt()) : RecurrenceType::Once;
}

// Emits a fresh rule with the defaults of the new kind, without reading its controls. An owner
// that answers at once with setRecurrence thereby fills them before onControlChanged, connected
// later to the same signal, reads them. On a first switch to Weekly this ticks bit 1; otherwise
// the second rule would carry an empty mask.
void RecurrenceWidget::onKindChanged()
{
    if (m_updating)
        return;
    RecurrenceRule rule;
    rule.setType(chosenKind());
    switch (rule.getType()) {
    case RecurrenceType::Daily: rule = RecurrenceRule::makeDaily(1); break;
    case RecurrenceType::Weekly: rule = RecurrenceRule::makeWeekly(1); break;
    case RecurrenceType::MonthlyByDay: rule = RecurrenceRule::makeMonthlyByDay(1, 1); break;
    case RecurrenceType::MonthlyByDate: rule = RecurrenceRule::makeMonthlyByDate(1); break;
    // Once and Yearly need nothing beyond the type set above.
    default: break;
    }
    emit editingFinished(rule);
}

void RecurrenceWidget::onControlChanged()
{
    if (m_updating)
        return;
    RecurrenceRule rule;
    rule.setType(chosenKind());
    switch (rule.getType()) {
    // The days box reaches 365, too much for eight bits. The masks fit in them: seven weekdays add
    // up to at most 127 and five weeks to 31.
    case RecurrenceType::Daily: rule = RecurrenceRule::makeDaily(quint16(m_days->value())); break;
    case RecurrenceType::Weekly: rule = RecurrenceRule::makeWeekly(quint8(m_weekly->value())); break;
    case RecurrenceType::MonthlyByDay:
        // The weeks come first and the weekdays second.
        rule = RecurrenceRule::makeMonthlyByDay(quint8(m_monthlyWeek->value()), quint8(m_monthlyDay->value()));
        break;
    case RecurrenceType::MonthlyByDate: rule = RecurrenceRule::makeMonthlyByDate(quint8(m_monthlyDate->value())); break;
    default: break;
    }
    emit editingFinished(rule);
}

void RecurrenceWidget::retranslate()
{
    // Row i was made from kindItems[i], so the index alone pairs them.
    for (std::size_t i = 0; i < kindItems.size() && int(i) < m_kind->count(); ++i)
        m_kind->setItemText(int(i), QCoreApplication::translate("RecurrenceWidget", kindItems[i].text));
    for (const auto &[label, text] : m_labels)
        label->setText(QCoreApplication::translate("RecurrenceWidget", text.first, text.second));
    m_weekly->setTexts(weekdayTexts());
    m_monthlyDay->setTexts(weekdayTexts());
    m_monthlyWeek->setTexts(ordinalTexts());
}
