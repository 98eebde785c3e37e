#pragma once

#include "schedule/schedule_model.h"
#include "scheduling/event/scheduled_event.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QPoint>
#include <QRegion>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Preferences;
class QDrag;
class QMimeData;
class QPainter;
class UndoController;

template<class T>
class AbstractOperation;

// What a calendar view asks of the page that shows it: the editor dialogs,
// and the navigation the page keeps in step with the view.
class ScheduleViewOwner
{
public:
    virtual ~ScheduleViewOwner() = default;

    virtual void editEvent(int eventId) = 0;
    virtual void createEvent(const QDateTime &start, qint64 durationSeconds, bool newPlaylist) = 0;
    virtual void duplicateEvent(int eventId) = 0;
    virtual void updateNavigation() = 0;
    virtual void setViewIndex(int index) = 0;
    virtual void setDate(const QDate &date) = 0;
    // The user clicked into the day (on an event or an empty place): the
    // day a switch of view is to keep in sight.
    virtual void focusDay(const QDate &date) { Q_UNUSED(date); }
};

// The common part of the calendar views: it draws the instances that the
// schedule model expanded for the shown days, maps pointer positions to
// date-times through its subclass's geometry, and turns clicks, drags, drops
// and the context menu into scheduled-event commands on the application's
// undo stack. Every date-time here is a site wall-clock time held with the
// UTC spec; the views never convert time zones.
class AbstractScheduleView : public QWidget
{
    Q_OBJECT

public:
    using Item = ScheduleModelItem;

    enum DragKind { NoDrag = 0, PlaylistDrag = 1, EventDrag = 2, EdgeResize = 3 };

    static QString scheduleMimeType() { return QStringLiteral("application/x-com-quentacontrols-orvelloschedule"); }
    static QString playlistMimeType() { return QStringLiteral("application/x-com-quentacontrols-orvelloplaylist"); }

    // The outline and fill of a playlist tag colour (0 blue, 1 green,
    // 2 yellow, 3 red, anything else grey).
    static std::pair<QColor, QColor> tagColours(int tag);

    AbstractScheduleView(ScheduleViewOwner *owner, QWidget *parent);
    ~AbstractScheduleView() override;

