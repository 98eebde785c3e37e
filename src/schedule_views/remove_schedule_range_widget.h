#pragma once

#include "talvik_core/containers/bit_vector.h"
#include "talvik_widgets/translatable_widget.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The content of the "Remove events in range..." popover: the events that
// have finished by the end of the To date (and, when asked, started on or
// after the From date), counted, and removed together as one undo step.
class RemoveScheduleRangeWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    RemoveScheduleRangeWidget();
    ~RemoveScheduleRangeWidget() override;

    void retranslate() override;

    QCheckBox *fromCheckBox() const { return m_fromCheck; }
    QDateEdit *fromEdit() const { return m_fromEdit; }
    QDateEdit *toEdit() const { return m_toEdit; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *removeButton() const { return m_remove; }
    const BitSet &eventIds() const { return m_eventIds; }

public slots:
    void updateCount();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onFromToggled(bool on);
    void removeEvents();

private:
    QCheckBox *m_fromCheck;
    QLabel *m_fromLabel;
    QDateEdit *m_fromEdit;
    QLabel *m_toLabel;
    QDateEdit *m_toEdit;
    QLabel *m_countTitle;
    QLabel *m_count;
    QPushButton *m_remove;
    BitSet m_eventIds;
};
