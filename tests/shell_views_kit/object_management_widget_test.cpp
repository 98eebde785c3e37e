/*
 * Drives ObjectManagementWidget with mouse clicks, key presses and direct model changes, and
 * checks selection order, action states, deletion, scrolling, tab tracking and translation. The
 * fixture feeds five rows to Pane, whose overrides record what the base class asks for, while Tabs
 * records each request to open an object or make it current. Rows are looked up in the list view's
 * own model, because the pane puts a filter model between the source rows and the view. Selection
 * changes made through the view are reported later, so tests call settle() before they read the
 * outcome.
 */
#include "shell_views_kit/object_management_widget.h"

#include "application_framework/gui/tabs/archive_tab_bar_model.h"
#include "talvik_widgets/input/search_field.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include "orvello_test/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// addRow() writes the id under this role and Pane::objectId() reads it back, so both have to use
// the same one.
constexpr int kIdRole = Qt::UserRole + 1;

// The tab bar of a view, reduced to what the pane asks of it: opening and
// making current apply at once.
class Tabs : public Talvik::ArchiveTabBarModel
{
public:
    void closeOtherTabs(int) override {}
    void moveTab(int, int) override {}
    void openObject(uint id) override
    {
        calls << QStringLiteral("open %1").arg(id);
        // Adds a tab without looking for an existing one, unlike setCurrentObject(). The index
        // that addTab() returns is made current in the same call.
        Tamsel::TamselTabBarModel::setCurrentIndex(addTab(objectText(id), QVariant::fromValue(id)));
    }
    void insertObject(int index, uint id) override { insertTab(index, objectText(id), QVariant::fromValue(id)); }
    void closeObject(uint id) override { closeTab(findTab(QVariant::fromValue(id))); }
    void closeAllObjects(bool) override { clear(); }
    void setCurrentObject(uint id) override
    {
        calls << QStringLiteral("current %1").arg(id);
        int index = findTab(QVariant::fromValue(id));
        // An id without a tab gets one here, yet only "current" is logged: the log holds what the
        // pane asked for, not how the tabs met the request.
        if (index == -1)
            index = addTab(objectText(id), QVariant::fromValue(id));
        Tamsel::TamselTabBarModel::setCurrentIndex(index);
    }
    QString objectText(uint id) const override { return QString::number(id); }

    // Requests in the order they came. Calls made by a test's own setup land here too, so they
    // have to be cleared before the part that is checked.
    QStringList calls;
};

// Deleting only records the ids and leaves the model alone, unless a test sets onDelete.
class Pane : public ObjectManagementWidget
{
public:
    explicit Pane(int capacity = 50) : ObjectManagementWidget(capacity) {}

    // Counts selectionUpdated() calls. Tests compare it with an earlier reading, since showing the
    // pane may already have raised it.
    int updates = 0;
    QList<uint> opened;
    QList<QList<int>> deleted;
    QList<QList<int>> duplicated;
    // Runs inside deleteObjects(), after the ids are recorded, so a test can change the model
    // while the delete action is still under way.
    std::function<void(const BitSet &)> onDelete;

protected:
    void openObject(const QModelIndex &index) override { opened << uint(objectId(index)); }
    int objectId(const QModelIndex &index) const override
    {
        bool ok = false;
        // A row without a usable id must give -1; the 0 that toUInt() returns on failure could
        // pass for a real id.
        const uint id = index.data(kIdRole).toUInt(&ok);
        return ok ? int(id) : -1;
    }
    void selectionUpdated(const BitSet &) override { ++updates; }
    void deleteObjects(const BitSet &ids) override
    {
        deleted << idsOf(ids);
        if (onDelete)
            onDelete(ids);
    }
    void duplicateObjects(const BitSet &ids) override { duplicated << idsOf(ids); }
    QString typeName() const override { return QStringLiteral("Panorama"); }

private:
    // Walks the set bits upwards, so the list is in ascending id order whatever the order of
    // picking: 9 picked before 4 still gives 4, 9. An empty set gives an empty list, as
    // find_first() is then npos.
    static QList<int> idsOf(const BitSet &ids)
    {
        QList<int> list;
        for (std::size_t id = ids.find_first(); id != BitSet::npos; id = ids.find_next(id))
            list << int(id);
        return list;
    }
};

struct Row
{
    const char *name;
    uint id;
};

class ObjectManagementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No id equals its row number, so mixing up rows and ids makes a test fail: Charlie is row
        // 2 with id 2 only by coincidence, while Alpha is row 0 with id 4.
        const Row rows[] = {{"Alpha", 4}, {"Bravo", 9}, {"Charlie", 2}, {"Delta", 7}, {"Gamma hall", 12}};
        for (const Row &row : rows)
            addRow(QString::fromLatin1(row.name), row.id);
        pane.setModel(&model);
        pane.resize(320, 480);
    }

    void addRow(const QString &name, uint id)
    {
        // appendRow() passes ownership to the model, which deletes the item when its row is
        // removed.
        auto *item = new QStandardItem(name);
        item->setData(id, kIdRole);
        model.appendRow(item);
    }

    // Finds the first row showing this text in the filtered list. The rectangle is in viewport
    // coordinates, which is why click() sends its event to the viewport and not to the view.
    QRect rowRect(const QString &name) const
    {
        QAbstractItemModel *list = pane.listView()->model();
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->index(row, 0).data().toString() == name)
                return pane.listView()->visualRect(list->index(row, 0));
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    // Ctrl, the default, adds the row to what is already selected; Qt::NoModifier replaces the
    // selection with that row.
    void click(const QString &name, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::mouseClick(pane.listView()->viewport(), Qt::LeftButton, modifiers, rowRect(name).center());
    }

    // Clicks are aimed at visualRect(), which needs a laid-out view, so tests show the pane before
    // they click.
    void show()
    {
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }

    // Runs the event loop for 20 ms, long enough for the pane's postponed selection update to
    // arrive.
    static void settle() { QTest::qWait(20); }

    // Declared before the pane, so it is destroyed after it and outlives the widget that was given
    // a pointer to it.
    QStandardItemModel model;
    Pane pane;
};

TEST_F(ObjectManagementTest, OpenMakesTheFirstPickedCurrentAndAddsTheRest)
{
    Tabs tabs;
    // Object 7 has a tab before the pane sees the model. The log is then cleared, or "open 7"
    // would head the calls compared at the end.
    tabs.openObject(7);
    tabs.calls.clear();
    pane.setTabBarModel(&tabs);
    show();
    EXPECT_TRUE(pane.openAction()->isVisible());
    // The current tab's object starts selected; a plain click replaces it.
    click(QStringLiteral("Charlie"), Qt::NoModifier);
    click(QStringLiteral("Alpha"));
    click(QStringLiteral("Bravo"));
    settle();
    EXPECT_EQ(pane.selectionOrder(), (QList<int>{2, 4, 9}));
    EXPECT_TRUE(pane.openAction()->isEnabled());
    pane.openAction()->trigger();
    // With a tab already open, the first id picked goes through setCurrentObject() and the others
    // through openObject(), in picking order.
    EXPECT_EQ(tabs.calls, (QStringList{"current 2", "open 4", "open 9"}));
}

TEST_F(ObjectManagementTest, WithoutTabsTheFirstPickedIsOpenedToo)
{
    Tabs tabs;
    pane.setTabBarModel(&tabs);
    show();
    click(QStringLiteral("Delta"), Qt::NoModifier);
    click(QStringLiteral("Alpha"));
    settle();
    pane.open();
    // With no tab open, the first pick goes through openObject() as well. The order 7, 4 is that
    // of the clicks, not of the ids or the rows.
    EXPECT_EQ(tabs.calls, (QStringList{"open 7", "open 4"}));
}

TEST_F(ObjectManagementTest, WithoutATabModelOpenStaysHiddenAndReturnDoesNothing)
{
    show();
    EXPECT_FALSE(pane.openAction()->isVisible());
    click(QStringLiteral("Alpha"), Qt::NoModifier);
    settle();
    QTest::keyClick(pane.searchField(), Qt::Key_Return);
    EXPECT_TRUE(pane.opened.isEmpty());
}

TEST_F(ObjectManagementTest, AOneRowFilterSelectsItAndReturnOpensIt)
{
    Tabs tabs;
    pane.setTabBarModel(&tabs);
    show();
    // The filter ignores case, and "gam" occurs in "Gamma hall" alone. That single remaining row
    // is selected without a click, so Return has id 12 to open.
    QTest::keyClicks(pane.searchField(), QStringLiteral("gAm"));
    settle();
    EXPECT_EQ(pane.filterModel()->rowCount(), 1);
    EXPECT_EQ(pane.selectionOrder(), (QList<int>{12}));
    QTest::keyClick(pane.searchField(), Qt::Key_Return);
    EXPECT_EQ(tabs.calls, (QStringList{"open 12"}));
}

