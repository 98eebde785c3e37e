/*
 * Drives the playlist picker over real archive and sort models and checks its summary list,
 * buttons, signals, sizes and translated texts. A test first stores its playlists, then asks the
 * fixture for the picker, because the combo box's entries are loaded at that moment. Selecting a
 * playlist fills the summary model at once, and the tests read its rows back through the kind,
 * mode and text roles. Changes made in the archive afterwards do not show by themselves here: the
 * test passes the change notice to the widget.
 */
#include "playlist_views/playlist_picker_widget.h"

#include "playlist_test_support.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "controllers_views/play_action_type_model.h"
#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "forvane/media_clip.h"
#include "kiv/display_names.h"
#include "kiv/play_action_texts.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/array_change_set.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <climits>

namespace {

using namespace PlaylistViewsTest;

// One summary row cut down to the three roles the tests compare, so that a whole summary can be
// checked as one vector.
struct Row
{
    int kind;
    int mode;
    QString text;
    friend bool operator==(const Row &, const Row &) = default;
    // GoogleTest finds this by argument lookup and prints readable rows when two summaries differ.
    friend void PrintTo(const Row &row, std::ostream *out)
    {
        *out << row.kind << "/" << row.mode << " \"" << row.text.toStdString() << "\"";
    }
};

Row heading(const char *text)
{
    return {SummaryVisitor::HeadingKind, 0, QString::fromUtf8(text)};
}

// Kinds as used here: 0 media, 1 delay, 3 trigger, 4 timeline, 5 intensity. INT_MAX is the mode
// expected of rows without one; timeline rows give their own.
Row row(int kind, const QString &text, int mode = INT_MAX)
{
    return {kind, mode, text};
}

class PlaylistPickerTest : public PlaylistLocationTest
{
protected:
    // The picker over the location's playlists, as the event editor builds
    // it; made once the test's playlists are stored.
    PlaylistPickerWidget &picker()
    {
        // Later calls return the same widget without loading again, so a playlist stored after the
        // first call has no entry in the combo box.
        if (!m_picker) {
            m_playlists.loadPlaylists();
            m_sorted.setSourceModel(&m_playlists);
            m_sorted.sort(0);
            m_picker = std::make_unique<PlaylistPickerWidget>(&metaData, &m_sorted);
        }
        return *m_picker;
    }

    // Works for ids outside the combo box too. Repeated calls reuse one picker, so rows left over
    // from the playlist before would show up as a mismatch.
    std::vector<Row> summaryOf(qint32 playlist)
    {
        picker().setCurrentPlaylist(playlist);
        std::vector<Row> rows;
        const QStandardItemModel &model = *picker().summaryModel();
        for (int r = 0; r < model.rowCount(); ++r) {
            const QModelIndex index = model.index(r, 0);
            rows.push_back({index.data(SummaryVisitor::KindRole).toInt(), index.data(SummaryVisitor::ModeRole).toInt(),
                            index.data(SummaryVisitor::TextRole).toString()});
        }
        return rows;
    }

    static Kiv::TimelinePlayAction timeline(quint32 id, const char *name, qint32 mode)
    {
        Kiv::TimelinePlayAction action;
        action.setTimelineId(id);
        action.setName(QString::fromUtf8(name));
        action.setMode(mode);
        return action;
    }

    // Expected delay texts come from the shared text function, so the tests do not depend on its
    // wording.
    static QString delayText(qint32 ms) { return getDelayPlayActionText(Kiv::DelayPlayAction(ms)); }

