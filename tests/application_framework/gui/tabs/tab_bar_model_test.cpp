/*
 * Checks the two tab bar models without any widget. The plain model is driven through a table of
 * single steps, each compared by its signals, its current index and its texts. The archive model
 * is tested through StoredTabs, which plays the view's stored state: requests go out to that
 * state, and the model's own list changes only when setTabs brings the result back. SignalLog is
 * attached after the setup in each test, so it holds just the signals of the step being tested.
 */
#include "application_framework/gui/tabs/archive_tab_bar_model.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Tamsel::TamselTabBarModel;

namespace {

// Every signal of a model, in the order they came, as short texts.
class SignalLog
{
public:
    // The connected lambdas keep a pointer to this log, so it must stay where it was built for as
    // long as the model emits. Signals sent before the construction are not recorded, which lets a
    // test prepare its model first.
    explicit SignalLog(TamselTabBarModel &model)
    {
        QObject::connect(&model, &TamselTabBarModel::currentChanged,
                         [this](int index) { entries << QStringLiteral("current %1").arg(index); });
        QObject::connect(&model, &TamselTabBarModel::tabCountChanged, [this] { entries << QStringLiteral("count"); });
        QObject::connect(&model, &TamselTabBarModel::tabMoved,
                         [this](int from, int to) { entries << QStringLiteral("moved %1 %2").arg(from).arg(to); });
        QObject::connect(&model, &TamselTabBarModel::tabTextChanged, [this](int index, const QString &text) {
            entries << QStringLiteral("text %1 %2").arg(index).arg(text);
        });
    }
    QStringList entries;
};

QStringList texts(const TamselTabBarModel &model)
{
    QStringList result;
    for (int i = 0; i < model.count(); ++i)
        result << model.tabText(i);
    return result;
}

// One row of the table: the state to build, one step on it, and what must be seen afterwards. An
// empty signals_ states that the step has to be silent.
struct SignalCase
{
    const char *name;
    int tabs; // tabs "a", "b", ... before the step
    int current; // current index before the step
    std::function<void(TamselTabBarModel &)> step;
    QStringList signals_;
    int currentAfter;
    QStringList textsAfter;
};

} // namespace

