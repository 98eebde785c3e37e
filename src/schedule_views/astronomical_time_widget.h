#pragma once

#include "scheduling/event/astro_time.h"
#include "talvik_widgets/translatable_widget.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;

// Registers the event editor's icons (the sun events, the add button) under
// the look's "qnta" search path; safe to call any number of times.
void initialiseEventEditorIcons();

// A sun event and an offset from it in whole minutes, for an astronomical
// start or end of a scheduled event. It edits no record: its owner turns the
// signals into commands and shows the stored value again with setTime.
class AstroTimeEdit : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    explicit AstroTimeEdit(QWidget *parent = nullptr);

    Scheduling::AstroTime time() const;
    // Emits nothing.
    void setTime(const Scheduling::AstroTime &time);

    QComboBox *kindBox() const { return m_kind; }
    QSpinBox *offsetBox() const { return m_offset; }

    void retranslate() override;

signals:
    void editingFinished(Scheduling::AstroTime time);
    void timeChanged(Scheduling::AstroTime time);

private:
    QComboBox *m_kind;
    QSpinBox *m_offset;
    QLabel *m_offsetLabel;
};
