/*
 * Shows a list of dates under a header with an add and a remove button, and picks new dates in a
 * popover. Confirming or removing a date only emits editingFinished with that date and a flag,
 * true to add and false to remove; the rows change when setDates is called. Each row keeps its
 * QDate beside its text, so a removal reads the date back and a language change can reword the
 * row. setDateRange bounds what the popover offers.
 */
#include "schedule_views/date_list_widget.h"

#include "schedule_views/astronomical_time_widget.h"
#include "schedule_views/calendar_date_edit.h"
#include "schedule_views/date_format.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The popover content has no parent widget, so the unique_ptr owns it, and with it the date box
// and confirm button, which are its children. The class declares it before those two, and members
// are built in that order, so it exists when they take it as parent.
DateListWidget::DateListWidget(QWidget *parent)
    : TranslatableWidget(parent),
      m_header(new QToolBar(this)),
      m_title(new QLabel(m_header)),
      m_addButton(new QToolButton(m_header)),
      m_removeButton(new QToolButton(m_header)),
      m_list(new QListWidget(this)),
      m_popoverContent(std::make_unique<QWidget>()),
      m_dateBox(new CalendarDateEdit(m_popoverContent.get())),
      m_confirmButton(new QToolButton(m_popoverContent.get()))
{
    m_list->setObjectName(QStringLiteral("exceptionList"));
    m_addButton->setObjectName(QStringLiteral("addExceptionButton"));
    m_removeButton->setObjectName(QStringLiteral("removeExceptionButton"));
    m_dateBox->setObjectName(QStringLiteral("exceptionDateEdit"));
    m_confirmButton->setObjectName(QStringLiteral("confirmExceptionButton"));

    m_list->setFrameStyle(QFrame::NoFrame);
    // The list's own size hint counts for nothing: it takes the room the layout leaves, and the
    // minimum height set below keeps the widget usable.
    m_list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    initialiseEventEditorIcons();
    const int iconSide = fontMetrics().height();
    m_header->setIconSize(QSize(iconSide, iconSide));
    m_header->setContentsMargins(0, 0, 0, 0);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::All, QPalette::ButtonText, QColor(0x4d, 0x4d, 0x4d));
    m_title->setPalette(titlePalette);
    m_addButton->setIcon(QIcon(QStringLiteral("qnta:/icons/add.svg")));
    m_removeButton->setIcon(QIcon(QStringLiteral("qnta:/icons/remove.svg")));
    m_removeButton->setEnabled(false);
    m_header->addWidget(m_title);
    m_header->addWidget(m_addButton);
    m_header->addWidget(m_removeButton);

    m_dateBox->setCalendarPopup(true);
    // In UTC each day has its midnight, while a local clock change can skip it.
    m_dateBox->setTimeSpec(Qt::UTC);
    auto *popoverLayout = new QHBoxLayout(m_popoverContent.get());
    popoverLayout->addWidget(m_dateBox);
    popoverLayout->addWidget(m_confirmButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_list, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumHeight(100);
    retranslate();

    connect(m_addButton, &QToolButton::clicked, this, &DateListWidget::showAddPopover);
    connect(m_confirmButton, &QToolButton::clicked, this, &DateListWidget::confirmAdd);
    connect(m_removeButton, &QToolButton::clicked, this, &DateListWidget::removeSelected);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) { m_removeButton->setEnabled(!selected.isEmpty()); });
}

DateListWidget::~DateListWidget()
{
    // The popover shows a content this widget owns; it must not outlive it.
    if (m_popover.isOpen())
        m_popover.close();
}

// Rows stand in the order given, unsorted and with duplicates kept. Clearing deletes the old
// items, so a pointer to one must not be kept across this call.
void DateListWidget::setDates(const QList<QDate> &dates)
{
    m_list->clear();
    for (const QDate &date : dates) {
        auto *item = new QListWidgetItem(scheduleDateText(date), m_list);
        item->setData(Qt::UserRole, date);
    }
}

void DateListWidget::removeSelected()
{
    // The Delete key gets here whatever state the remove button is in, so an empty selection has
    // to be turned away.
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    emit editingFinished(selected.front()->data(Qt::UserRole).toDate(), false);
}

void DateListWidget::retranslate()
{
    m_title->setText(QCoreApplication::translate("DateListWidget", "Exceptions"));
    m_addButton->setToolTip(QCoreApplication::translate("DateListWidget", "Add a new exception"));
    m_removeButton->setToolTip(QCoreApplication::translate("DateListWidget", "Remove the selected exception"));
    m_confirmButton->setText(QCoreApplication::translate("DateListWidget", "Add"));
    applyScheduleDateFormat(m_dateBox);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        item->setText(scheduleDateText(item->data(Qt::UserRole).toDate()));
    }
}

void DateListWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Delete: removeSelected(); break;
    // The dialog around the list closes or saves on these.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->ignore(); return;
    default: break;
    }
    // Accepting the event keeps Delete and the other keys from travelling on to the parent
    // widgets.
    event->accept();
}

void DateListWidget::setDateRange(const QDate &first, const QDate &last)
{
    m_firstDate = first;
    // A last day before the first is raised to it: first 10 May with last 3 May leaves 10 May as
    // the one day on offer. An invalid last day stays invalid and lifts the upper bound below.
    m_lastDate = last.isValid() && first.isValid() && last < first ? first : last;
    if (m_firstDate.isValid())
        m_dateBox->setMinimumDate(m_firstDate);
    else
        m_dateBox->clearMinimumDate();
    if (m_lastDate.isValid())
        m_dateBox->setMaximumDate(m_lastDate);
    else
        m_dateBox->clearMaximumDate();
}

void DateListWidget::showAddPopover()
{
    // Today, or the nearest day of the series: a date outside it would be
    // an exception that skips nothing.
    m_dateBox->setDate(QDate::currentDate());
    // The button's geometry is relative to the header, so the header's position is added to get a
    // rectangle in this widget's coordinates.
    m_popover = Talvik::Popover::show(m_popoverContent.get(), this, m_addButton->geometry().translated(m_header->pos()),
                                      Qt::BottomEdge);
}

void DateListWidget::confirmAdd()
{
    emit editingFinished(m_dateBox->date(), true);
    m_popover.close();
}