TEST(TamselTabBarModel, SignalsFollowEachChangeInOrder)
{
    // currentChanged reports a changed index, not a changed tab. Closing the current middle tab of
    // a, b, c leaves index 1 in place, so only the count is announced although c is now current.
    // Inserting before the current tab does the reverse: the same tab stays current, but its index
    // goes from 1 to 2. Where both signals come, the current index is announced before the count.
    // closeOtherTabs is the exception that announces 0 even if it was 0 before.
    const std::vector<SignalCase> cases = {
        {"first tab becomes current",
         0,
         -1,
         [](auto &m) { EXPECT_EQ(m.addTab("a"), 0); },
         {"current 0", "count"},
         0,
         {"a"}},
        {"further tabs leave the current one",
         1,
         0,
         [](auto &m) { EXPECT_EQ(m.addTab("b"), 1); },
         {"count"},
         0,
         {"a", "b"}},
        {"insert before the current tab",
         2,
         1,
         [](auto &m) { EXPECT_EQ(m.insertTab(0, "x"), 0); },
         {"current 2", "count"},
         2,
         {"x", "a", "b"}},
        {"insert at the current tab shifts it",
         2,
         0,
         [](auto &m) { EXPECT_EQ(m.insertTab(0, "x"), 0); },
         {"current 1", "count"},
         1,
         {"x", "a", "b"}},
        {"insert after the current tab",
         2,
         0,
         [](auto &m) { EXPECT_EQ(m.insertTab(1, "x"), 1); },
         {"count"},
         0,
         {"a", "x", "b"}},
        {"insert out of range appends",
         2,
         0,
         [](auto &m) { EXPECT_EQ(m.insertTab(7, "x"), 2); },
         {"count"},
         0,
         {"a", "b", "x"}},
        {"negative insert appends",
         1,
         0,
         [](auto &m) { EXPECT_EQ(m.insertTab(-1, "x"), 1); },
         {"count"},
         0,
         {"a", "x"}},
        {"insert into an empty model",
         0,
         -1,
         [](auto &m) { EXPECT_EQ(m.insertTab(0, "x"), 0); },
         {"current 0", "count"},
         0,
         {"x"}},
        {"close the current middle tab", 3, 1, [](auto &m) { m.closeTab(1); }, {"count"}, 1, {"a", "c"}},
        {"close the current last tab", 3, 2, [](auto &m) { m.closeTab(2); }, {"current 1", "count"}, 1, {"a", "b"}},
        {"close the only tab", 1, 0, [](auto &m) { m.closeTab(0); }, {"current -1", "count"}, -1, {}},
        {"close a tab before the current one",
         3,
         2,
         [](auto &m) { m.closeTab(0); },
         {"current 1", "count"},
         1,
         {"b", "c"}},
        {"close a tab after the current one", 3, 0, [](auto &m) { m.closeTab(2); }, {"count"}, 0, {"a", "b"}},
        {"close out of range",
         2,
         0,
         [](auto &m) {
             // With two tabs, index 2 is the first one past the end; both this and -1 must be
             // ignored in silence.
             m.closeTab(2);
             m.closeTab(-1);
         },
         {},
         0,
         {"a", "b"}},
        {"close others", 3, 2, [](auto &m) { m.closeOtherTabs(1); }, {"current 0", "count"}, 0, {"b"}},
        {"close others announces 0 again",
         3,
         0,
         [](auto &m) { m.closeOtherTabs(0); },
         {"current 0", "count"},
         0,
         {"a"}},
        {"close others of the only tab", 1, 0, [](auto &m) { m.closeOtherTabs(0); }, {}, 0, {"a"}},
        {"move the current tab",
         3,
         0,
         [](auto &m) { m.moveTab(0, 2); },
         {"current 2", "moved 0 2"},
         2,
         {"b", "c", "a"}},
        {"move over the current tab rightwards",
         3,
         1,
         [](auto &m) { m.moveTab(0, 2); },
         {"current 0", "moved 0 2"},
         0,
         {"b", "c", "a"}},
        {"move over the current tab leftwards",
         3,
         1,
         [](auto &m) { m.moveTab(2, 0); },
         {"current 2", "moved 2 0"},
         2,
         {"c", "a", "b"}},
        {"move beside the current tab", 4, 3, [](auto &m) { m.moveTab(0, 1); }, {"moved 0 1"}, 3, {"b", "a", "c", "d"}},
        {"move out of range or in place",
         3,
         0,
         [](auto &m) {
             // Unlike insertTab, which appends when the index is out of range, moveTab refuses a
             // target of 3 among three tabs. Moving a tab onto itself is silent as well.
             m.moveTab(0, 3);
             m.moveTab(-1, 0);
             m.moveTab(1, 1);
         },
         {},
         0,
         {"a", "b", "c"}},
        {"clear", 2, 1, [](auto &m) { m.clear(); }, {"current -1", "count"}, -1, {}},
        {"clear an empty model", 0, -1, [](auto &m) { m.clear(); }, {}, -1, {}},
        {"select",
         3,
         0,
         [](auto &m) {
             m.setCurrentIndex(2);
             // Selecting the index that is already current must not announce it a second time.
             m.setCurrentIndex(2);
         },
         {"current 2"},
         2,
         {"a", "b", "c"}},
        {"select none", 2, 0, [](auto &m) { m.setCurrentIndex(-1); }, {"current -1"}, -1, {"a", "b"}},
        {"select out of range",
         2,
         0,
         [](auto &m) {
             m.setCurrentIndex(2);
             m.setCurrentIndex(-2);
         },
         {},
         0,
         {"a", "b"}},
        {"select a disabled tab",
         2,
         0,
         [](auto &m) {
             // Disabling the tab causes none of the logged signals, and the selection after it is
             // refused, so the log stays empty.
             m.setTabEnabled(1, false);
             m.setCurrentIndex(1);
         },
         {},
         0,
         {"a", "b"}},
        {"rename",
         2,
         0,
         [](auto &m) {
             m.renameTab(1, "z");
             // The text is already z, so nothing is announced; the index 5 in the next call names
             // no tab and is ignored.
             m.renameTab(1, "z");
             m.renameTab(5, "y");
         },
         {"text 1 z"},
         0,
         {"a", "z"}},
    };

    for (const SignalCase &c : cases) {
        SCOPED_TRACE(c.name);
        TamselTabBarModel model;
        for (int i = 0; i < c.tabs; ++i)
            model.addTab(QString(QChar('a' + i)));
        // Adding the first tab has already made it current, so the wanted index is set here. It
        // has to follow the tabs, because an index without a tab is refused. The log starts only
        // after this.
        model.setCurrentIndex(c.current);
        SignalLog log(model);
        c.step(model);
        EXPECT_EQ(log.entries, c.signals_);
        EXPECT_EQ(model.currentIndex(), c.currentAfter);
        EXPECT_EQ(texts(model), c.textsAfter);
    }
}