TEST_F(ObjectManagementTest, RemovalKeepsTheRestSelected)
{
    show();
    click(QStringLiteral("Bravo"));
    click(QStringLiteral("Delta"));
    click(QStringLiteral("Alpha"));
    settle();
    ASSERT_EQ(pane.selectionOrder(), (QList<int>{9, 7, 4}));
    // The row number is that of the source model. Id 7 must leave both the ordered list and the
    // bit set, while 9 and 4 keep their relative order.
    model.removeRow(3); // Delta
    settle();
    EXPECT_EQ(pane.selectionOrder(), (QList<int>{9, 4}));
    EXPECT_TRUE(pane.selectedIds().test(9));
    EXPECT_TRUE(pane.selectedIds().test(4));
    EXPECT_FALSE(pane.selectedIds().test(7));
    // The view's own selection has to agree with the ids the pane keeps.
    EXPECT_EQ(pane.listView()->selectionModel()->selectedIndexes().size(), 2);
}

TEST_F(ObjectManagementTest, UpAndDownInTheSearchFieldMoveThroughTheList)
{
    show();
    // The rows run from 0 to 4. The first Up lands on the last row, Down there stays at 4 instead
    // of wrapping, and the remaining keys move one row each.
    struct Step
    {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Up, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 3}, {Qt::Key_Up, 2}, {Qt::Key_Down, 3}};
    for (const Step &step : steps) {
        QTest::keyClick(pane.searchField(), step.key);
        EXPECT_EQ(pane.listView()->currentIndex().row(), step.row);
        EXPECT_EQ(pane.listView()->selectionModel()->selectedIndexes().size(), 1);
    }
    // With no current row, Down starts at the first one.
    pane.listView()->setCurrentIndex(QModelIndex());
    QTest::keyClick(pane.searchField(), Qt::Key_Down);
    EXPECT_EQ(pane.listView()->currentIndex().row(), 0);
}

TEST_F(ObjectManagementTest, SeveralChangesInOnePassUpdateOnce)
{
    show();
    // Lets any update caused by showing the pane arrive first, so that it counts towards "before"
    // and not towards the change under test.
    settle();
    const int before = pane.updates;
    QItemSelectionModel *selection = pane.listView()->selectionModel();
    QAbstractItemModel *list = pane.listView()->model();
    // Each select() changes the selection separately, but all three happen before the event loop
    // runs again, so one update has to cover them.
    for (int row = 0; row < 3; ++row)
        selection->select(list->index(row, 0), QItemSelectionModel::Select);
    settle();
    EXPECT_EQ(pane.updates, before + 1);
}

TEST_F(ObjectManagementTest, DuplicateFollowsItsOptions)
{
    // DuplicateEnabled alone shows the action but enables it for exactly one selected row; adding
    // DuplicateMultiple allows two. Without DuplicateEnabled the action is hidden, and with
    // nothing selected it is visible but disabled.
    struct Case
    {
        int options;
        int selected;
        bool visible;
        bool enabled;
    } cases[] = {
        {ObjectManagementWidget::DuplicateEnabled, 1, true, true},
        {ObjectManagementWidget::DuplicateEnabled, 2, true, false},
        {ObjectManagementWidget::DuplicateEnabled | ObjectManagementWidget::DuplicateMultiple, 2, true, true},
        {0, 1, false, false},
        {ObjectManagementWidget::DuplicateEnabled, 0, true, false},
    };
    show();
    for (const Case &c : cases) {
        // Both flags are switched off first, because the next call only switches flags on.
        // Otherwise the case with options 0 would keep the flags of the case before it.
        pane.setDuplicateOptions(ObjectManagementWidget::DuplicateEnabled | ObjectManagementWidget::DuplicateMultiple,
                                 false);
        pane.setDuplicateOptions(c.options, true);
        QItemSelectionModel *selection = pane.listView()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < c.selected; ++row)
            selection->select(pane.listView()->model()->index(row, 0), QItemSelectionModel::Select);
        settle();
        // Recomputes the action states at once, so the checks do not depend on the selection
        // having changed since the previous case.
        pane.updateActions();
        EXPECT_EQ(pane.duplicateAction()->isVisible(), c.visible) << c.options << " " << c.selected;
        EXPECT_EQ(pane.duplicateAction()->isEnabled(), c.enabled) << c.options << " " << c.selected;
        EXPECT_EQ(pane.deleteAction()->isEnabled(), c.selected > 0);
    }
    EXPECT_EQ(pane.duplicateAction()->shortcut(), QKeySequence());
    EXPECT_FALSE(pane.duplicateAction()->toolTip().isEmpty());
}

