#pragma once

#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_widgets/translatable_widget.h"
#include "ui_scheduled_event_edit_widget.h"

#include <QDateTime>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <memory>

class AstroTimeEdit;
class DateListWidget;
class DialogUndoController;
class DurationWidget;
class MediaClipModel;
class QDateTimeEdit;
class QLabel;
class QTimeEdit;

template<class T>
class AbstractOperation;

// When one scheduled event starts and ends, how it recurs, until when, and
// on which dates it is skipped. With a dialog undo controller it edits the
// dialog's working copy through the dialog's stack and is reloaded by the
// controller after each step; without one it edits the stored event through
// the application's stack and its owner calls refresh when the event
// changes. Every control change becomes one command; the controls are then
// brought in line with the event by the reload, never by the edit itself.
class ScheduleEditWidget : public Talvik::TranslatableWidget<QWidget, Ui::ScheduleEditWidget>
{
    Q_OBJECT

public:
    enum EndPage { DurationPage = 0, FixedEndPage = 1, AstroEndPage = 2, AutomaticEndPage = 3 };

    ScheduleEditWidget(MediaClipModel *model, QWidget *parent = nullptr);
    ~ScheduleEditWidget() override;

    void setDialogUndoController(DialogUndoController *controller);
    DialogUndoController *dialogUndoController() const { return m_controller; }
    void setEvent(int id);
    int eventId() const { return m_eventId; }
    void refresh();
    bool hasEvent() const;
    Archive::ConstObjectPtr<Scheduling::Event> currentEvent() const;
    void setReadOnly(bool readOnly);

    // The description the label shows for a rule.
    static QString recurrenceDescription(const Scheduling::RecurrenceRule &rule);
    // Why a rule matches no date; empty for a rule that can be stored.
    static QString invalidRecurrenceReason(const Scheduling::RecurrenceRule &rule);

    const Ui::ScheduleEditWidget &form() const { return ui; }
    QTimeEdit *startTimeEdit() const { return m_startTime; }
    AstroTimeEdit *startAstroEdit() const { return m_startAstro; }
    QDateTimeEdit *fixedEndEdit() const { return m_fixedEnd; }
    DurationWidget *durationEdit() const { return m_duration; }
    AstroTimeEdit *endAstroEdit() const { return m_endAstro; }
    QLabel *automaticEndLabel() const { return m_automaticEnd; }
    DateListWidget *exceptionList() const { return m_exceptions; }

    void retranslate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Field { StartDate, StartTime, StartAstro, EndTime, Duration, EndAstro, RecurrenceEnd };

    void loadEvent(const Scheduling::Event &event);
    void onStartKindChosen(int index);
    void onEndKindChosen(int index);
    void onFieldEdited(Field field);
    void onRecurrenceEdited(const Scheduling::RecurrenceRule &rule);
    void onExceptionEdited(const QDate &date, bool add);
    void pushOperation(std::unique_ptr<AbstractOperation<Scheduling::Event>> operation);
    void reloadAfterArchiveEdit();
    QDateTime currentStart() const;
    qint64 currentEndLength() const;
    qint64 playlistLength() const;
    void showRecurrence(const Scheduling::RecurrenceRule &rule);
    // Gives the description the height of the longest text that a rule of
    // the kind can give at the label's width.
    void reserveDescriptionHeight();

    MediaClipModel *m_model;
    QTimeEdit *m_startTime;
    AstroTimeEdit *m_startAstro;
    QDateTimeEdit *m_fixedEnd;
    DurationWidget *m_duration;
    AstroTimeEdit *m_endAstro;
    QLabel *m_automaticEnd;
    DateListWidget *m_exceptions;
    int m_eventId = -1;
    DialogUndoController *m_controller = nullptr;
    QMetaObject::Connection m_controllerConnection;
    bool m_updating = false;
    // The kind of the rule the description describes.
    Scheduling::RecurrenceType m_describedKind = Scheduling::RecurrenceType::Once;
};
