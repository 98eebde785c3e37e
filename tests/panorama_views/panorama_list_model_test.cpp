/*
 * Checks the panorama list model and the proxies on top of it by committing real archive edits and
 * reading the rows back. An edit reaches the model through the fixture's transponder, whose change
 * signal is handed to onPanoramaArrayChanged; the tests read straight after the commit, so
 * delivery has to be synchronous. activate() is called once the starting panoramas exist, and
 * later edits arrive as changes. Resetting the transponder cuts this path, which one test uses to
 * hold the rows still while the archive moves on.
 */
#include "panorama_views/panorama_list_model.h"

#include "panorama_location.h"

#include <QSignalSpy>
#include <QStringList>

#include <memory>

namespace {

using namespace PanoramaViewsTest;
using Kiv::Panorama;

// The model follows the panorama array as the panorama view feeds it.
class PanoramaListModelTest : public PanoramaLocation
{
protected:
    PanoramaListModelTest()
    {
        // Root records may include panoramas; each test starts from none.
        commitEdit([] {
            for (const quint32 id : panoramaIds())
                Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, id));
        });
        // Made after the clean-up, so the removals above are not forwarded to the model.
        transponder = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(transponder.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onPanoramaArrayChanged(Archive::ArrayChange<Panorama>(change));
                         });
    }

    static QStringList names(const QAbstractItemModel &m)
    {
        QStringList result;
        for (int row = 0; row < m.rowCount(); ++row)
            result << m.index(row, 0).data().toString();
        return result;
    }

    // An empty name makes the row fall back to the default name, which is built from the
    // panorama's number.
    void rename(quint32 id, const QString &name)
    {
        commitEdit([&] { Archive::editObject(Panorama::arrayId, id).as<Panorama>()->setUserName(name); });
    }

    void remove(std::initializer_list<quint32> ids)
    {
        commitEdit([&] {
            for (const quint32 id : ids)
                Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, id));
        });
    }

    // Declared before the transponder and so destroyed after it: no change signal can reach a
    // model that is gone.
    PanoramaModel model;
    std::unique_ptr<Archive::ArrayTransponder> transponder;
};

TEST_F(PanoramaListModelTest, ActivatesInIdOrderWithDefaultNamesForUnnamedPanoramas)
{
    const quint32 front = addPanorama(QSize(1920, 1080), QStringLiteral("Front"), 1);
    // The 4 in "Panorama 4" comes from the number given here; the row position would give 2.
    const quint32 unnamed = addPanorama(QSize(800, 600), QString(), 4);
    model.activate();
    EXPECT_EQ(names(model), (QStringList{"Front", "Panorama 4"}));
    EXPECT_EQ(model.index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), front);
    EXPECT_EQ(model.index(1, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), unnamed);

    rename(front, QString());
    EXPECT_EQ(names(model), (QStringList{"Panorama 1", "Panorama 4"}));
    rename(unnamed, QStringLiteral("Side"));
    EXPECT_EQ(names(model), (QStringList{"Panorama 1", "Side"}));

    // Explicit numbers leave the fixture's counter alone, so this panorama gets number 1, as the
    // first one has; it is therefore looked up by id.
    const quint32 added = addPanorama(QSize(100, 100), QStringLiteral("Added"));
    EXPECT_EQ(model.rowForObjectId(added), 2) << "new panoramas land at the end";

    QSignalSpy reset(&model, &QAbstractItemModel::rowsRemoved);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(PanoramaListModelTest, RemovesAdjacentRowsInOneRemoval)
{
    struct Case
    {
        // Points into an array that lives as long as the cases do only because Case is an
        // aggregate; a constructor taking the list would leave it dangling.
        std::initializer_list<int> removed; // positions among four panoramas
        int removals;
        QStringList left;
    };
    // Rows 1 and 2 touch, so one signal covers both; rows 0 and 2 have B between them and need
    // two.
    const Case cases[] = {
        {{1, 2}, 1, {"A", "D"}},
        {{0, 2}, 2, {"B", "D"}},
        {{0, 1, 2, 3}, 1, {}},
    };
    for (const Case &c : cases) {
        model.clear();
        commitEdit([] {
            for (const quint32 id : panoramaIds())
                Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, id));
        });
        std::vector<quint32> ids;
        for (const char *name : {"A", "B", "C", "D"})
            ids.push_back(addPanorama(QSize(10, 10), QString::fromLatin1(name)));
        model.activate();
        // Created after the set-up, so that it counts the edit below alone.
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        // A commit for each panorama would signal rows 1 and 2 separately and give 2 instead of 1.
        commitEdit([&] {
            for (const int position : c.removed)
                Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, ids[position]));
        });
        EXPECT_EQ(removals.count(), c.removals);
        EXPECT_EQ(names(model), c.left);
    }
}

TEST_F(PanoramaListModelTest, DimensionsProxyAppendsTheSizeToTheDisplayTextOnly)
{
    const quint32 wall = addPanorama(QSize(3840, 1080), QStringLiteral("Wall"));
    const quint32 gone = addPanorama(QSize(640, 480), QStringLiteral("Gone"));
    model.activate();
    // An array rather than a pointer, so that sizeof counts the text: 12 bytes less the
    // terminating zero make a length of 11.
    const char format[] = "    (%1x%2)";
    // The model becomes the proxy's parent and deletes it, so the test must not.
    auto *proxy = new PanoramaDimensionsProxyModel(format, int(sizeof format - 1), &model);
    EXPECT_EQ(proxy->parent(), &model);
    EXPECT_EQ(proxy->index(0, 0).data().toString(), QStringLiteral("Wall    (3840x1080)"));
    EXPECT_EQ(proxy->index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), wall);
    EXPECT_EQ(proxy->index(1, 0).data(Qt::ToolTipRole), model.index(1, 0).data(Qt::ToolTipRole));

    // The committed record goes first; the row follows with the change set.
    transponder.reset();
    // The row and its name stay in the model, but the proxy looks the size up in the archive when
    // asked; a missing record has to read as 0x0.
    remove({gone});
    EXPECT_EQ(proxy->index(1, 0).data().toString(), QStringLiteral("Gone    (0x0)"));
}

TEST_F(PanoramaListModelTest, SortFilterModelHidesTheNoneRowUnlessAskedAndSortsNaturally)
{
    for (const char *name : {"Panorama 10", "Panorama 2", "Balcony"})
        addPanorama(QSize(10, 10), QString::fromLatin1(name));
    model.activate();
    // A "none" entry as the playlist editor's box would add it.
    model.appendObjects({ArchiveObjectModel::Row{Archive::noObjectId, QStringLiteral("None"), {}}});

    PanoramaSortFilterModel sorted;
    sorted.setSourceModel(&model);
    sorted.setDynamicSortFilter(true);
    sorted.sort(0);
    // Digits compare as numbers, 2 before 10; a plain text comparison would put "Panorama 10"
    // first.
    EXPECT_EQ(names(sorted), (QStringList{"Balcony", "Panorama 2", "Panorama 10"}));
    sorted.setFilterFlag(PanoramaSortFilterModel::ShowNoneRow, true);
    // The none row leads although "Balcony" comes before "None" in the alphabet.
    EXPECT_EQ(names(sorted), (QStringList{"None", "Balcony", "Panorama 2", "Panorama 10"}));
    sorted.setFilterFlag(PanoramaSortFilterModel::ShowNoneRow, false);
    EXPECT_EQ(sorted.rowCount(), 3);
}

} // namespace