    // Members are destroyed in reverse order: the picker goes before the sort model, and that
    // before its source.
    PlaylistArchiveModel m_playlists;
    PlaylistSortModel m_sorted;
    std::unique_ptr<PlaylistPickerWidget> m_picker;
};

TEST_F(PlaylistPickerTest, SummarisesThePlaylistBySectionInPlayOrder)
{
    Kiv::IntensityPlayAction intensity;
    intensity.setLevel(40);
    Kiv::TriggerPlayAction trigger;
    // With this id the row shows the stored name, "Doors".
    trigger.setTriggerId(0xFFFFFFFFu);
    trigger.setName(QStringLiteral("Doors"));
    const qint32 mainOnly = playlistWith([&](Kiv::Playlist &p) {
        append(p, Kiv::MediaPlayAction(77)); // no such clip
        append(p, Kiv::DelayPlayAction(90400));
        append(p, Kiv::DelayPlayAction(400));
        append(p, trigger);
        append(p, timeline(0xFFFFFFFFu, "Finale", 1));
        // An ordinary id wins over a stored name: this row reads "12", not "leftover".
        append(p, timeline(12, "leftover", 2));
        append(p, intensity);
    });
    const qint32 emptyStart = playlistWith([&](Kiv::Playlist &p) {
        p.addSection(Kiv::Playlist::Start);
        append(p, Kiv::DelayPlayAction(5000));
    });
    const qint32 allSections = playlistWith([&](Kiv::Playlist &p) {
        p.addSection(Kiv::Playlist::Start);
        p.addSection(Kiv::Playlist::End);
        append(p, intensity, Kiv::Playlist::Start);
        append(p, Kiv::DelayPlayAction(1000));
        append(p, Kiv::DelayPlayAction(2000), Kiv::Playlist::End);
    });
    // A playlist setting without any action gives no rows.
    const qint32 onlyTheLoop = playlistWith([&](Kiv::Playlist &p) { p.setLoopEnabled(true); });

    EXPECT_EQ(delayText(400), QString()); // under half a second
    // Seven actions give seven rows in the order they were appended. The missing clip and the 400
    // ms delay keep their rows, with empty text.
    const std::vector<Row> expectedMain{
        row(0, QString()), row(1, delayText(90400)),      row(1, QString()), row(3, "Doors"), row(4, "Finale", 1),
        row(4, "12", 2),   row(5, QStringLiteral("40%")),
    };
    EXPECT_EQ(summaryOf(mainOnly), expectedMain);
    // The empty Start section gets no heading of its own, yet its presence is enough to give the
    // main section one. The playlist above, with only a main section, has no headings.
    EXPECT_EQ(summaryOf(emptyStart), (std::vector<Row>{heading("- Main -"), row(1, delayText(5000))}));
    // The Start heading ends in a space, and the comparison is exact. Sections come in play order,
    // although End was added before the main action.
    EXPECT_EQ(summaryOf(allSections),
              (std::vector<Row>{heading("- Start - "), row(5, "40%"), heading("- Main -"), row(1, delayText(1000)),
                                heading("- End -"), row(1, delayText(2000))}));
    EXPECT_TRUE(summaryOf(onlyTheLoop).empty());
    EXPECT_TRUE(summaryOf(-1).empty());
}

// A clip is called the same in the summary as in the media library: its
// name, else its file's name, else its number.
TEST_F(PlaylistPickerTest, MediaRowsNameTheClipAsTheLibraryDoes)
{
    // Returns the id the record was stored under, which is what a media action refers to; the
    // number is a separate value used for naming.
    const auto clip = [](qint32 number, const char *name, const char *sourcePath) {
        Forvane::MediaClip record(number, QString::fromUtf8(name));
        record.setSourcePath(QString::fromUtf8(sourcePath));
        return OrvelloTest::commitRecord(Forvane::MediaClip::locationArrayId, record);
    };
    const quint32 named = clip(1, "Opening", "/media/opening-take-2.mov");
    const quint32 fromFile = clip(2, "", "/media/sunrise.mov");
    const quint32 bare = clip(3, "", "");
    const qint32 playlist = playlistWith([&](Kiv::Playlist &p) {
        for (const quint32 id : {named, fromFile, bare})
            append(p, Kiv::MediaPlayAction(id));
    });

    // "Opening" wins over its file name, an empty name falls back to "sunrise.mov", and with both
    // empty the number gives "Media 3".
    EXPECT_EQ(summaryOf(playlist), (std::vector<Row>{row(0, "Opening"), row(0, "sunrise.mov"), row(0, "Media 3")}));
    for (const quint32 id : {named, fromFile, bare}) {
        EXPECT_EQ(getMediaPlayActionText(Kiv::MediaPlayAction(id)), getMediaClipDisplayName(qint32(id)));
    }
}

TEST_F(PlaylistPickerTest, PickingAnotherPlaylistRefreshesAndTellsTheOwner)
{
    const qint32 first = playlistWith([](Kiv::Playlist &p) { append(p, Kiv::DelayPlayAction(1000)); });
    const qint32 second = playlistWith([](Kiv::Playlist &p) { append(p, Kiv::DelayPlayAction(2000)); });
    PlaylistPickerWidget &widget = picker();
    QSignalSpy changed(&widget, &PlaylistPickerWidget::playlistChanged);
    EXPECT_FALSE(widget.form().editButton->isEnabled());
    widget.selectFirstPlaylist();
    const qint32 shownFirst = widget.currentPlaylist();
    // The test does not fix which playlist sorts first, so either is accepted and the later checks
    // compare against the one shown.
    EXPECT_TRUE(shownFirst == first || shownFirst == second);
    EXPECT_TRUE(widget.form().editButton->isEnabled());
    // A selection made by code is silent; only a pick in the combo box is announced.
    EXPECT_EQ(changed.count(), 0);

    QComboBox *box = widget.form().playlistPicker;
    // QComboBox emits activated only for user actions, so the test emits it by hand, here and
    // after setCurrentIndex below.
    emit box->activated(box->currentIndex());
    EXPECT_EQ(changed.count(), 0); // the entry that is current already
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(widget.currentPlaylist(), shownFirst);
    // Both playlists hold one action, so a single row shows that the old summary was replaced and
    // not added to.
    EXPECT_EQ(widget.summaryModel()->rowCount(), 1);
}

TEST_F(PlaylistPickerTest, ReadOnlyAndButtons)
{
    const qint32 playlist = playlistWith([](Kiv::Playlist &p) { append(p, Kiv::DelayPlayAction(1000)); });
    PlaylistPickerWidget &widget = picker();
    QSignalSpy news(&widget, &PlaylistPickerWidget::newButtonClicked);
    QSignalSpy edits(&widget, &PlaylistPickerWidget::editButtonClicked);
    QSignalSpy duplicates(&widget, &PlaylistPickerWidget::duplicateButtonClicked);
    // The widget is shown and exposed first so that the simulated clicks reach laid-out, visible
    // buttons.
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // The edit button is disabled until a playlist is current, and a disabled button would not
    // report the click.
    widget.setCurrentPlaylist(playlist);
    QTest::mouseClick(widget.form().newButton, Qt::LeftButton);
    QTest::mouseClick(widget.form().editButton, Qt::LeftButton);
    QTest::mouseClick(widget.form().duplicateButton, Qt::LeftButton);
    EXPECT_EQ(news.count(), 1);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(duplicates.count(), 1);

    widget.setReadOnly(true);
    EXPECT_FALSE(widget.form().newButton->isEnabled());
    EXPECT_FALSE(widget.form().playlistPicker->isEnabled());
    EXPECT_FALSE(widget.form().editButton->isEnabled());
    EXPECT_FALSE(widget.form().duplicateButton->isEnabled());
    // Refreshing updates the summary but must not turn the edit button back on while the picker is
    // read-only.
    widget.refreshSummary();
    EXPECT_FALSE(widget.form().editButton->isEnabled());
    widget.setReadOnly(false);
    EXPECT_TRUE(widget.form().editButton->isEnabled());
}

TEST_F(PlaylistPickerTest, AnIdOutsideTheListStillShowsItsSummary)
{
    const qint32 playlist = playlistWith([](Kiv::Playlist &p) { append(p, Kiv::DelayPlayAction(3000)); });
    PlaylistPickerWidget &widget = picker();
    // Made after the list was loaded: not among its entries.
    const qint32 later = playlistWith([](Kiv::Playlist &p) { append(p, Kiv::DelayPlayAction(4000)); });
    widget.setCurrentPlaylist(playlist);
    EXPECT_GE(widget.form().playlistPicker->currentIndex(), 0);
    widget.setCurrentPlaylist(later);
    // The combo box has no entry to select, but the summary is found by id and still shows the one
    // action.
    EXPECT_EQ(widget.form().playlistPicker->currentIndex(), -1);
    EXPECT_EQ(widget.summaryModel()->rowCount(), 1);
    // A playlist that is gone: an empty summary, the buttons left to the
    // owner.
    widget.setCurrentPlaylist(180);
    EXPECT_EQ(widget.summaryModel()->rowCount(), 0);
    EXPECT_TRUE(widget.form().editButton->isEnabled());
}

TEST_F(PlaylistPickerTest, FollowsModificationsOfTheCurrentPlaylist)
{
    const qint32 playlist = playlistWith([](Kiv::Playlist &p) { append(p, Kiv::DelayPlayAction(3000)); });
    PlaylistPickerWidget &widget = picker();
    widget.setCurrentPlaylist(playlist);
    // Taken before the edit, because the change notice below needs the old object as well as the
    // new one.
    const Archive::ObjectPtr before = Archive::getObject(Kiv::Playlist::arrayId, quint32(playlist));
    EditCommandsTest::commitEdit([&] {
        append(*Archive::editObject(Kiv::Playlist::arrayId, quint32(playlist)).as<Kiv::Playlist>(),
               Kiv::DelayPlayAction(6000));
    });
    const Archive::ObjectPtr after = Archive::getObject(Kiv::Playlist::arrayId, quint32(playlist));
    // The commit alone leaves the summary as it was, with one row.
    EXPECT_EQ(widget.summaryModel()->rowCount(), 1);
    Archive::ArrayObjectChange modified;
    modified.objectId = quint32(playlist);
    modified.oldObject = before;
    modified.newObject = after;
    const Archive::ArrayChangeSignal signal(
        0, Kiv::Playlist::arrayId,
        std::make_shared<Archive::ArrayChangeSet>(std::initializer_list<Archive::ArrayObjectChange>{modified}));
    // The notice names the current playlist, so the summary is read again and now holds both
    // delays, 3000 and 6000.
    widget.onPlaylistArrayChanged(Archive::ArrayChange<Kiv::Playlist>(signal));
    EXPECT_EQ(widget.summaryModel()->rowCount(), 2);
}

TEST_F(PlaylistPickerTest, TheLabelColumnHoldsTheWidestTypeLabel)
{
    PlaylistPickerWidget &widget = picker();
    auto *delegate = qobject_cast<SummaryViewDelegate *>(widget.form().summaryView->itemDelegate());
    // The cast gives null for any other delegate class, so the test stops here before using it.
    ASSERT_NE(delegate, nullptr);
    const QFontMetrics metrics(widget.font());
    int widest = 0;
    // Timelines, kind 4, have a label for each mode, so all three are measured; the other kinds
    // have one label each.
    for (const auto &[kind, mode] :
         std::vector<std::pair<int, std::optional<int>>>{{0, {}}, {1, {}}, {3, {}}, {5, {}}, {4, 0}, {4, 1}, {4, 2}})
        widest = std::max(widest, metrics.horizontalAdvance(PlayActionTypeModel::typeText(kind, mode)));
    EXPECT_EQ(delegate->labelColumnWidth(), widest + 12);
    // The cell is 200 wide, or wider so that the parameter text beside the
    // icon and label column keeps its room.
    const int cell = std::max(200, metrics.height() + widest + 12 + PlaylistPickerWidget::summaryTextWidth);
    EXPECT_EQ(widget.form().summaryView->gridSize(), QSize(cell, metrics.height() + 2));
}

// Marks the picker's texts, as a language whose words the test can tell.
class MarkingTranslator : public QTranslator
{
public:
    // A translator without loaded data counts as empty, and Qt announces no language change when
    // an empty one is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) == "PlaylistPickerWidget")
            return QStringLiteral("T:") + QString::fromUtf8(sourceText);
        // A null string tells Qt that there is no translation here, so texts of other contexts
        // stay as they are.
        return {};
    }
};

