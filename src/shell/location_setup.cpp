/*
 * Prepares a location's database: a new one gets its first panorama, and an opened one has its
 * panorama contents, override order and astronomical event ends checked and completed. The
 * functions share no state but the archive, which each reaches through the database id it is
 * given. Where a function changes the array it walks, it first collects the ids and edits in a
 * second pass, so the iterator never runs over an array being changed.
 */
#include "shell/location_setup.h"

#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/usage_records.h"
#include "kiv/view_states.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <set>
#include <tuple>

namespace LocationSetup {

void addDefaultPanorama(quint32 databaseId)
{
    // Used when the location has no usage record. With a record whose next number is 5, the
    // panorama gets 5 and the record moves on to 6.
    quint32 number = 1;
    if (auto *usage = Archive::editObject(Kiv::PanoramaUsage::arrayId, Kiv::PanoramaUsage::objectId, databaseId)
                          .as<Kiv::PanoramaUsage>()) {
        number = usage->getNextPanoramaNumber();
        usage->setNextPanoramaNumber(number + 1);
    }
    auto panorama = std::make_shared<Kiv::Panorama>();
    panorama->setNumber(number);
    panorama->setSize(QSize(1920, 1080));
    panorama->setGridVisible(true);
    panorama->setGridColour(0xFFA0A0A4u);
    panorama->setGridSpacing(10);
    panorama->setGridSubdivisions(10);
    quint32 panoramaId = Archive::noObjectId;
    Archive::addObject(Kiv::Panorama::arrayId, panoramaId, Archive::ObjectPtr(panorama), databaseId);

    auto *state = Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId, databaseId)
                      .as<Kiv::PanoramaViewState>();
    // Without a view state the panorama still exists in the archive; it just is not opened as a
    // tab.
    if (!state)
        return;
    // Works on a copy of the list, so tabs already open stay and the new one goes last.
    std::vector<qint32> tabs = state->getTabIds();
    tabs.push_back(qint32(panoramaId));
    state->setTabIds(std::move(tabs));
    state->setCurrentTabId(qint32(panoramaId));
}

std::vector<quint32> findInvalidPanoramaContents(quint32 databaseId)
{
    // Every field of the mapping counts in full: two instances are the same
    // mapping only when panorama, project, composition target or pixel
    // matrix, and target are all equal.
    using Mapping = std::tuple<qint32, qint32, bool, quint32, quint8>;
    std::set<Mapping> seen;
    std::vector<quint32> invalid;
    for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
             Archive::getArray(Kiv::PanoramaContentInstance::arrayId, databaseId));
         it.advance();) {
        const Kiv::PanoramaContentInstance &instance = *it;
        const bool onComposition = instance.getCompositionId() != Archive::noObjectId;
        // Mapped to neither a composition nor a pixel matrix. It skips the duplicate check, so it
        // never counts as the earlier instance of a mapping.
        if (!onComposition && instance.getPixelMatrixId() == Archive::noObjectId) {
            invalid.push_back(it.objectId());
            continue;
        }
        // The flag keeps composition 7 apart from pixel matrix 7. A composition takes precedence
        // when both ids are set, and for a pixel matrix the content target is entered as 0, so it
        // cannot tell two instances apart.
        const Mapping mapping{instance.getPanoramaId(), instance.getProjectId(), onComposition,
                              onComposition ? instance.getCompositionId() : instance.getPixelMatrixId(),
                              onComposition ? instance.getContentTarget() : quint8(0)};
        // The first instance of a mapping stays: if ids 3, 5 and 9 come in that order with equal
        // mappings, 5 and 9 are reported.
        if (!seen.insert(mapping).second)
            invalid.push_back(it.objectId());
    }
    return invalid;
}

