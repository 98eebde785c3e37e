#pragma once

#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/translatable_widget.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <memory>

class QDateEdit;
class QLabel;
class QListWidget;
class QToolBar;
class QToolButton;

// The exception dates of a scheduled event: a list, an add button that
// offers a date in a popover, and a remove button (and the Delete key) for
// the selected date. It changes no list itself: it reports the wish and its
// owner fills it again with setDates.
class DateListWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    explicit DateListWidget(QWidget *parent = nullptr);
    ~DateListWidget() override;

    void setDates(const QList<QDate> &dates);
    // The days of the series: the pop-up offers no date outside them. An
    // invalid last day leaves the end open.
    void setDateRange(const QDate &first, const QDate &last);
    void removeSelected();

    QListWidget *list() const { return m_list; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *removeButton() const { return m_removeButton; }
    // The popover's content: the date box and its "Add" button.
    QWidget *popoverContent() const { return m_popoverContent.get(); }
    QDateEdit *dateBox() const { return m_dateBox; }
    QToolButton *confirmButton() const { return m_confirmButton; }
    const Talvik::Popover::Handle &popover() const { return m_popover; }

    void retranslate() override;

signals:
    void editingFinished(QDate date, bool add);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showAddPopover();
    void confirmAdd();

    QToolBar *m_header;
    QLabel *m_title;
    QToolButton *m_addButton;
    QToolButton *m_removeButton;
    QListWidget *m_list;
    std::unique_ptr<QWidget> m_popoverContent;
    QDateEdit *m_dateBox;
    QToolButton *m_confirmButton;
    Talvik::Popover::Handle m_popover;
    QDate m_firstDate;
    QDate m_lastDate;
};
