/*
 * Checks that OrvelloView's defaults do nothing harmful for a view that overrides almost nothing,
 * and that OrvelloViewBase records the calls it gets and works out when it is read-only. The calls
 * go through an OrvelloView reference, so they take the virtual path. OrvelloViewBase writes to
 * its own list and to the static ViewCallLog, which has to be cleared before use.
 */
#include "shell_views_kit/orvello_view.h"

#include "shell_views_kit/object_edit_request_event.h"
#include "shell_views_kit/orvello_view_base.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view that takes only what it overrides: every other call must do nothing.
class ArchiveEditView : public QWidget, public OrvelloView
{
public:
    QWidget *widget() override { return this; }
    void onArchiveEdit() override { ++edits; }
    int edits = 0;
};

TEST(OrvelloView, CallsAViewDoesNotOverrideDoNothing)
{
    ArchiveEditView view;
    OrvelloView &asView = view;
    ProgressHandler progress;
    asView.activate(progress);
    asView.setAccessLevel(2);
    const Archive::ArrayChangeSignal empty(0, 1, std::make_shared<Archive::ArrayChangeSet>());
    asView.onScheduleArrayChanged(empty);
    asView.onUiStateChanged(Archive::ObjectChangeSignal(0, 7, 0, {}, {}));
    ObjectEditRequestEvent edit(5, 1);
    asView.onObjectEditRequest(edit);
    asView.deactivate();
    asView.onArchiveEdit();
    // Only the direct onArchiveEdit() call may reach the override; a default that forwarded to it
    // would raise the count.
    EXPECT_EQ(view.edits, 1);
    EXPECT_EQ(asView.toolbarWidget(), nullptr);
    EXPECT_FALSE(asView.isReadOnly());
    EXPECT_EQ(asView.widget(), &view);
}

TEST(OrvelloViewBase, RecordsItsLifecycleAndIsReadOnlyForItsLevels)
{
    // The log is static, so entries left by earlier views would otherwise precede the ones
    // compared at the end.
    ViewCallLog::entries().clear();
    OrvelloViewBase view(QStringLiteral("sample"), "Sample", {0, 255}, nullptr);
    OrvelloView &asView = view;
    EXPECT_EQ(view.objectName(), QStringLiteral("sampleView"));
    ASSERT_NE(asView.toolbarWidget(), nullptr);
    EXPECT_EQ(asView.toolbarWidget()->objectName(), QStringLiteral("sampleToolBar"));

    ProgressHandler progress;
    asView.activate(progress);
    EXPECT_TRUE(view.isActive());
    // The view was built with levels 0 and 255, and just these two are writable. They are a set
    // and not a range: 1 and 2 lie between them and are still read-only.
    const struct
    {
        int level;
        bool readOnly;
    } levels[] = {{0, false}, {1, true}, {2, true}, {255, false}, {-1, true}, {3, true}};
    for (const auto &c : levels) {
        asView.setAccessLevel(c.level);
        EXPECT_EQ(asView.isReadOnly(), c.readOnly) << c.level;
    }
    auto *bar = qobject_cast<QToolBar *>(asView.toolbarWidget());
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    EXPECT_EQ(bar->actions().first()->objectName(), QStringLiteral("sampleToolAction"));
    // Triggering the action adds "toolAction" to the record, between the last access level and the
    // deactivation.
    bar->actions().first()->trigger();
    asView.deactivate();
    EXPECT_FALSE(view.isActive());
    const QStringList expected{"activate",          "setAccessLevel(0)",   "setAccessLevel(1)",
                               "setAccessLevel(2)", "setAccessLevel(255)", "setAccessLevel(-1)",
                               "setAccessLevel(3)", "toolAction",          "deactivate"};
    EXPECT_EQ(view.calls(), expected);
    QStringList logged;
    // The shared log puts the view's name before each call, as in "sample.activate", while
    // view.calls() holds the bare names.
    for (const QString &call : expected)
        logged.append(QStringLiteral("sample.") + call);
    EXPECT_EQ(ViewCallLog::entries(), logged);
}

} // namespace
