/*
 * Checks how an issue tracker shows and hides the QAction it is given. A small tracker reports one
 * object, with or without a problem, when it is rebuilt; the tests switch its flags and watch the
 * action after setAction, rebuild and clear.
 */
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/issues/issues_model.h"

#include <gtest/gtest.h>

#include <QAction>

#include <memory>

namespace {

class OneIssueTracker : public AbstractIssueTracker
{
public:
    bool hasProblem = false;
    bool alwaysShowAction = false;

protected:
    bool showActionWithoutIssues() const override { return alwaysShowAction; }
    void checkObject(const Archive::ObjectTag &) override {}
    void rebuildAll() override
    {
        IssueEntry entry;
        if (hasProblem)
            entry.problems = QStringList{QStringLiteral("Not assigned to a panorama")};
        // Called with or without a problem, as an entry that lists no problems does not count as
        // an issue.
        setIssue(5, 1, entry);
    }
    QString objectTitle(const Archive::ObjectTag &, const IssueEntry &) const override
    {
        return QStringLiteral("Playlist 1");
    }
};

TEST(IssueTrackerAction, TheActionIsDressedAndShownOnlyWhileThereAreIssues)
{
    OneIssueTracker tracker;
    QAction action;
    // Visible beforehand, so setAction itself has to hide it.
    action.setVisible(true);
    tracker.setAction(&action);

    EXPECT_EQ(action.text(), QStringLiteral("Show Issues..."));
    EXPECT_EQ(action.toolTip(), QStringLiteral("Open the list of outstanding issues"));
    EXPECT_FALSE(action.isVisible());

    tracker.hasProblem = true;
    tracker.rebuild();
    EXPECT_TRUE(action.isVisible());

    tracker.clear();
    EXPECT_FALSE(action.isVisible());
    EXPECT_EQ(tracker.model()->rowCount(), 0);

    tracker.rebuild();
    EXPECT_TRUE(action.isVisible());
    tracker.hasProblem = false;
    tracker.rebuild();
    EXPECT_FALSE(action.isVisible());
}

TEST(IssueTrackerAction, ATrackerMayKeepItsActionVisibleWithoutIssues)
{
    OneIssueTracker tracker;
    // Set before setAction, which must then show the hidden action at once.
    tracker.alwaysShowAction = true;
    QAction action;
    action.setVisible(false);
    tracker.setAction(&action);
    EXPECT_TRUE(action.isVisible());
    tracker.clear();
    EXPECT_TRUE(action.isVisible());
}

TEST(IssueTrackerAction, AnActionDeletedBeforeTheTrackerIsLetGo)
{
    OneIssueTracker tracker;
    auto action = std::make_unique<QAction>();
    tracker.setAction(action.get());
    // The action belongs to the test. The tracker has to notice its deletion, or the rebuild below
    // would reach a dangling pointer.
    action.reset();
    EXPECT_EQ(tracker.action(), nullptr);
    tracker.hasProblem = true;
    tracker.rebuild();
    EXPECT_TRUE(tracker.hasIssues());
}

} // namespace