// The event editor makes its picker once: a later change of language
// reaches its buttons, its title and the summary's headings.
TEST_F(PlaylistPickerTest, ALanguageChangeReachesTheButtonsAndHeadings)
{
    const qint32 sections = playlistWith([&](Kiv::Playlist &p) {
        p.addSection(Kiv::Playlist::Start);
        append(p, Kiv::DelayPlayAction(1000), Kiv::Playlist::Start);
        append(p, Kiv::DelayPlayAction(2000));
    });
    PlaylistPickerWidget &widget = picker();
    widget.setCurrentPlaylist(sections);
    EXPECT_EQ(widget.form().newButton->text(), QStringLiteral("New..."));
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    // The application posts the language change to its top-level widgets, and no event loop runs
    // in the test, so the events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const Ui::PlaylistPickerWidget &form = widget.form();
    EXPECT_EQ((QStringList{form.newButton->text(), form.duplicateButton->text(), form.editButton->text()}),
              (QStringList{"T:New...", "T:Duplicate and edit...", "T:Edit..."}));
    EXPECT_EQ(form.label->text(), QStringLiteral("T:Playlist"));
    auto *title = widget.findChild<Tamsel::TamselTabTitle *>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("T:Playlist"));
    const QStandardItemModel &model = *widget.summaryModel();
    // On an empty model the index below would be invalid, so the test stops here first.
    ASSERT_GT(model.rowCount(), 0);
    // The playlist is not selected again: the language change itself must rebuild the heading.
    EXPECT_EQ(model.index(0, 0).data(SummaryVisitor::TextRole).toString(), QStringLiteral("T:- Start - "));
    EXPECT_TRUE(form.editButton->isEnabled()) << "the buttons keep their state";

    // Removing the translator is a language change too, and must bring the source texts back in
    // the same widgets and the same model.
    QCoreApplication::removeTranslator(&marking);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(form.newButton->text(), QStringLiteral("New..."));
    EXPECT_EQ(model.index(0, 0).data(SummaryVisitor::TextRole).toString(), QStringLiteral("- Start - "));
}

} // namespace
