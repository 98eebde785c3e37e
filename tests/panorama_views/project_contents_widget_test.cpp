/*
 * Tests the panel that lists a project's pixel matrices and media server outputs as a tree, beside
 * the panorama plan they are placed on. The tests change the stored project, the placements or the
 * language, then read the result back from the panel's item model, the plan's scene, the undo
 * stack and the prompter. Selection goes both ways between tree and plan. Two kinds of index are
 * in play: the helpers give rows of the item model, while the tree and its selection work on the
 * filter model above it, so indexes are mapped when they cross.
 */
#include "panorama_canvas_test_support.h"

#include "panorama_views/panorama_actions.h"
#include "kiv/project_database_source.h"
#include "panorama_views/project_contents_widget.h"
#include "talvik_widgets/input/search_field.h"

#include <QAction>
#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>
#include <QRegularExpression>
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"

#include <QTest>
#include <QToolTip>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolButton>
#include <QTreeView>
#include <QTranslator>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace PanoramaCanvasTest;
using Usage = ProjectContentsWidget::TargetUsage;

// Starts with two panoramas, the first of them current, so a test can tell a placement on the
// current panorama from one elsewhere. The panel is reached through the canvas that owns the plan,
// which keeps both on the same selection and placements.
class ProjectContentsTest : public ShowLocation
{
protected:
    ProjectContentsTest()
    {
        panoramaId = addPanorama();
        otherPanoramaId = addPanorama();
        setCurrentPanorama(panoramaId);
    }

    ProjectContentsWidget &panel() { return *canvas().projectContents(); }
    QStandardItemModel &model() { return *panel().itemModel(); }

    // Rows by their path of texts below the root.
    QModelIndex row(std::initializer_list<int> path)
    {
        // The invalid index stands for the root, and each number goes one level down: {0, 1, 0, 1}
        // is the project, its "Controllers" group, the server, the second output. Each level of
        // the path has to exist, because past a missing row the walk would go on from the root.
        QModelIndex index;
        for (const int r : path)
            index = model().index(r, 0, index);
        return index;
    }

    QStringList childTexts(const QModelIndex &parent)
    {
        QStringList texts;
        for (int r = 0; r < model().rowCount(parent); ++r)
            texts.append(model().index(r, 0, parent).data().toString());
        return texts;
    }

    static Usage usageOf(const QModelIndex &index)
    {
        // The mark is read as a value from its own role, apart from the icon drawn for it, so
        // tests need not compare pictures.
        return index.data(ProjectContentsWidget::TargetUsageRole).value<Usage>();
    }

