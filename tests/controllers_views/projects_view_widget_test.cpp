#include "controllers_views/projects_view_widget.h"

#include "controllers_views/edit_users_dialog.h"
#include "kiv/project_revision.h"
#include "orvello_test/array_changes.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ProjectsViewWidget, TakesTheCallsOfTheControllersViewThroughItsInterface)
{
    ViewCallLog::entries().clear();
    auto view = std::make_unique<ProjectsViewWidget>(nullptr, nullptr);
    OrvelloView &asView = *view;
    EXPECT_EQ(asView.widget(), view.get());
    EXPECT_EQ(asView.toolbarWidget()->objectName(), QStringLiteral("controllersToolBar"));

    ProgressHandler progress;
    asView.activate(progress);
    asView.setAccessLevel(1);
    EXPECT_TRUE(asView.isReadOnly());
    asView.setAccessLevel(0);
    EXPECT_FALSE(asView.isReadOnly());
    asView.onProjectsArrayChanged(
        Archive::ArrayChange<Kiv::Project>(OrvelloTest::addedRecordSignal<Kiv::Project>(Kiv::Project::arrayId)));
    asView.onUiStateChanged(Archive::ObjectChangeSignal(0, 7, 1, {}, {}));
    // Changes the Controllers view does not listen to leave no trace.
    asView.onScheduleArrayChanged(OrvelloTest::addedRecordSignal<Kiv::Project>(6));
    asView.onArchiveEdit();
    asView.deactivate();

    const QStringList expected{"controllers.activate",
                               "controllers.setAccessLevel(1)",
                               "controllers.setAccessLevel(0)",
                               "controllers.onProjectsArrayChanged(+1 ~0 -0)",
                               "controllers.onUiStateChanged(7,1)",
                               "controllers.deactivate"};
    EXPECT_EQ(ViewCallLog::entries(), expected);
}

TEST(EditUsersDialog, ClosesWithoutAModel)
{
    EditUsersDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("EditUsersDialog"));
    dialog.show();
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
