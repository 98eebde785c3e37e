/*
 * Gives each test its own location database and helpers that write committed records and read them
 * back from the archive. Derived fixtures build their models on top: when their constructors run,
 * the root records exist and the undo stack is empty. The id returned by addPanorama is what
 * addInstance, openTabs and the read accessors take. Stored records are visible to the accessors
 * as soon as a commit returns.
 */
#pragma once

// An open location for the panorama panels: the location database made the
// default with its root records, the application's undo stack emptied
// around each test, a scripted user, and small makers of panoramas and of
// content instances on them.

#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/panorama.h"
#include "kiv/root_objects.h"
#include "kiv/view_states.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"

#include <QCoreApplication>
#include <QPoint>
#include <QSize>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace PanoramaViewsTest {

// Exists for the side effect of its initialiser. Being inline, it is initialised once for the
// whole program, however many test files include this header.
inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// The edit runs before this returns, so lambdas may capture locals by reference. If it throws,
// commit() is not reached.
inline void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

inline QUndoStack &undoStack()
{
    return *UndoController::instance()->stack();
}

// Ids serve as bit positions, so width must exceed the largest one; the default has room for ids 0
// to 4999.
inline BitSet idSet(std::initializer_list<quint32> ids, std::size_t width = 5000)
{
    BitSet set(width);
    for (const quint32 id : ids)
        set.set(id);
    return set;
}

// Answers that no metadata is known for whatever id is asked, so widgets needing a source can run
// without media.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

class PanoramaLocation : public ::testing::Test
{
protected:
    PanoramaLocation()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        commitEdit([] { Kiv::ensureRootObjects(); });
        // Comes after the root records, since tests compare the number of undo steps with absolute
        // values.
        undoStack().clear();
    }
    // Runs before the members are destroyed, so the undo commands go while the database is still
    // open. Events still queued for the application object are dropped rather than run in the next
    // test.
    ~PanoramaLocation() override
    {
        undoStack().clear();
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
    }

    // Number 0 takes the next value of the counter, so three unnumbered panoramas get 1, 2 and 3.
    // An explicit number does not advance it, and duplicates are not checked.
    quint32 addPanorama(QSize size = QSize(1920, 1080), const QString &name = QString(), quint32 number = 0)
    {
        Kiv::Panorama panorama(number ? number : ++m_panoramaNumber, name);
        panorama.setSize(size);
        return OrvelloTest::commitRecord(Kiv::Panorama::arrayId, panorama);
    }

    quint32 addInstance(quint32 panoramaId, QPoint position, QSize size, QSize defaultSize = QSize(),
                        bool locked = false)
    {
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(panoramaId));
        instance.setContentTarget(0);
        instance.setCompositionId(1);
        instance.setPosition(position);
        instance.setWidth(quint16(size.width()));
        instance.setHeight(quint16(size.height()));
        // QSize() is invalid and falls back to the placed size, while QSize(0, 0) counts as valid
        // and is kept. Sizes are narrowed to 16 bits, so they must stay within 0 to 65535.
        const QSize native = defaultSize.isValid() ? defaultSize : size;
        instance.setNativeWidth(quint16(native.width()));
        instance.setNativeHeight(quint16(native.height()));
        instance.setLocked(locked);
        return OrvelloTest::commitRecord(Kiv::PanoramaContentInstance::arrayId, instance);
    }

    // Null once the record is removed, which tests use to check deletion and undo.
    static Archive::ConstObjectPtr<Kiv::Panorama> panorama(quint32 id)
    {
        return Archive::getConstObject<Kiv::Panorama>(id);
    }
    static Archive::ConstObjectPtr<Kiv::PanoramaContentInstance> instance(quint32 id)
    {
        return Archive::getConstObject<Kiv::PanoramaContentInstance>(id);
    }
    // Reads through the pointer without a check, so the instance must exist.
    static QRect geometryOf(quint32 id)
    {
        const auto stored = instance(id);
        return QRect(stored->getPosition(), QSize(stored->getWidth(), stored->getHeight()));
    }
    static Archive::ConstObjectPtr<Kiv::PanoramaViewState> viewState()
    {
        return Archive::ConstObjectPtr<Kiv::PanoramaViewState>(
            Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    }
    static std::vector<qint32> tabs() { return viewState()->getTabIds(); }
    static qint32 currentTab() { return viewState()->getCurrentTabId(); }
    // Both values change in one transaction, so no committed state pairs the new current tab with
    // the old list. Whether current is among ids is not checked.
    void openTabs(const std::vector<qint32> &ids, qint32 current)
    {
        commitEdit([&] {
            auto &state = *Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                               .as<Kiv::PanoramaViewState>();
            state.setTabIds(ids);
            state.setCurrentTabId(current);
        });
    }
    // Collects the ids first, so callers can remove panoramas while looping over the result.
    // Entries without an object are skipped.
    static std::vector<quint32> panoramaIds()
    {
        std::vector<quint32> ids;
        for (Archive::ArrayHandle array = Archive::getArray(Kiv::Panorama::arrayId); array.next();) {
            if (const Archive::ObjectBase *object = array.current().object())
                ids.push_back(object->getObjectId());
        }
        return ids;
    }

    OrvelloTest::ScriptedPrompter prompter;
    NoMetaData metaData;

private:
    OrvelloTest::ScopedDatabase m_location;
    // Starts over for each test, because GoogleTest builds a new fixture object every time.
    quint32 m_panoramaNumber = 0;
};

} // namespace PanoramaViewsTest