    void selectRows(std::initializer_list<QModelIndex> rows)
    {
        // The old selection goes first, since Select adds to what is there. Rows are then added
        // one at a time, so the panel may report in-between selections before the last one.
        panel().selectionModel()->clearSelection();
        for (const QModelIndex &index : rows)
            panel().selectionModel()->select(panel().filterModel()->mapFromSource(index),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The rows of the show: the matrix, the composition's first and second
    // outputs.
    QModelIndex matrixRow() { return row({0, 0, 0}); }
    // The outputs lie one level deeper than the matrix, because the server's row stands between
    // them and their group.
    QModelIndex mainOutputRow() { return row({0, 1, 0, 0}); }
    QModelIndex sideOutputRow() { return row({0, 1, 0, 1}); }

    quint32 panoramaId = 0;
    quint32 otherPanoramaId = 0;
};

// Checks the tree's shape from the top down, with the counts asserted first so that later paths
// lead to real rows.
TEST_F(ProjectContentsTest, TheTreeHoldsTheShowsMatricesAndTheOutputsOfItsMediaServers)
{
    ASSERT_EQ(model().rowCount(), 1);
    const QModelIndex project = row({0});
    EXPECT_EQ(project.data(ProjectContentsWidget::IdRole).toInt(), projectId());
    EXPECT_EQ(childTexts(project), (QStringList{"Pixel Matrices", "Controllers"}));
    EXPECT_EQ(model().rowCount(row({0, 0})), 1);
    // A matrix row carries the target 252 along with the matrix's own id. An output row carries
    // its number in the composition, 1 for the second output.
    EXPECT_EQ(matrixRow().data(ProjectContentsWidget::ContentTargetRole).toInt(), 252);
    EXPECT_EQ(matrixRow().data(ProjectContentsWidget::IdRole).toUInt(), matrixId);
    // The lighting desk is no media server: only the server is listed.
    ASSERT_EQ(model().rowCount(row({0, 1})), 1);
    EXPECT_EQ(row({0, 1, 0}).data(ProjectContentsWidget::IdRole).toUInt(), serverId);
    const QStringList outputs = childTexts(row({0, 1, 0}));
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_TRUE(outputs[0].contains(QStringLiteral("Wall - "))) << outputs[0].toStdString();
    EXPECT_EQ(sideOutputRow().data(ProjectContentsWidget::ContentTargetRole).toInt(), 1);
    EXPECT_TRUE(panel().treeView()->isExpanded(panel().filterModel()->mapFromSource(row({0, 1, 0}))))
        << "a single project opens fully";
}

// Follows the marks as placements are added one by one. The last argument of place() is the
// content target, so 0 marks the main output's row and 1 the side output's.
TEST_F(ProjectContentsTest, UsageMarksFollowThePlacementsOnThisAndOtherPanoramas)
{
    canvas();
    place(panoramaId, {0, 0}, {1920, 1080}, 0);
    EXPECT_EQ(usageOf(mainOutputRow()), ProjectContentsWidget::CurrentPanorama);
    // The project's row gathers the marks from below it: the main output's placement shows here
    // too, and becomes "current and other" once the second panorama uses it.
    EXPECT_EQ(usageOf(row({0})), ProjectContentsWidget::CurrentPanorama);
    place(otherPanoramaId, {0, 0}, {1920, 1080}, 0);
    EXPECT_EQ(usageOf(mainOutputRow()), ProjectContentsWidget::CurrentAndOtherPanorama);
    EXPECT_EQ(usageOf(row({0})), ProjectContentsWidget::CurrentAndOtherPanorama);
    place(otherPanoramaId, {0, 0}, {640, 360}, 1);
    EXPECT_EQ(usageOf(sideOutputRow()), ProjectContentsWidget::OtherPanorama);
    EXPECT_EQ(usageOf(matrixRow()), ProjectContentsWidget::NoPanorama);
    // A row that is used nowhere has no icon at all, rather than an icon for "unused".
    EXPECT_TRUE(matrixRow().data(Qt::DecorationRole).value<QIcon>().isNull());

    // Another current panorama: the marks are worked out for it.
    setCurrentPanorama(otherPanoramaId);
    // No placement changed here. The side output was on the other panorama alone, and as that one
    // is now current its mark turns from OtherPanorama to CurrentPanorama.
    EXPECT_EQ(usageOf(sideOutputRow()), ProjectContentsWidget::CurrentPanorama);
}

// Follows one click from the tree to the plan: a single unplaced output enables the action,
// triggering it adds one undo step, and the new item ends up selected in the scene.
TEST_F(ProjectContentsTest, AddToPanoramaPlacesTheOutputAtTheOriginAndSelectsItInThePlan)
{
    canvas();
    selectRows({sideOutputRow()});
    ASSERT_TRUE(panel().addAction()->isEnabled());
    panel().addAction()->trigger();
    ASSERT_EQ(undoStack().count(), 1);
    const auto &items = scene(panoramaId).contentItems();
    ASSERT_EQ(items.size(), 1u);
    // The scene's items are keyed by content id, and with exactly one item the first key must be
    // the new one.
    const quint32 id = items.begin()->first;
    // The position is the origin and the size is the output's own, 640 x 360.
    EXPECT_EQ(geometryOf(id), QRect(0, 0, 640, 360));
    EXPECT_TRUE(scene(panoramaId).selection().test(id));
    EXPECT_FALSE(panel().addAction()->isEnabled()) << "placed already";
    // The placed output's row is still selected, so the two actions have swapped: there is nothing
    // left to add, but something to remove.
    EXPECT_TRUE(PanoramaActions::removeFromPanorama()->isEnabled());

    // Two rows, or a group row, add nothing.
    selectRows({mainOutputRow(), matrixRow()});
    // Neither of these two outputs is placed, and both rows are confirmed as selected, so the
    // number of rows is what disables the action.
    EXPECT_EQ(panel().selectionModel()->selectedRows().size(), 2);
    EXPECT_FALSE(panel().addAction()->isEnabled());
    selectRows({row({0, 0})});
    EXPECT_FALSE(panel().addAction()->isEnabled());
    // The side output is still on the panorama, but a group row does not stand for it, so there is
    // nothing to remove either.
    EXPECT_FALSE(PanoramaActions::removeFromPanorama()->isEnabled());
}

// Wider than a panorama can be: nothing is placed, and the user is told why.
TEST_F(ProjectContentsTest, AnOutputTooLargeForAPanoramaIsRefusedWithAReason)
{
    // The limit of 16384 is inclusive and holds for width and height separately: 16385 x 1080
    // fails by its width, 1920 x 16385 by its height, and 16384 x 16384 just fits.
    const struct
    {
        QSize size;
        bool placed;
    } cases[] = {{{16385, 1080}, false}, {{1920, 16385}, false}, {{16384, 16384}, true}};
    const qint32 database =
        Kiv::databaseIdForProject(Archive::getConstObject<Kiv::Project>(quint32(projectId()))->getProjectUuid());
    // -1 means no database was found. It is ruled out before the casts below, which would turn it
    // into a huge unsigned id.
    ASSERT_NE(database, -1);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        {
            // The block ends the transaction before the panel is used, so the click below works on
            // the committed size.
            Archive::EditTransaction transaction{quint32(database)};
            auto *composition = Archive::editObject(Forvane::Composition::arrayId, compositionId, quint32(database))
                                    .as<Forvane::Composition>();
            ASSERT_NE(composition, nullptr);
            Forvane::ContentTarget side;
            side.setSize(c.size);
            // The output is replaced under the same number, 1, so sideOutputRow() and its content
            // target still refer to it.
            composition->removeContentTarget(1);
            composition->addContentTarget(1, side);
            transaction.commit();
        }
        // Prompts of the previous case are dropped, so the counts below belong to this size alone.
        prompter.clear();
        canvas();
        selectRows({sideOutputRow()});
        // An output that is too large does not disable the action. The refusal comes on the click,
        // where the user can be given the reason.
        ASSERT_TRUE(panel().addAction()->isEnabled());
        panel().addAction()->trigger();
        // A refused output leaves no undo step behind. The count can be compared with 0 or 1
        // because the refused cases push nothing and the placed one tidies up after itself.
        EXPECT_EQ(undoStack().count(), c.placed ? 1 : 0);
        if (c.placed) {
            EXPECT_EQ(prompter.count(), 0u);
            // Undo takes the output off the panorama again, and clear() drops the step, so a case
            // added after this one would also start with an unplaced output and a count of zero.
            undoStack().undo();
            undoStack().clear();
            continue;
        }
        const auto warnings = prompter.prompts(Talvik::PromptSeverity::Warning);
        // Asserted rather than expected, because front() needs at least one warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings.front().message.title, QStringLiteral("Add to Panorama"));
        EXPECT_EQ(warnings.front().message.text,
                  QStringLiteral("The output is %1 x %2 pixels, too large to place on a panorama.")
                      .arg(c.size.width())
                      .arg(c.size.height()));
        EXPECT_EQ(warnings.front().message.informativeText,
                  QStringLiteral("The maximum panorama dimensions are 16384 x 16384"));
    }
}

// Names the imported project leaves to the interface (an unnamed matrix or
// controller, the content targets) follow a language change.
TEST_F(ProjectContentsTest, UnnamedRowsAndContentTargetsFollowALanguageChange)
{
    const qint32 database =
        Kiv::databaseIdForProject(Archive::getConstObject<Kiv::Project>(quint32(projectId()))->getProjectUuid());
    ASSERT_NE(database, -1);
    {
        // Empties the names of the matrix and the server in the project's own database, so their
        // rows have to fall back on words from the interface.
        Archive::EditTransaction transaction{quint32(database)};
        Archive::editObject(Forvane::PixelMatrix::arrayId, matrixId, quint32(database))
            .as<Forvane::PixelMatrix>()
            ->setName(QString());
        Archive::editObject(Forvane::Controller::arrayId, serverId, quint32(database))
            .as<Forvane::Controller>()
            ->setName(QString());
        transaction.commit();
    }
    canvas();
    // The fallback is a translatable word followed by a number, so the word can change with the
    // language while the number stays.
    EXPECT_EQ(matrixRow().data().toString(), QStringLiteral("Pixel Matrix 1"));
    EXPECT_TRUE(row({0, 1, 0}).data().toString().startsWith(QStringLiteral("1: Controller 1")))
        << row({0, 1, 0}).data().toString().toStdString();
    EXPECT_TRUE(mainOutputRow().data().toString().endsWith(QStringLiteral(" - Primary")))
        << mainOutputRow().data().toString().toStdString();

    struct French : QTranslator
    {
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            // Both context and source text must match. The words for single items are looked up
            // under "QObject", the group's title under the widget's own context.
            static const std::map<std::pair<QByteArray, QByteArray>, QString> texts = {
                {{"QObject", "Pixel Matrix"}, QStringLiteral("Matrice de pixels")},
                {{"QObject", "Controller"}, QStringLiteral("Contrôleur")},
                {{"QObject", "Primary"}, QStringLiteral("Principale")},
                {{"QObject", "Secondary"}, QStringLiteral("Secondaire")},
                {{"ProjectContentsWidget", "Pixel Matrices"}, QStringLiteral("Matrices de pixels")},
            };
            const auto found = texts.find({QByteArray(context), QByteArray(source)});
            // A null string tells Qt that this translator has no text, and the source text is
            // used, so words outside the table stay English.
            return found == texts.end() ? QString() : found->second;
        }
        // A QTranslator without a loaded file counts as empty, and Qt sends no language change
        // when an empty one is installed.
        bool isEmpty() const override { return false; }
    } translator;
    QCoreApplication::installTranslator(&translator);
    // Sent straight to the panel, so its rows are renamed before the next line reads them, without
    // waiting for the event loop.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&panel(), &change);
    EXPECT_EQ(row({0, 0}).data().toString(), QStringLiteral("Matrices de pixels"));
    EXPECT_EQ(matrixRow().data().toString(), QStringLiteral("Matrice de pixels 1"));
    EXPECT_TRUE(row({0, 1, 0}).data().toString().startsWith(QStringLiteral("1: Contrôleur 1")))
        << row({0, 1, 0}).data().toString().toStdString();
    EXPECT_TRUE(mainOutputRow().data().toString().endsWith(QStringLiteral(" - Principale")))
        << mainOutputRow().data().toString().toStdString();
    EXPECT_TRUE(sideOutputRow().data().toString().endsWith(QStringLiteral(" - Secondaire")));
    QCoreApplication::removeTranslator(&translator);
    // Removing the translator does not rewrite texts already stored in the rows. The panel has to
    // be told again before "Pixel Matrix 1" returns.
    QCoreApplication::sendEvent(&panel(), &change);
    EXPECT_EQ(matrixRow().data().toString(), QStringLiteral("Pixel Matrix 1"));
}

