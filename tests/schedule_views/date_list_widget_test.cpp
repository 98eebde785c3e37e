/*
 * Drives a DateListWidget with simulated clicks and keys, then reads back the texts it shows and
 * the signals it emits. Dates go in through setDates, and requests come out through
 * editingFinished, whose first argument is the date and whose second is true for an add and false
 * for a removal. A removal is a report: the date stays in the list until setDates gives the widget
 * a new one. The texts depend on the process-wide default locale, so the tests that compare them
 * set it first and put it back when they end.
 */
#include "schedule_views/date_list_widget.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLocale>
#include <QPushButton>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Three entries let a test select the first and the last with an unselected one between them.
const QList<QDate> threeDates{QDate(2026, 1, 5), QDate(2026, 2, 14), QDate(2026, 12, 31)};

// Sets the default locale, the interface language's, for one test.
class DefaultLocale
{
public:
    // The order matters here: m_kept is default-constructed before this body runs and so takes a
    // copy of the locale in force, which the destructor restores. Setting the new default any
    // earlier would lose the old one.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_kept); }
    // A copy would restore the locale a second time, possibly in the middle of another test.
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    QLocale m_kept;
};

TEST(DateListWidget, ListsTheDatesInTheOrderGiven)
{
    const DefaultLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    DateListWidget widget;
    widget.setDates(threeDates);
    // The second call replaces the first, so the count is 2 and not 5. The later date comes first
    // to show that nothing is sorted.
    widget.setDates({QDate(2027, 3, 1), QDate(2026, 1, 5)});
    ASSERT_EQ(widget.list()->count(), 2);
    EXPECT_EQ(widget.list()->item(0)->text(), "01/03/2027");
    EXPECT_EQ(widget.list()->item(0)->data(Qt::UserRole).toDate(), QDate(2027, 3, 1));
    EXPECT_EQ(widget.list()->item(1)->data(Qt::UserRole).toDate(), QDate(2026, 1, 5));
    EXPECT_FALSE(widget.removeButton()->isEnabled());
    EXPECT_EQ(widget.addButton()->toolTip(), "Add a new exception");
}

// The dates read as the event editor's date fields do: the short form of
// the interface's language, in its order, also for the dates already listed
// when the language changes, and in the date box of the add pop-up.
TEST(DateListWidget, TheDatesFollowTheLanguagesShortForm)
{
    struct Case
    {
        QLocale locale;
        const char *text;
    };
    const Case cases[] = {
        {QLocale::c(), "1 Mar 2027"},
        {QLocale(QLocale::French), "01/03/2027"},
        {QLocale(QLocale::Japanese), "2027/03/01"},
        // The year stays whole where the language's short form cuts it.
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/1/2027"},
    };
    // The list starts in the C locale, so the text of the date already listed has to change for
    // the later cases to pass.
    const DefaultLocale start(QLocale::c());
    DateListWidget listed;
    listed.setDates({QDate(2027, 3, 1)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QLocale::setDefault(c.locale);
        // QLocale::setDefault tells no widget about the change, so the event that normally follows
        // a language switch is sent by hand. Without it the listed text would have no cause to be
        // rebuilt.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&listed, &change);
        EXPECT_EQ(listed.list()->item(0)->text(), c.text) << "listed before the switch";
        DateListWidget fresh;
        fresh.setDates({QDate(2027, 3, 1)});
        EXPECT_EQ(fresh.list()->item(0)->text(), c.text);
        fresh.dateBox()->setDate(QDate(2027, 3, 1));
        EXPECT_EQ(fresh.dateBox()->text(), c.text);
    }
}

// Only exactly one selected date is offered for removal, by the button or
// the Delete key.
TEST(DateListWidget, RemovesExactlyOneSelectedDate)
{
    DateListWidget widget;
    // Extended selection allows the two selected rows needed further down, where the removal has
    // to hold back.
    widget.list()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    widget.setDates(threeDates);
    widget.show();
    QSignalSpy finished(&widget, &DateListWidget::editingFinished);

    widget.removeSelected();
    QTest::keyClick(widget.list(), Qt::Key_Delete);
    EXPECT_EQ(finished.count(), 0) << "nothing selected";

    widget.list()->item(0)->setSelected(true);
    widget.list()->item(2)->setSelected(true);
    widget.removeSelected();
    QTest::keyClick(widget.list(), Qt::Key_Delete);
    EXPECT_EQ(finished.count(), 0) << "two selected";

    widget.list()->clearSelection();
    widget.list()->item(1)->setSelected(true);
    EXPECT_TRUE(widget.removeButton()->isEnabled());
    QTest::mouseClick(widget.removeButton(), Qt::LeftButton);
    // The row is still listed and selected after the click, so the key reports the same date
    // again. That gives two signals, both for 14 February and both with false.
    QTest::keyClick(widget.list(), Qt::Key_Delete);
    ASSERT_EQ(finished.count(), 2);
    for (const QList<QVariant> &args : finished) {
        EXPECT_EQ(args.at(0).toDate(), QDate(2026, 2, 14));
        EXPECT_FALSE(args.at(1).toBool());
    }
    widget.list()->clearSelection();
    EXPECT_FALSE(widget.removeButton()->isEnabled());
}

TEST(DateListWidget, AddOffersTodayEachTimeAndReportsThePickedDate)
{
    DateListWidget widget;
    widget.resize(200, 200);
    widget.show();
    QSignalSpy finished(&widget, &DateListWidget::editingFinished);
    // The second round matters most: the date box still holds 6 May 2020 from the first, and
    // opening the pop-up has to bring it back to today.
    for (const QDate &picked : {QDate(2020, 5, 6), QDate(2031, 7, 8)}) {
        QTest::mouseClick(widget.addButton(), Qt::LeftButton);
        ASSERT_TRUE(widget.popover().isOpen());
        EXPECT_EQ(widget.dateBox()->date(), QDate::currentDate());
        widget.dateBox()->setDate(picked);
        QTest::mouseClick(widget.confirmButton(), Qt::LeftButton);
        EXPECT_EQ(finished.last().at(0).toDate(), picked);
        EXPECT_TRUE(finished.last().at(1).toBool());
        EXPECT_FALSE(widget.popoverContent()->isVisible());
    }
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(widget.dateBox()->timeSpec(), Qt::UTC);
}

// Escape and Return in the list belong to the dialog around it.
TEST(DateListWidget, PassesEscapeAndReturnToTheDialog)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *widget = new DateListWidget(&dialog);
        layout->addWidget(widget);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        // Return and Enter accept the dialog through its default button, so the test needs one.
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        widget->setDates(threeDates);
        dialog.show();
        widget->list()->setFocus();
        widget->list()->setCurrentRow(0);
        QSignalSpy finished(widget, &DateListWidget::editingFinished);
        QTest::keyClick(widget->list(), key);
        // A dialog that was not closed also has the result Rejected, which is 0, so for Escape
        // this check alone proves little. The visibility check below tells the two apart.
        EXPECT_EQ(dialog.result(), key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted) << key;
        EXPECT_FALSE(dialog.isVisible()) << key;
        EXPECT_EQ(finished.count(), 0);
    }
}

} // namespace