TEST(TamselTabBarModel, LookUpsOutOfRangeAreHarmless)
{
    TamselTabBarModel model;
    model.addTab("a", 7);
    model.addTab("b", 7);
    model.addTab("c", QStringLiteral("seven"));
    // Two tabs carry 7, and the look-up returns the first of them. The last tab shows that the
    // data may be a text as well as a number.
    EXPECT_EQ(model.findTab(7), 0);
    EXPECT_EQ(model.findTab(QStringLiteral("seven")), 2);
    EXPECT_EQ(model.findTab(8), -1);
    EXPECT_TRUE(model.tabText(3).isEmpty());
    EXPECT_FALSE(model.tabData(-1).isValid());
    // An index without a tab counts as enabled, whereas the text and data look-ups give empty
    // values.
    EXPECT_TRUE(model.isTabEnabled(9));
    model.setTabData(1, 8);
    EXPECT_EQ(model.findTab(8), 1);
    // Neither call has a tab to act on; the test only needs them to return without harm.
    model.setTabData(4, 9);
    model.setTabEnabled(4, false);
    // For an ordinary tab the editor starts with the tab's own text, and the flag stays false to
    // say that this is content and not a hint.
    bool placeholder = false;
    EXPECT_EQ(model.editText(1, &placeholder), "b");
    EXPECT_FALSE(placeholder);
    EXPECT_TRUE(model.editText(5, &placeholder).isEmpty());
    EXPECT_TRUE(model.isTabEditable(0));
}

namespace {

// A stored view state of open ids and a current id, as a view keeps one, that
// mirrors itself back into the model as the view does after each edit.
class StoredTabs : public Talvik::ArchiveTabBarModel
{
public:
    QList<uint> ids;
    uint current = 0;
    QStringList requests;

    // The way back from the stored state to the tabs. The overrides below change ids and current
    // only, so the model keeps showing the old list until this is called.
    void sync() { setTabs(ids, current); }

    void openObject(uint id) override { requests << QStringLiteral("open %1").arg(id); }
    void insertObject(int index, uint id) override { requests << QStringLiteral("insert %1 %2").arg(index).arg(id); }
    void closeObject(uint id) override
    {
        // The request is logged even if the id is not in the list, in which case removeOne changes
        // nothing.
        requests << QStringLiteral("close %1").arg(id);
        ids.removeOne(id);
    }
    void closeAllObjects(bool stored) override
    {
        // The flag is logged as a number, so a call with true reads "close all 1". Only such a
        // call empties the stored list.
        requests << QStringLiteral("close all %1").arg(stored);
        if (stored)
            ids.clear();
    }
    void setCurrentObject(uint id) override
    {
        requests << QStringLiteral("current %1").arg(id);
        current = id;
    }
    QString objectText(uint id) const override { return QStringLiteral("#%1").arg(id); }
    void closeOtherTabs(int) override {}
    void moveTab(int, int) override {}
};

} // namespace