// One row can stand for several items in the plan. The same output is placed twice, the second at
// x = 700 so that it clears the first, which ends at 640.
TEST_F(ProjectContentsTest, EveryInstanceOfAnOutputIsSelectedAndRemovedWithItsRow)
{
    const quint32 first = place(panoramaId, {0, 0}, {640, 360}, 1);
    const quint32 second = place(panoramaId, {700, 0}, {640, 360}, 1);
    canvas();
    QSignalSpy reports(&panel(), &ProjectContentsWidget::contentSelectionChanged);
    selectRows({sideOutputRow()});
    ASSERT_FALSE(reports.isEmpty());
    // The last report is the one to read, since selectRows() clears the selection first and may
    // cause earlier ones. The signal's second argument holds the selected content ids.
    const BitSet selected = reports.last().at(1).value<BitSet>();
    EXPECT_TRUE(selected.test(first));
    EXPECT_TRUE(selected.test(second));
    EXPECT_TRUE(scene(panoramaId).selection().test(first));
    EXPECT_TRUE(scene(panoramaId).selection().test(second));

    // Both instances go with one key press and form one undo step, so a single undo brings the
    // row's mark back.
    QTest::keyClick(&panel(), Qt::Key_Delete);
    EXPECT_EQ(undoStack().count(), 1);
    // An invalid rectangle is how geometryOf() shows that the item is gone.
    EXPECT_FALSE(geometryOf(first).isValid());
    EXPECT_FALSE(geometryOf(second).isValid());
    EXPECT_EQ(usageOf(sideOutputRow()), ProjectContentsWidget::NoPanorama);
    undoStack().undo();
    EXPECT_EQ(usageOf(sideOutputRow()), ProjectContentsWidget::CurrentPanorama);

    // A selection made in the plan selects the row.
    scene(panoramaId).setSelectedContents(idSet({second}));
    const QModelIndexList rows = panel().selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    // One of the two instances is enough to select the shared row. The tree reports a filter model
    // index, which is mapped back for the comparison.
    EXPECT_EQ(panel().filterModel()->mapToSource(rows.front()), sideOutputRow());
}