    void setModel(ScheduleModel *model);
    // Lays the model's items out again and repaints; after the model was
    // emptied without a signal (a location closed), before the next paint.
    void refreshLayout();
    ScheduleModel *model() const { return m_model; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Where ColumnStart and CreateOnClick are read; the defaults without.
    virtual void setPreferences(Preferences *preferences) { m_preferences = preferences; }
    // The running application's identity that drag data must carry.
    void setClipboardIdSource(std::function<QUuid()> source) { m_clipboardId = std::move(source); }
    // How a drag of an instance runs; QDrag::exec unless replaced (tests
    // deliver the drag events themselves, as QDrag::exec cannot be driven).
    void setDragRunner(std::function<void(QDrag &)> runner) { m_dragRunner = std::move(runner); }

    int dayCount() const { return m_dayCount; }
    QDate firstDate() const { return m_firstDate; }
    int selectedEventId() const { return m_selectedEventId; }
    DragKind dragKind() const { return m_dragKind; }
    QDateTime cursorTime() const { return m_cursorTime; }
    QPoint cursorPos() const { return m_cursorPos; }
    bool isCursorTimeShown() const { return m_showCursorTime; }

    virtual void setDate(const QDate &date);
    virtual QString title() const;
    virtual void stepPage(bool forward);
    virtual void stepDay(bool forward);
    virtual QDateTime timeAt(const QPoint &point) const = 0;
    virtual const Item *itemAt(const QPoint &point, const QDateTime &time) const;
    virtual QString itemText(const Item &item, const QFontMetrics &metrics, int width, bool twoLines,
                             bool endTime) const;

    // Today at the site: the wall-clock date in the time zone of the
    // location the schedule is previewed at (the machine's date while no
    // site is set), for the moment given or for now.
    static QDate siteToday(const QDateTime &now);
    static QDate siteToday();
    // The wall-clock time at the site for the moment given.
    static QDateTime siteTime(const QDateTime &now);
    // Now (UTC) by the views' clock: the system's, unless a test set one.
    // An empty clock brings the system's back; the clock before is returned.
    static QDateTime now();
    static std::function<QDateTime()> setClock(std::function<QDateTime()> clock);
    // The date the view's page starts at to show the moment: what "Today"
    // goes to and marks.
    virtual QDate todayPageDate(const QDateTime &now) const;
    QDate todayPageDate() const { return todayPageDate(now()); }

    // The label of a day as the column views name it.
    static QString dayLabel(const QDate &date);
    // The same, in a form that fits the width: the whole label, else the
    // label without its weekday, else the day of the month alone.
    static QString dayLabel(const QDate &date, const QFontMetrics &metrics, int width);

    // The outline of an instance's box: what a solid two-pixel pen with
    // mitred corners draws around the rectangle.
    static void drawOutline(QPainter &painter, const QRect &rect, const QColor &colour);
    // A one-line text aligned right and bottom in the rectangle, as
    // QPainter::drawText aligns it.
    static void drawBottomRight(QPainter &painter, const QRect &rect, const QStaticText &text);

protected:
    virtual void updateCursorTime(const QPoint &point);
    virtual void drawItems(QPainter *painter, bool showEndTimes);
    virtual void drawCursorTime(QPainter *painter);
    virtual void layoutItems() = 0;
    virtual void beginDrag(const QPoint &press, const Item *item);
    virtual void endDrag();
    void updateModelRange(const QDate &first);
    // The range the model expands for the page that starts at the date.
    virtual std::pair<QDateTime, QDateTime> modelRange(const QDate &first) const;
    // The first date of the page before or after the shown one.
    virtual QDate neighbourPageDate(bool forward) const;
    // The date that setDate takes to show the same page again.
    virtual QDate pageDate() const { return m_firstDate; }

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Hit-testing looks only at the items laid out in the column (or day
    // cell) under the pointer, so that a mouse move costs the items of one
    // day, not all of them. Subclasses fill the buckets while laying out.
    void clearBuckets();
    void addToBucket(int column, const Item *item);
    const std::vector<const Item *> &bucket(int column) const;
    // The column whose bucket holds the items under the point; -1 outside.
    virtual int bucketAt(const QPoint &point) const = 0;

    QDateTime dropStartTime() const;
    // Applies the operation to the dragged copy, lets the model expand it
    // as the preview, and takes it back. The part of the view to paint
    // again: where the preview was and is, or all of it.
    QRegion previewOperation(AbstractOperation<Scheduling::Event> &operation);
    // Places the preview's items after the model changed them alone, the
    // other items keeping their places: no other item makes room for the
    // preview. False when the view lays out all its items for a preview.
    virtual bool placePreview(const std::vector<const Item *> &previews);
    void removePreview();
    void resetDrag();
    static bool runEventOperation(UndoController *controller, int eventId,
                                  std::unique_ptr<AbstractOperation<Scheduling::Event>> operation);
    QVariant preference(quint32 id, const QVariant &fallback) const;
    QUuid clipboardId() const { return m_clipboardId ? m_clipboardId() : QUuid(); }

    ScheduleViewOwner *m_owner;
    ScheduleModel *m_model = nullptr;
    Preferences *m_preferences = nullptr;
    bool m_readOnly = false;
    int m_dayCount = 0;
    bool m_computeOverlaps = false;
    bool m_showCursorTime = false;
    const QColor m_mutedColour{0x99, 0x99, 0x99};
    const QColor m_gridColour{0xe6, 0xe6, 0xe6};
    const QColor m_textColour{0x4d, 0x4d, 0x4d};
    DragKind m_dragKind = NoDrag;
    int m_dragDayOffset = 0;
    QPoint m_cursorPos;
    int m_cursorLineLength = 0;
    QDateTime m_cursorTime;
    std::shared_ptr<Scheduling::Event> m_draggedCopy;
    QPoint m_pressPos;
    int m_selectedEventId = -1;
    QDate m_firstDate;
    bool m_swallowNextRelease = false;
    // The part being painted; items outside it are not drawn. Empty: all.
    QRegion m_exposed;

private:
    void onItemsChanged();
    // What the preview's items cover, with their outlines.
    QRegion previewRegion() const;
    // The items as they were before the model expanded the preview again.
    struct ItemsBefore
    {
        const Item *first = nullptr;
        std::size_t count = 0;
        // Positions of the preview's items, ascending.
        std::vector<std::size_t> previews;
    };
    // After the model changed the preview's items alone: the other items
    // keep the places the last layout gave them (the buckets follow them to
    // their new addresses) and only the preview is placed. False when the
    // view must lay everything out.
    bool placePreviewOnly(const ItemsBefore &before);
    void prepareNeighbourPages();
    void drawItem(QPainter &painter, const Item &item, bool preview, const QFontMetrics &metrics, int twoLineLimit,
                  bool showEndTimes);
    // Draws the box's label in its text rectangle when its start time is
    // wider than that: the time whole in a smaller type, and in a two-line
    // box the name below it as usual. False when the time fits, and the
    // label is drawn as one text.
    bool drawNarrowLabel(QPainter &painter, const Item &item, const QRect &textRect, const QFontMetrics &metrics,
                         bool twoLines);
    void createEventAt(const QPoint &point);
    void startEventDrag(const QPoint &point);
    DragKind classifyDrag(const QMimeData *data) const;

    enum class ClockForm { Alone, BeforeName, AboveName };
    // A time of day in the locale's hh:mm, cached for the paint.
    QString clockText(const QTime &time, ClockForm form) const;
    // The text elided to the width, cached for the paint (the font is the
    // paint's own).
    QString elided(const QString &text, const QFontMetrics &metrics, int width) const;

    std::vector<std::vector<const Item *>> m_buckets;
    // Filled only while the items are painted, for the locale and font of
    // that paint.
    mutable QHash<int, QString> m_clockTexts;
    mutable QHash<std::pair<QString, int>, QString> m_elidedTexts;
    QHash<QString, QStaticText> m_endTimeTexts;
    QHash<quint32, qint32> m_eventTags;
    bool m_cachingClockTexts = false;
    int m_noLabelWidth = 0;
    // Of "00:00" in the paint's font, a little more: a text rectangle at
    // least this wide holds any start time, unmeasured.
    int m_wideClockWidth = 0;
    // The type each start time takes in a box of each width, for the paint.
    QHash<std::pair<QString, int>, QFont> m_narrowClockFonts;
    std::function<QUuid()> m_clipboardId;
    std::function<void(QDrag &)> m_dragRunner;
    // While the model expands the preview: the positions its items had
    // among the items, and whether only the preview was placed since.
    const ItemsBefore *m_itemsBefore = nullptr;
    bool m_previewPlaced = false;
};