TEST(ArchiveTabBarModel, SetTabsAnnouncesTheNewListOnce)
{
    struct Case
    {
        const char *name;
        QList<uint> before;
        uint beforeCurrent;
        QList<uint> ids;
        uint currentId;
        QStringList signals_;
        int currentAfter;
    };
    // Here the count is announced before the current index, the other way round from the plain
    // model. The current index is announced only if its number changes: going from id 1 in {1, 2}
    // to id 5 in {5, 9, 12} stays at 0. A current id that is not in the list selects the first
    // tab, and an empty list gives -1. The count is announced even when empty stays empty.
    const std::vector<Case> cases = {
        {"current in the list", {}, 0, {5, 9, 12}, 9, {"count", "current 1"}, 1},
        {"current not in the list", {}, 0, {5, 9, 12}, 7, {"count", "current 0"}, 0},
        {"same current index", {1, 2}, 1, {5, 9, 12}, 5, {"count"}, 0},
        {"emptied", {1, 2}, 2, {}, 0, {"count", "current -1"}, -1},
        {"empty stays empty", {}, 0, {}, 3, {"count"}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoredTabs model;
        model.setTabs(c.before, c.beforeCurrent);
        SignalLog log(model);
        model.setTabs(c.ids, c.currentId);
        EXPECT_EQ(log.entries, c.signals_);
        EXPECT_EQ(model.currentIndex(), c.currentAfter);
        // Filled beforehand with more ids than any case has, so the comparison fails if tabIds
        // appends to the list or leaves old entries in it.
        QList<uint> ids{99, 98, 97, 96};
        model.tabIds(ids);
        EXPECT_EQ(ids, c.ids);
        for (int i = 0; i < model.count(); ++i)
            EXPECT_EQ(model.tabText(i), QStringLiteral("#%1").arg(c.ids[i]));
        EXPECT_TRUE(model.requests.isEmpty()) << "rebuilding must not reach the stored state";
    }
}

TEST(ArchiveTabBarModel, UserRequestsReachTheStoredStateOnly)
{
    StoredTabs model;
    model.ids = {0, 4, 6};
    model.current = 4;
    model.sync();
    SignalLog log(model);

    // Index 2 stands for id 6 and index 0 for id 0, so the requests carry ids. StoredTabs now
    // holds {4, 6} with 6 as current, while the model still shows three tabs with index 1
    // selected.
    model.setCurrentIndex(2);
    model.closeTab(0);
    EXPECT_EQ(model.requests, QStringList({"current 6", "close 0"}));
    EXPECT_EQ(model.count(), 3) << "the list changes only through setTabs";
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_TRUE(log.entries.isEmpty());

    // Object id 0 is a real record: an index out of range must not close or
    // select it.
    model.requests.clear();
    // The model still has three tabs here, which makes 3 the first index past the end.
    for (int index : {-1, 3, 10}) {
        model.closeTab(index);
        model.setCurrentIndex(index);
    }
    EXPECT_TRUE(model.requests.isEmpty());

    // Now the stored change arrives. Index 1 is current as before, but it stands for id 6 instead
    // of id 4.
    model.sync();
    EXPECT_EQ(texts(model), QStringList({"#4", "#6"}));
    EXPECT_EQ(model.currentIndex(), 1);

    model.clear();
    EXPECT_EQ(model.requests, QStringList({"close all 1"}));
    model.sync();
    EXPECT_EQ(model.count(), 0);
}

TEST(ArchiveTabBarModel, RefreshAnnouncesOnlyChangedTexts)
{
    // Gives record 9 a name of its own and leaves the other records with the base naming.
    struct Renamed : StoredTabs
    {
        QString objectText(uint id) const override
        {
            return id == 9 ? QStringLiteral("Stage") : StoredTabs::objectText(id);
        }
    };
    Renamed model;
    model.setTabs({5, 9}, 5);
    // The texts came from the base naming; only tab 1's name differs now.
    model.setTabText(1, "#9");
    SignalLog log(model);
    // Tab 0 already reads #5, which is what objectText returns, so it stays silent. Tab 1 was set
    // to #9 before the log began, and replacing that with Stage is the one change to announce.
    model.refreshTabTexts();
    EXPECT_EQ(log.entries, QStringList({"text 1 Stage"}));
}
