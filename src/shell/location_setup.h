#pragma once

#include <QtGlobal>

#include <vector>

// What a location gets when it is created and what is checked and repaired
// when it is opened, inside the open's edit transaction on its database.
namespace LocationSetup {

// The first panorama of a new location, 1920 x 1080 with a fine grid, open
// as the panorama editor's current tab.
void addDefaultPanorama(quint32 databaseId);

// Content instances that must go before the location can be used: those
// mapped to nothing, and every later instance that maps the same panorama,
// project, composition target or pixel matrix as an earlier one. In id
// order.
std::vector<quint32> findInvalidPanoramaContents(quint32 databaseId);
// Asks before removing them (Ok, Cancel); false when the user refused.
// Nothing found passes without a question.
bool removeInvalidPanoramaContents(quint32 databaseId);

// Locations saved by format 180 and older had no override-page order: every
// playlist joins it at the first free whole position, in id order.
void addPlaylistsToOverrideOrder(quint32 databaseId);

// Locations saved by format 483 and older could hold events that end at a
// sun event without an end date: each gets the date of the first such sun
// event after its start, at the site of the schedule's view state.
void dateAstronomicalEnds(quint32 databaseId);

} // namespace LocationSetup