bool removeInvalidPanoramaContents(quint32 databaseId)
{
    const std::vector<quint32> invalid = findInvalidPanoramaContents(databaseId);
    if (invalid.empty())
        return true;
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    message.title = QCoreApplication::translate("OrvelloApp", "Clean Panorama");
    message.text = QCoreApplication::translate("OrvelloApp", "Remove invalid Panorama Contents");
    message.informativeText =
        QCoreApplication::translate("OrvelloApp",
                                    "Invalid Panorama content detected. Remove invalid content and open file?") +
        QStringLiteral("\n\n") +
        QCoreApplication::translate("OrvelloApp", "Contents to remove: %1").arg(invalid.size());
    const Talvik::PromptButton answer = Talvik::prompter().question(
        message, Talvik::PromptButton::Ok | Talvik::PromptButton::Cancel, Talvik::PromptButton::Ok);
    // Any answer but Ok counts as a refusal, and nothing has been removed by then.
    if (answer != Talvik::PromptButton::Ok) {
        logLine(LogLevel::Warning, "Opening refused: %d invalid panorama contents kept", int(invalid.size()));
        return false;
    }
    for (quint32 id : invalid) {
        const Archive::ObjectPtr object =
            Archive::getCurrentObject(Kiv::PanoramaContentInstance::arrayId, id, databaseId);
        // Looked up again by id, and passed over if the archive no longer has an object there.
        if (object.isObject())
            Archive::removeObject(Kiv::PanoramaContentInstance::arrayId, object, databaseId);
    }
    logLine(LogLevel::Notice, "Removed %d invalid panorama contents", int(invalid.size()));
    return true;
}

void addPlaylistsToOverrideOrder(quint32 databaseId)
{
    auto *order = Archive::editObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId, databaseId)
                      .as<Kiv::PlaylistDirectory>();
    if (!order)
        return;
    for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getArray(Kiv::Playlist::arrayId, databaseId));
         it.advance();) {
        const quint32 id = it.objectId();
        // A playlist already in the order keeps its position, so a second run adds nothing. The
        // free position is asked for anew each time, because the insert before it took the last
        // one.
        if (!order->contains(id))
            order->insert(id, order->firstFreeWholePosition());
    }
}

void dateAstronomicalEnds(quint32 databaseId)
{
    AstronomicalEventCalculator calculator;
    // Without a view state, or with its preview location unset, the calculator keeps the location
    // it was constructed with.
    if (const auto *state =
            Archive::getCurrentObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId, databaseId)
                .as<Kiv::ScheduleViewState>())
        if (state->getPreviewLocation().isSet())
            calculator.setLocation(state->getPreviewLocation());

    std::vector<quint32> undated;
    for (Archive::ArrayIterator<Scheduling::Event> it(Archive::getArray(Scheduling::Event::arrayId, databaseId));
         it.advance();) {
        const Scheduling::Extent &extent = it->getExtent();
        // Ends that already have a date are left alone, whatever date they hold.
        if (extent.getEndType() == Scheduling::EventEndType::Astro && !extent.getEndDate().isValid())
            undated.push_back(it.objectId());
    }
    for (quint32 id : undated) {
        auto *event = Archive::editObject(Scheduling::Event::arrayId, id, databaseId).as<Scheduling::Event>();
        if (!event)
            continue;
        // Edited as a copy and stored only once the end date is settled, so an event skipped below
        // keeps its extent unchanged.
        Scheduling::Extent extent = event->getExtent();
        const QDateTime start = Scheduling::Extent::calculateStart(extent, calculator);
        if (!start.isValid()) {
            logLine(LogLevel::Warning, "Scheduled event %u: no start to date its sun-event end from", id);
            continue;
        }
        // The first occurrence of the sun event that is not before the
        // start: on the start's date, or else the next day.
        extent.setEndDate(start.date());
        // Needs the trial end date set just above. For a start at 22:00 on 3 May and an end at
        // sunrise, 3 May's sunrise lies before the start, so the end moves to 4 May; a start at
        // 02:00 keeps 3 May.
        const QDateTime sameDay = Scheduling::Extent::calculateEnd(extent, calculator, start);
        // An end exactly at the start keeps the same date, while a day that yields no valid time
        // for the sun event moves on to the next.
        if (!sameDay.isValid() || sameDay < start)
            extent.setEndDate(start.date().addDays(1));
        event->setExtent(extent);
    }
}

} // namespace LocationSetup