TEST_F(ObjectManagementTest, DeletingKeepsTheListScrolled)
{
    for (int i = 0; i < 60; ++i)
        addRow(QStringLiteral("Extra %1").arg(i), uint(20 + i));
    // A low window leaves most of the 65 rows out of view, which gives the scroll bar a range to
    // move in.
    pane.resize(320, 200);
    show();
    QScrollBar *bar = pane.listView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    QAbstractItemModel *list = pane.listView()->model();
    // The extra rows start at row 5, so row 30 is "Extra 25" with id 20 + 25 = 45, the id expected
    // below.
    pane.listView()->selectionModel()->select(list->index(30, 0), QItemSelectionModel::ClearAndSelect);
    settle();
    // Removes the row and also throws the list back to the top during the delete. The old position
    // has to be back by the time trigger() returns, as nothing settles in between.
    pane.onDelete = [&](const BitSet &) {
        model.removeRow(30);
        bar->setValue(0);
    };
    pane.deleteAction()->trigger();
    EXPECT_EQ(pane.deleted, (QList<QList<int>>{{45}}));
    EXPECT_EQ(bar->value(), position);
}

TEST_F(ObjectManagementTest, TheCurrentTabsObjectIsSelectedAndMarked)
{
    Tabs tabs;
    tabs.openObject(9);
    tabs.openObject(2);
    pane.setTabBarModel(&tabs);
    show();
    EXPECT_EQ(pane.listView()->currentIndex().data().toString(), QStringLiteral("Charlie"));
    // Tab 0 belongs to object 9, the first one opened, so the list has to move from Charlie to
    // Bravo, and without a pass of the event loop.
    tabs.setCurrentIndex(0);
    EXPECT_EQ(pane.listView()->currentIndex().data().toString(), QStringLiteral("Bravo"));
    QAbstractItemModel *list = pane.listView()->model();
    // QIcon has no equality operator, so the icons are compared as small rendered images.
    const auto iconKey = [&](int row) {
        return list->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(8, 8).toImage();
    };
    // Bravo current, Charlie open, Alpha not open.
    EXPECT_NE(iconKey(1), iconKey(2));
    EXPECT_NE(iconKey(2), iconKey(0));
    // A pixel value of 0 is fully transparent: an object without a tab has an icon with nothing
    // drawn in its middle.
    EXPECT_EQ(iconKey(0).pixel(4, 4), 0u);
}

TEST_F(ObjectManagementTest, ClearSelectionForgetsTheIds)
{
    show();
    click(QStringLiteral("Alpha"));
    settle();
    const int before = pane.updates;
    // Unlike a change made in the view, this one is reported before the call returns, so there is
    // no settle() before the checks.
    pane.clearSelection();
    EXPECT_TRUE(pane.selectionOrder().isEmpty());
    EXPECT_TRUE(pane.selectedIds().none());
    EXPECT_EQ(pane.updates, before + 1);
    // Nothing is selected any more, so a second call must not report another update.
    pane.clearSelection();
    EXPECT_EQ(pane.updates, before + 1);
}

} // namespace

namespace {

// A language whose few texts are known to the test.
class FrenchTexts : public QTranslator
{
public:
    // No file is loaded, so the base class would call itself empty, and installTranslator()
    // announces no language change for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // The context is the class name that tr() passes. A null string means "not translated
        // here", and Qt then falls back to the source text.
        if (qstrcmp(context, "ObjectManagementWidget") != 0)
            return {};
        const QString text = QString::fromLatin1(source);
        if (text == QLatin1String("Open"))
            return QStringLiteral("Ouvrir");
        if (text == QLatin1String("Delete"))
            return QStringLiteral("Supprimer");
        if (text == QLatin1String("Duplicate"))
            return QStringLiteral("Dupliquer");
        return {};
    }
};

TEST_F(ObjectManagementTest, ALanguageChangeRenamesTheActions)
{
    show();
    EXPECT_EQ(pane.deleteAction()->text(), QStringLiteral("Delete"));
    {
        FrenchTexts french;
        QCoreApplication::installTranslator(&french);
        // Qt posts the language change to the top-level widgets, so the actions keep their old
        // texts until events are processed. The same holds after the removal below.
        QCoreApplication::processEvents();
        EXPECT_EQ(pane.openAction()->text(), QStringLiteral("Ouvrir"));
        EXPECT_EQ(pane.deleteAction()->text(), QStringLiteral("Supprimer"));
        EXPECT_EQ(pane.duplicateAction()->text(), QStringLiteral("Dupliquer"));
        QCoreApplication::removeTranslator(&french);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pane.deleteAction()->text(), QStringLiteral("Delete"));
}

} // namespace
