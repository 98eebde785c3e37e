/*
 * Drives a panorama view through the OrvelloView interface and checks the read-only state after
 * various access levels and the log of calls the view leaves behind. ViewCallLog holds one static
 * list, so the test empties it before the widget is made and again before the calls it compares.
 * The final comparison takes in the whole list, so a missing, extra or reordered call fails it.
 */
#include "panorama_views/panorama_view_widget.h"

#include "edit_commands/object_created_event.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "orvello_test/array_changes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PanoramaViewWidget, TakesTheCallsOfThePanoramaViewThroughItsInterface)
{
    using OrvelloTest::addedRecordSignal;
    ViewCallLog::entries().clear();
    auto view = std::make_unique<PanoramaViewWidget>(nullptr);
    OrvelloView &asView = *view;
    EXPECT_EQ(asView.toolbarWidget()->objectName(), QStringLiteral("panoramaToolBar"));

    ProgressHandler progress;
    asView.activate(progress);
    // Read-only is not simply "above zero": 1 and 2 lock the view, while 0 and 255 leave it
    // editable.
    const struct
    {
        int level;
        bool readOnly;
    } levels[] = {{0, false}, {1, true}, {2, true}, {255, false}};
    for (const auto &c : levels) {
        asView.setAccessLevel(c.level);
        EXPECT_EQ(asView.isReadOnly(), c.readOnly) << c.level;
    }
    // Whatever activation and the level changes logged is dropped here, so the expected list
    // starts at the first array change.
    ViewCallLog::entries().clear();
    asView.onMediaClipArrayChanged(Archive::ArrayChange<Forvane::MediaClip>(
        addedRecordSignal<Forvane::MediaClip>(Forvane::MediaClip::locationArrayId)));
    asView.onObjectFolderArrayChanged(Archive::ArrayChange<Forvane::ObjectFolder>(
        addedRecordSignal<Forvane::ObjectFolder>(Forvane::ObjectFolder::locationArrayId)));
    asView.onProjectsArrayChanged(
        Archive::ArrayChange<Kiv::Project>(addedRecordSignal<Kiv::Project>(Kiv::Project::arrayId)));
    asView.onPanoramaArrayChanged(
        Archive::ArrayChange<Kiv::Panorama>(addedRecordSignal<Kiv::Panorama>(Kiv::Panorama::arrayId)));
    asView.onPanoramaContentsArrayChanged(Archive::ArrayChange<Kiv::PanoramaContentInstance>(
        addedRecordSignal<Kiv::PanoramaContentInstance>(Kiv::PanoramaContentInstance::arrayId)));
    asView.onUiStateChanged(Archive::ObjectChangeSignal(0, 7, 0, {}, {}));
    ObjectCreatedEvent created(Kiv::Panorama::arrayId, 3);
    asView.onObjectCreated(created);
    asView.deactivate();

    // "+1 ~0 -0" stands for the one added record in each signal. The 7 given to the UI state
    // signal and the 3 given to the created event come back in their entries.
    const QStringList expected{"panorama.onMediaClipArrayChanged(+1 ~0 -0)",
                               "panorama.onObjectFolderArrayChanged(+1 ~0 -0)",
                               "panorama.onProjectsArrayChanged(+1 ~0 -0)",
                               "panorama.onPanoramaArrayChanged(+1 ~0 -0)",
                               "panorama.onPanoramaContentsArrayChanged(+1 ~0 -0)",
                               "panorama.onUiStateChanged(7,0)",
                               "panorama.onObjectCreated(2,3)",
                               "panorama.deactivate"};
    EXPECT_EQ(ViewCallLog::entries(), expected);
}

} // namespace
