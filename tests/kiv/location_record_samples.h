/*
 * Each full function starts from a fresh record, fills it through its setters and returns it by
 * value, so a caller may alter its copy without affecting other tests. The small helpers build
 * single play actions for the playlist, and the UUID constants are shared between records. A field
 * added to one of these records has to be set here too, or the tests that use the samples see only
 * its default.
 */
#pragma once

// Records of the location with every field away from its default, shared by
// the record tests and the save-and-reload test.

#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"

#include <QUuid>

namespace KivTest {

using Kiv::Playlist;
using Kiv::Project;

// QUuid::fromString gives a null UUID for malformed text, so a typing error here would quietly
// turn the sample value into a null one. Both the playlist and the media resource use this key.
inline const QUuid imageKey = QUuid::fromString(QStringLiteral("{5d0c3b8e-6a1f-4e2b-9c7d-1f2e3a4b5c6d}"));
inline const QUuid backgroundKey = QUuid::fromString(QStringLiteral("{9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d}"));
inline const QUuid projectUuid = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
inline const QUuid fileKey = QUuid::fromString(QStringLiteral("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}"));

inline Kiv::TriggerPlayAction trigger(const char *name, quint32 id)
{
    Kiv::TriggerPlayAction action;
    action.setName(QString::fromUtf8(name));
    action.setTriggerId(id);
    return action;
}

// The mode is taken as a plain number, so callers pass an enumerator such as
// TimelinePlayAction::Toggle.
inline Kiv::TimelinePlayAction timeline(const char *name, quint32 id, qint32 mode)
{
    Kiv::TimelinePlayAction action;
    action.setName(QString::fromUtf8(name));
    action.setTimelineId(id);
    action.setMode(mode);
    return action;
}

inline Kiv::IntensityPlayAction intensity(quint32 level)
{
    Kiv::IntensityPlayAction action;
    action.setLevel(level);
    return action;
}

// A playlist with every field away from its default: all six kinds, a free
// slot, three sections and the loop.
inline Playlist fullPlaylist()
{
    Playlist playlist(12, QStringLiteral("Evening show"));
    playlist.setPriority(Playlist::AboveNormal);
    playlist.setPanoramaId(4);
    playlist.setTag(3);
    playlist.setFade(750);
    playlist.setHidden(true);
    // Start and End have to exist before actions are inserted into them below; Main is used
    // without being added.
    playlist.addSection(Playlist::Start);
    playlist.addSection(Playlist::End);
    playlist.insertPlayAction(Kiv::DelayPlayAction(10), Playlist::Main, 0);
    playlist.insertPlayAction(Kiv::MediaPlayAction(7), Playlist::Main, Playlist::notFound);
    playlist.insertPlayAction(Kiv::DelayPlayAction(1500), Playlist::Main, Playlist::notFound);
    playlist.insertPlayAction(intensity(40), Playlist::Start, 0);
    playlist.insertPlayAction(trigger("Doors", 3), Playlist::End, 0);
    playlist.insertPlayAction(timeline("Fountain", 9, Kiv::TimelinePlayAction::Toggle), Playlist::End, 1);
    // Like the inserts, this comes before the removal, so nothing added later can fill the slot
    // that is meant to stay free.
    playlist.setLoopEnabled(true);
    // Leaves slot 0 free.
    playlist.removePlayAction(0);
    playlist.setBackgroundColour(0xFF102030);
    playlist.setBackgroundImagePath(QStringLiteral("/images/button.png"));
    playlist.setBackgroundImageResourceKey(imageKey);
    playlist.setTextColour(0xFFEEDDCC);
    return playlist;
}

inline Kiv::Panorama fullPanorama()
{
    Kiv::Panorama panorama(6, QStringLiteral("Main hall"));
    panorama.setSize(QSize(3840, 720));
    panorama.setBackgroundColour(0xFF203040);
    panorama.setBackgroundImageResourceKey(backgroundKey);
    panorama.setBackgroundImagePath(QStringLiteral("/images/hall.png"));
    panorama.setScaleMode(Kiv::Panorama::Stretch);
    panorama.setGridVisible(false);
    panorama.setGridColour(0xFF00FF00);
    panorama.setGridSpacing(32);
    panorama.setGridSubdivisions(8);
    return panorama;
}

// The numbers all differ, so a value read back into the wrong field shows up. The negative x
// position and z-order would be lost if they were stored unsigned, and the size is half the native
// one, 640 by 360 against 1280 by 720, so the two pairs cannot be confused.
inline Kiv::PanoramaContentInstance fullContentInstance()
{
    Kiv::PanoramaContentInstance instance;
    instance.setPanoramaId(2);
    instance.setProjectId(5);
    instance.setCompositionId(17);
    instance.setPixelMatrixId(23);
    instance.setProjectUuid(projectUuid);
    instance.setContentTarget(3);
    instance.setPosition(QPoint(-40, 1200));
    instance.setWidth(640);
    instance.setHeight(360);
    instance.setNativeWidth(1280);
    instance.setNativeHeight(720);
    instance.setZOrder(-3);
    instance.setLocked(true);
    return instance;
}

// Row count, column count, spacing and the two font sizes are all different, which exposes a
// mix-up between neighbouring fields.
inline Kiv::OverrideProperties fullOverrideProperties()
{
    Kiv::OverrideProperties properties;
    properties.setRowCount(5);
    properties.setColumnCount(7);
    properties.setGridSpacing(4);
    properties.setFontSize(22);
    properties.setFooterFontSize(11);
    properties.setMasterStatusVisible(false);
    properties.setBackgroundColour(0xFF332211);
    properties.setBackgroundImagePath(QStringLiteral("/images/override.png"));
    properties.setBackgroundImageResourceKey(backgroundKey);
    properties.setBackgroundTextColour(0xFFFFFF00);
    properties.setPlaylistSort(Kiv::OverrideProperties::User);
    return properties;
}

inline Project fullProject()
{
    Project project;
    project.setResourceKey(fileKey);
    project.setPath(QStringLiteral("/shows/Summer.vesk"));
    project.setProjectUuid(projectUuid);
    project.setRevision(14);
    project.setName(QStringLiteral("Summer"));
    // The outer entries are given out of order, and 36 has an empty inner list, which must survive
    // a round trip as well. The value 0x01000003 needs more than 24 bits: a narrower field would
    // cut it down to 3.
    project.setObjectVersions({
        {19, {{0, 0x01000003}, {4, 7}}},
        {8, {{2, 1}}},
        {36, {}},
    });
    // Also given out of order, 3/0 before 1/2 and 1/1, so the sample does not depend on the
    // addresses being set in sequence.
    project.setControllerAddress(3, 0, QStringLiteral("10.0.0.3"));
    project.setControllerAddress(1, 2, QStringLiteral("10.0.0.12"));
    project.setControllerAddress(1, 1, QString());
    return project;
}

inline Kiv::MediaResource fullMediaResource()
{
    Kiv::MediaResource resource;
    // Three different parts, so a key whose parts are written or read in the wrong order does not
    // compare equal.
    resource.setKey(Kiv::MediaResourceKey(7, 8, 9));
    resource.setMediaClipId(11);
    resource.setContentTarget(2);
    resource.setContentId(13);
    resource.setUuid(imageKey);
    resource.setLength(4567);
    resource.setSuffix(QStringLiteral("mp4"));
    return resource;
}

} // namespace KivTest