// Reads the drag record as a drop target would, then checks the selections that must yield no
// record.
TEST_F(ProjectContentsTest, DragDataCarriesTheOutputAndItsSize)
{
    canvas();
    // The caller owns what mimeData() returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(model().mimeData({matrixRow()}));
    ASSERT_TRUE(data);
    QDataStream in(data->data(QStringLiteral("application/x-com-quentacontrols-projectcontentdata")));
    // Five 32-bit numbers, to be read in the order they were written: project, content target,
    // width, height and output id. For a matrix the last one is the matrix's id.
    qint32 project = 0, target = 0, width = 0, height = 0, output = 0;
    in >> project >> target >> width >> height >> output;
    EXPECT_EQ(project, projectId());
    EXPECT_EQ(target, 252);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 50);
    EXPECT_EQ(output, qint32(matrixId));

    EXPECT_EQ(model().mimeData({row({0, 0})}), nullptr) << "a group row is no output";
    // A drag carries one output, so two rows give nothing even though both could be placed singly.
    EXPECT_EQ(model().mimeData({matrixRow(), sideOutputRow()}), nullptr);
    place(panoramaId, {0, 0}, {640, 360}, 1);
    EXPECT_EQ(model().mimeData({sideOutputRow()}), nullptr) << "placed already";
    // The size is packed into one 64-bit number, height in the upper half and width in the lower:
    // 360 * 2^32 + 640 = 1546188227200.
    EXPECT_EQ(ProjectContentsWidget::getOutputSize(projectId(), compositionId, 1), (qint64(360) << 32) | 640);
    // The composition has no target 5. Both halves are then -1, which makes the whole number -1
    // and cannot be mistaken for a real size.
    EXPECT_EQ(ProjectContentsWidget::getOutputSize(projectId(), compositionId, 5), (qint64(-1) << 32) | 0xffffffff);
}

