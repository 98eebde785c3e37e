#pragma once

#include <QPointF>
#include <QtGlobal>

// How the views remember their tabs and plan transforms: the view-state
// records of array 7 of the default database. Each edit reads the committed
// record first and, when it would change nothing, opens no transaction at
// all, so views can call these on every small move. A change runs in its own
// transaction, outside the undo stack, and does not mark the location
// modified: it is saved with the next save of a real change.
//
// Tab ids are object ids; 0xFFFFFFFF is no current tab. A state id that does
// not name a view state of the needed kind is a caller's error: it is logged
// and nothing changes. A failed edit is rolled back and logged.
namespace KivOperations {

// Appends the tab when it is not open; the first tab becomes current.
void addTab(quint32 stateId, quint32 tabId);
// Inserts before the index when the tab is not open and 0 <= index <= tab
// count; the first tab becomes current.
void insertTab(quint32 stateId, qint32 index, quint32 tabId);
// Closes an open tab; a current one passes the current mark to its right,
// else its left neighbour.
void removeTab(quint32 stateId, quint32 tabId);
// The tab becomes the only one, and current.
void removeTabsExcept(quint32 stateId, quint32 tabId);
// Exchanges the tabs at two positions, both below the tab count.
void moveTabs(quint32 stateId, quint32 firstPosition, quint32 secondPosition);
void clearTabs(quint32 stateId);
// Opens the tab when needed and makes it current.
void setCurrentTab(quint32 stateId, quint32 tabId);

// An item without stored transform reads as zoom 100 and centre (0, 0);
// values are stored as given.
void setPlanTransformCentre(quint32 stateId, quint32 itemId, const QPointF &centre);
void setPlanTransformZoomLevel(quint32 stateId, quint32 itemId, quint32 zoomLevel);

} // namespace KivOperations
