#pragma once

#include "scheduling/event/recurrence_rule.h"
#include "talvik_widgets/translatable_widget.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace Talvik {
class ShrinkWrappedStackedWidget;
} // namespace Talvik

// A row or column of check boxes, one bit of a mask each.
class FlagCheckboxes : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString text;
        unsigned int bit = 0;
    };

    explicit FlagCheckboxes(QWidget *parent = nullptr);

    // Makes the boxes, once.
    void setFlags(const QList<Entry> &entries, bool vertical);
    // Checks exactly the boxes of the mask; each box that changes reports.
    void setValue(unsigned int mask);
    unsigned int value() const;
    // The box texts again, in the order the boxes were made.
    void setTexts(const QList<QString> &texts);

    const QList<std::pair<QCheckBox *, unsigned int>> &boxes() const { return m_boxes; }

signals:
    void changeMade(unsigned int mask);

private:
    QList<std::pair<QCheckBox *, unsigned int>> m_boxes;
};

// The recurrence rule of a scheduled event: a kind and, below it, the
// controls of that kind. Every change the user makes is emitted as a whole
// rule; the owner stores it and shows it again with setRecurrence, which
// emits nothing. Only a daily rule gets an interval other than 1.
class RecurrenceWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    explicit RecurrenceWidget(QWidget *parent = nullptr);

    void setRecurrence(const Scheduling::RecurrenceRule &rule);

    QComboBox *kindBox() const { return m_kind; }
    Talvik::ShrinkWrappedStackedWidget *pages() const { return m_pages; }
    QSpinBox *daysEdit() const { return m_days; }
    QSpinBox *monthlyDateEdit() const { return m_monthlyDate; }
    FlagCheckboxes *weeklyPicker() const { return m_weekly; }
    FlagCheckboxes *monthlyDayPicker() const { return m_monthlyDay; }
    FlagCheckboxes *monthlyWeekPicker() const { return m_monthlyWeek; }

    void retranslate() override;

signals:
    void editingFinished(Scheduling::RecurrenceRule rule);

private:
    void onKindChanged();
    void onControlChanged();
    Scheduling::RecurrenceType chosenKind() const;

    QComboBox *m_kind;
    Talvik::ShrinkWrappedStackedWidget *m_pages;
    QSpinBox *m_days;
    QSpinBox *m_monthlyDate;
    FlagCheckboxes *m_weekly;
    FlagCheckboxes *m_monthlyDay;
    FlagCheckboxes *m_monthlyWeek;
    QList<std::pair<QLabel *, std::pair<const char *, const char *>>> m_labels;
    bool m_updating = false;
};
