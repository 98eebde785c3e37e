/*
 * Shows the scheduled event editor in its undo dialog and checks named screenshots of it along
 * with the state of its widgets. Each test sets the application's look, stores a weekly event, and
 * opens that event in a dialog. The first uses a size of its own, while the second uses the
 * dialog's default size and scrolls to the end. The default locale is shared by the process, so
 * each test puts the C locale back when it finishes.
 */
#include "../edit_commands/scheduled_event_test_support.h"

#include "application_framework/gui/style/tamsel_style.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/date_list_widget.h"
#include "schedule_views/recurrence_widget.h"
#include "schedule_views/schedule_item_editor.h"
#include "schedule_views/scheduled_event_edit_widget.h"

#include "orvello_test/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace EditCommandsTest;

// The tests call the two helpers themselves because the event has to be stored between them.
class ScheduleEditWidgetScreenshot : public ScheduledEventTest
{
protected:
    // The application's style, font and a British calendar.
    static void useApplicationLook()
    {
        // A default-constructed QLocale takes this value when it is made, so it must be set before
        // the editor and dialog are built.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        auto *style = new Tamsel::TamselStyle;
        // QApplication takes ownership of the style, so nothing deletes it here.
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
        QApplication::setFont(Tamsel::TamselStyle::standardFont);
    }

    // As the Schedule view opens an event; the playlist side stays empty here.
    static void openInDialog(ScheduleItemEditor &editor, UndoDialog &dialog, quint32 id)
    {
        // Attached first, so that the dialog's controller is in place when setEvent loads the
        // event. The title is copied last because it is read from the editor after loading.
        editor.attachToDialog(dialog);
        dialog.setContentWidget(&editor);
        editor.setEvent(int(id));
        dialog.updateButtons();
        dialog.setWindowTitle(editor.windowTitle());
    }
};

// The editor in its dialog on an event that starts 15 minutes before sunset,
// runs two hours and repeats on Mondays, Wednesdays and Fridays until the end
// of August, with two dates left out.
TEST_F(ScheduleEditWidgetScreenshot, SunsetStartWeeklyRule)
{
    useApplicationLook();

    LocationData london;
    london.latitude = GeoCoord{0, 51, 30, 0};
    london.longitude = GeoCoord{1, 0, 7, 0};
    // The clock time of a sunset depends on the place, so a fixed site keeps the picture from
    // varying with it.
    setPreviewSite(london);

    const qint32 playlist = addPlaylist();
    // Stored once to get a complete event to change; the editor later opens the id returned by the
    // second store.
    Scheduling::Event event = storedEvent(storeEvent(wallClock(2026, 6, 15, 20), 7200, playlist));
    // This is a copy, so the change reaches the event only through setExtent.
    Scheduling::Extent extent = event.getExtent();
    // The offset is in seconds: 15 minutes are 900, and the minus sign puts the start before
    // sunset.
    extent.setStartAstro({Scheduling::AstroEventKind::Sunset, -900});
    event.setExtent(extent);
    // 0x15 is binary 10101. With Monday as the lowest bit, bits 0, 2 and 4 give Monday, Wednesday
    // and Friday, as the description checked below says.
    event.setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(0x15));
    event.setRecurrenceEndDate(QDate(2026, 8, 31));
    // Both exceptions hit days of the rule: 1 July 2026 is a Wednesday and 17 July a Friday.
    event.addException(QDate(2026, 7, 1));
    event.addException(QDate(2026, 7, 17));
    const quint32 id = storeEvent(event);

    ScheduleItemEditor editor(nullptr, PlaylistPanels());
    UndoDialog dialog(&metaData);
    openInDialog(editor, dialog, id);

    const Ui::ScheduleEditWidget &form = editor.editWidget()->form();
    EXPECT_EQ(form.startTypeEdit->currentIndex(), 1);
    EXPECT_EQ(form.recurrenceWidget->kindBox()->currentText(), "Weekly");
    OrvelloTest::expectScreenshot(dialog, "scheduled_event_editor_sunset_weekly", QSize(440, 860));
    EXPECT_EQ(form.recurrenceDescription->text(), "Every Monday, Wednesday and Friday");
    // The dialog is declared after the editor and so destroyed before it; clearing the controller
    // keeps the editor from holding a pointer to one that is gone.
    editor.setDialogUndoController(nullptr);
    QLocale::setDefault(QLocale::c());
}

// The same editor at the dialog's first size: the panel is taller than the
// room, so it scrolls; shown at the top and scrolled to the exception list.
TEST_F(ScheduleEditWidgetScreenshot, FirstSizeScrollsToTheExceptions)
{
    useApplicationLook();

    const qint32 playlist = addPlaylist();
    Scheduling::Event event = storedEvent(storeEvent(wallClock(2026, 6, 19, 20), 7200, playlist));
    // 0x10 sets bit 4 alone, which is Friday; the start on 19 June 2026 and both exceptions are
    // Fridays.
    event.setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(0x10));
    event.setRecurrenceEndDate(QDate(2026, 8, 31));
    event.addException(QDate(2026, 7, 3));
    event.addException(QDate(2026, 7, 17));
    const quint32 id = storeEvent(event);

    ScheduleItemEditor editor(nullptr, PlaylistPanels());
    UndoDialog dialog(&metaData);
    openInDialog(editor, dialog, id);

    const QSize firstSize = UndoDialog::defaultGeometry().size();
    OrvelloTest::expectScreenshot(dialog, "scheduled_event_editor_first_size_top", firstSize);
    ScheduleEditWidget *edit = editor.editWidget();
    // A QScrollArea parents its content to the viewport, so the area itself is two parents up.
    auto *area = qobject_cast<QScrollArea *>(edit->parentWidget()->parentWidget());
    ASSERT_TRUE(area);
    // Without a scroll range the second picture would show the same position as the first.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    for (QWidget *end :
         {static_cast<QWidget *>(edit->form().recurrenceEndEdit), static_cast<QWidget *>(edit->exceptionList())}) {
        // Mapped into viewport coordinates, a widget that is even partly scrolled out has an edge
        // beyond the viewport's rectangle, and contains fails.
        const QRect rect(end->mapTo(area->viewport(), QPoint(0, 0)), end->size());
        EXPECT_TRUE(area->viewport()->rect().contains(rect)) << end->objectName().toStdString();
    }
    OrvelloTest::expectScreenshot(dialog, "scheduled_event_editor_first_size_end", firstSize);
    editor.setDialogUndoController(nullptr);
    QLocale::setDefault(QLocale::c());
}

} // namespace