// The texts the filtered tree shows, depth first, indented by level.
QStringList shownRows(const QAbstractItemModel &model, const QModelIndex &parent = {}, const QString &indent = {})
{
    // Rows inside collapsed branches are listed too: "shown" here means let through by the filter,
    // not visible on screen.
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        rows.append(indent + index.data().toString());
        rows += shownRows(model, index, indent + "  ");
    }
    return rows;
}

// Types patterns into the search field, then switches on the hiding of unused rows, and finally
// combines the two.
TEST_F(ProjectContentsTest, TheFilterTakesATypedPatternAndCanHideUnusedRows)
{
    canvas();
    ProjectContentsFilterModel &filter = *panel().filterModel();
    QWidget *window = panel().window();
    window->resize(320, 480);
    window->show();
    // The window must really be on screen before the mouse and key events below are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Talvik::SearchField *field = panel().searchField();
    QTest::mouseClick(field, Qt::LeftButton);
    const QStringList everything = shownRows(filter);
    // Seven rows: the project, two groups, the matrix, the server and its two outputs.
    ASSERT_EQ(everything.size(), 7) << everything.join('\n').toStdString();
    const QString show = row({0}).data().toString();
    // shownRows() indents by two spaces a level, so the names are given the same indent here. The
    // outputs' names stay bare because one of them also serves as a pattern.
    const QString matrices = "  " + row({0, 0}).data().toString();
    const QString facade = "    " + matrixRow().data().toString();
    const QString controllers = "  " + row({0, 1}).data().toString();
    const QString server = "    " + row({0, 1, 0}).data().toString();
    const QString wallMain = mainOutputRow().data().toString();
    const QString wallSide = sideOutputRow().data().toString();
    ASSERT_TRUE(wallMain.startsWith("1: Wall - ") && wallSide.startsWith("1: Wall - "))
        << everything.join('\n').toStdString();

    struct Case
    {
        QString typed;
        QStringList shown;
    };
    // A match keeps the rows above it but not those below: "harbour" is in the show's name alone,
    // so the show stays without its groups. The side output's name is escaped so that its signs
    // are taken literally, while the dots in "F.c.de" stand for any letter.
    const Case cases[] = {
        // Any case, and a row stays while anything below it matches.
        {"facade", {show, matrices, facade}},
        {"^1: wall - ", {show, controllers, server, "      " + wallMain, "      " + wallSide}},
        {"Fac|" + QRegularExpression::escape(wallSide),
         {show, matrices, facade, controllers, server, "      " + wallSide}},
        {"harbour", {show}},
        {"F.c.de", {show, matrices, facade}},
        {"no such row", {}},
        // Not a valid pattern (yet): nothing is filtered out.
        {"Wall (", everything},
        {"[", everything},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Select what was typed before and type over it, as a user does.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // The keys arrive one by one, so the filter also passes through unfinished patterns on the
        // way to the full one.
        QTest::keyClicks(field, c.typed);
        // Makes sure the field took the text, so that a failure on the next line is the filter's.
        ASSERT_EQ(field->text(), c.typed);
        EXPECT_EQ(shownRows(filter), c.shown) << shownRows(filter).join('\n').toStdString();
    }
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(shownRows(filter), everything);

    auto *hideUnused = panel().findChild<QToolButton *>("hideUnusedRowsButton");
    ASSERT_TRUE(hideUnused);
    QTest::mouseClick(hideUnused, Qt::LeftButton);
    ASSERT_TRUE(panel().hideUnusedRowsAction()->isChecked());
    // Nothing is placed yet, so even the project's row counts as unused and the tree is empty.
    EXPECT_EQ(filter.rowCount(), 0);
    place(panoramaId, {0, 0}, {640, 360}, 1);
    // The new placement brings its row back, with the rows above it, while the hiding stays on.
    // The main output is unplaced and remains hidden.
    EXPECT_EQ(shownRows(filter), (QStringList{show, controllers, server, "      " + wallSide}));
    // Both at once: the pattern among the used rows only.
    QTest::keyClicks(field, "facade");
    // The matrix matches but is not placed, and the placed output does not match, so no row passes
    // both tests.
    EXPECT_EQ(filter.rowCount(), 0);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "facade|wall");
    // Now "wall" matches both outputs and "facade" the matrix, but the side output is the one that
    // is also in use.
    EXPECT_EQ(shownRows(filter), (QStringList{show, controllers, server, "      " + wallSide}));
    QTest::mouseClick(hideUnused, Qt::LeftButton);
    EXPECT_FALSE(panel().hideUnusedRowsAction()->isChecked());
    window->hide();
}

// Tries the ways to change a panorama from a locked panel. place() itself leaves no undo step, so
// a count of zero shows that neither attempt did anything.
TEST_F(ProjectContentsTest, ReadOnlyPanelsNeitherSelectNorRemove)
{
    const quint32 id = place(panoramaId, {0, 0}, {640, 360}, 1);
    canvas().setReadOnly(true);
    EXPECT_EQ(panel().treeView()->selectionMode(), QAbstractItemView::NoSelection);
    // Selecting the item from the plan gives the Delete key something it could remove.
    scene(panoramaId).setSelectedContents(idSet({id}));
    QTest::keyClick(&panel(), Qt::Key_Delete);
    // Called directly, past the action and its enabled state, so the method itself has to respect
    // read-only.
    panel().addToPanorama();
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(geometryOf(id).isValid());
    canvas().setReadOnly(false);
}

} // namespace

namespace {

// The panel at its least width, as the Panorama page gives it on a 1024
// pixel screen, the tree expanded as the user expands it: every row's name
// ends inside the panel, the server's outputs ("1: Wall - ...") told apart by
// their ends included, and the tree does not scroll sideways. Names longer
// than the panel, in another language, scroll sideways and are told whole by
// the tool tip where the pointer rests on them.
TEST_F(ProjectContentsTest, EveryRowHoldsItsWholeNameInTheNarrowestPanel)
{
    canvas();
    ProjectContentsWidget &contents = panel();
    // Fixing the width at the minimum keeps the window's layout from giving the panel more room.
    contents.setFixedWidth(contents.minimumWidth());
    QWidget *window = contents.window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTreeView *tree = contents.treeView();
    QTest::mouseClick(contents.findChild<QToolButton *>(QStringLiteral("expandAllButton")), Qt::LeftButton);
    // Pending layout requests are delivered now, so the positions measured below are the settled
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->isExpanded(contents.filterModel()->mapFromSource(row({0, 1, 0}))));
    const QAbstractItemModel &shown = *tree->model();
    // Where a row's text ends, as the user sees it in the panel.
    const auto textEnd = [&](const QModelIndex &index) {
        // The row's rectangle gives the left edge after indentation, but its width is the
        // column's. The size hint gives the width the row's content needs, so the sum is where the
        // text ends.
        return tree->visualRect(index).left() + tree->sizeHintForIndex(index).width();
    };
    const auto restOn = [&](const QModelIndex &index) {
        QToolTip::hideText();
        // A tip may take a moment to disappear, and one left over would be read as this row's.
        EXPECT_TRUE(OrvelloTest::waitUntil([] { return !QToolTip::isVisible(); }));
        tree->scrollTo(index);
        tree->horizontalScrollBar()->setValue(0);
        const QPoint at(tree->visualRect(index).left() + 8, tree->visualRect(index).center().y());
        // The help event is built by hand at a point 8 pixels into the row, which spares the test
        // the hover delay. An empty result means that no tip came up.
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &help);
        QCoreApplication::processEvents();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Each row, below the fold too: its text ends inside the panel and no
    // scrolling sideways is needed; a row that cannot fit (allowed only
    // where `cutAllowed`) tells its whole text in its tool tip.
    const auto expectWhole = [&](const char *step, bool cutAllowed = false) {
        SCOPED_TRACE(step);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        int rows = 0;
        int cut = 0;
        // A std::function, because the lambda calls itself for the children and needs a name to
        // capture.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < shown.rowCount(parent); ++r) {
                const QModelIndex index = shown.index(r, 0, parent);
                ++rows;
                tree->scrollTo(index);
                // scrollTo() may also move the tree sideways, which would shift the measured text
                // ends, so the scroll bar is put back to the left.
                tree->horizontalScrollBar()->setValue(0);
                const QString text = index.data().toString();
                if (textEnd(index) <= tree->viewport()->width()) {
                    // A tip that repeats a name already shown whole counts as a failure too.
                    EXPECT_EQ(restOn(index), QString()) << "\"" << text.toStdString() << "\" shown whole has a tip";
                } else if (cutAllowed) {
                    ++cut;
                    EXPECT_EQ(restOn(index), text) << "\"" << text.toStdString() << "\" is cut without its tip";
                } else {
                    ADD_FAILURE() << "\"" << text.toStdString() << "\" ends at " << textEnd(index) << " in a tree "
                                  << tree->viewport()->width() << " pixels wide";
                }
                walk(index);
            }
        };
        walk(QModelIndex());
        EXPECT_EQ(rows, 7);
        if (!cutAllowed || cut == 0)
            EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << "the tree scrolls sideways";
        QToolTip::hideText();
        return cut;
    };
    expectWhole("expanded");
    // Placed on the panorama, the outputs' rows gain their marks; on another
    // panorama they show other marks.
    place(panoramaId, {0, 0}, {640, 360}, 0);
    place(panoramaId, {640, 0}, {640, 360}, 1);
    expectWhole("placed");
    place(otherPanoramaId, {0, 0}, {640, 360}, 1);
    // The marks differ from the last step: the main output is now used on the other panorama
    // alone, the side output on both.
    setCurrentPanorama(otherPanoramaId);
    expectWhole("another panorama current");
    OrvelloTest::keepScreenshot(*window, QStringLiteral("project_contents_narrowest"), window->size());
    // The rows' names change with the language, and the column with them:
    // longer words than the panel holds, then the shorter ones again.
    struct Longer : QTranslator
    {
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            // Lengthens the endings of both outputs and the title of the matrices group; other
            // words keep their source text.
            static const std::map<std::pair<QByteArray, QByteArray>, QString> texts = {
                {{"QObject", "Primary"}, QStringLiteral("Principale de la façade nord")},
                {{"QObject", "Secondary"}, QStringLiteral("Secondaire de la façade sud")},
                {{"ProjectContentsWidget", "Pixel Matrices"}, QStringLiteral("Matrices de pixels de la façade")},
            };
            const auto found = texts.find({QByteArray(context), QByteArray(source)});
            return found == texts.end() ? QString() : found->second;
        }
        bool isEmpty() const override { return false; }
    } longer;
    QCoreApplication::installTranslator(&longer);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&contents, &change);
    // Confirms that the long words have reached the rows before anything is measured.
    ASSERT_TRUE(mainOutputRow().data().toString().endsWith(QStringLiteral("façade nord")));
    // The tree scrolls sideways to the ends of the long names.
    EXPECT_GE(expectWhole("longer words", true), 2);
    const QModelIndex side = contents.filterModel()->mapFromSource(sideOutputRow());
    tree->scrollTo(side);
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    // Scrolling to the far right moves the row's left edge leftwards, so the same sum now shows
    // whether the end of the name can be reached.
    EXPECT_LE(textEnd(side), tree->viewport()->width()) << "the end of a long name is out of reach";
    OrvelloTest::keepScreenshot(*window, QStringLiteral("project_contents_narrowest_long_words"), window->size());
    QCoreApplication::removeTranslator(&longer);
    QCoreApplication::sendEvent(&contents, &change);
    tree->horizontalScrollBar()->setValue(0);
    // No cut is allowed this time, so the column must have shrunk back with the names and the
    // sideways range must be zero again.
    expectWhole("the first words again");
}

} // namespace
