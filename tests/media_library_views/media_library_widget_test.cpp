#include "media_library_fixture.h"

#include "edit_commands/object_created_event.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_clip_payload.h"
#include "media_library_views/media_library_widget.h"
#include "talvik_widgets/dialogs/message_box_prompter.h"
#include "talvik_widgets/multi_line_edit.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include <iterator>
#include <vector>

namespace {

using namespace MediaLibraryTest;
using Item = ObjectFolderModel;

std::unique_ptr<MediaLibraryWidget> makeLibrary(MediaClipModel &model)
{
    auto widget = std::make_unique<MediaLibraryWidget>(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    widget->addTab(MediaLibraryWidget::MediaClipTab, std::make_unique<KivMediaLibrary::MediaClipType>(&model));
    widget->selectFirstTab();
    widget->resize(320, 480);
    return widget;
}

class MediaLibraryWidgetTest : public LibraryLocation
{
protected:
    MediaLibraryWidgetTest()
    {
        folderListener = [this](const Archive::ArrayChangeSignal &change) {
            for (MediaLibraryWidget *widget : {library.get(), other.get()}) {
                if (widget)
                    widget->onObjectFolderArrayChanged(Archive::ArrayChange<Forvane::ObjectFolder>(change));
            }
        };
    }
    ~MediaLibraryWidgetTest() override { QApplication::clipboard()->clear(); }

    void build()
    {
        model.reset();
        library = makeLibrary(model);
    }

    void showActive(QWidget &widget)
    {
        widget.show();
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }

    QPushButton *button(const char *name) const { return library->findChild<QPushButton *>(QLatin1String(name)); }
    PresetListView *view() const { return library->itemView(); }

    // The view's index of a library row.
    QModelIndex shown(MediaLibraryWidget &widget, quint32 type, quint32 id) const
    {
        return widget.currentFilterModel()->mapFromSource(rowOf(type, id));
    }

    QPoint centreOf(MediaLibraryWidget &widget, quint32 type, quint32 id) const
    {
        return widget.itemView()->visualRect(shown(widget, type, id)).center();
    }

    void doubleClick(MediaLibraryWidget &widget, quint32 type, quint32 id)
    {
        const QPoint at = centreOf(widget, type, id);
        QTest::mouseDClick(widget.itemView()->viewport(), Qt::LeftButton, {}, at);
    }

    // As the window system does: an enter, then the moves.
    static void dragEnter(MediaLibraryWidget &widget, const QPoint &at, const QMimeData &data)
    {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget.itemView()->viewport(), &enter);
    }

    static bool dragMove(MediaLibraryWidget &widget, const QPoint &at, const QMimeData &data)
    {
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.accept();
        QCoreApplication::sendEvent(widget.itemView()->viewport(), &move);
        return move.isAccepted();
    }

    static QStringList crumbs(MediaLibraryWidget &widget)
    {
        QStringList names;
        for (const MediaLibraryPathItem &item : widget.currentPath())
            names << item.name;
        return names;
    }

    std::unique_ptr<MediaLibraryWidget> library;
    std::unique_ptr<MediaLibraryWidget> other;
};

TEST_F(MediaLibraryWidgetTest, WithoutATabNothingIsEnabled)
{
    MediaLibraryWidget widget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    EXPECT_EQ(widget.currentFolderId(), -1);
    for (const char *name : {"newButton", "deleteButton", "newFolderButton"})
        EXPECT_FALSE(widget.findChild<QPushButton *>(QLatin1String(name))->isEnabled()) << name;
    widget.deleteAction()->trigger();
    widget.pasteAction()->trigger();
    widget.findChild<QPushButton *>(QStringLiteral("newFolderButton"))->click();
    EXPECT_EQ(undoStack().count(), 0);
    // A tab of a type that exists already changes nothing.
    addFolder(0, QStringLiteral("F"));
    model.reset();
    widget.addTab(MediaLibraryWidget::MediaClipTab, std::make_unique<KivMediaLibrary::MediaClipType>(&model));
    widget.addTab(MediaLibraryWidget::MediaClipTab, std::make_unique<KivMediaLibrary::MediaClipType>(&model));
    widget.addTab(MediaLibraryWidget::MediaClipTab, nullptr);
    EXPECT_EQ(widget.currentFolderId(), -1);
    widget.selectFirstTab();
    EXPECT_EQ(widget.currentTab(), MediaLibraryWidget::MediaClipTab);
    EXPECT_EQ(widget.currentFolderId(), 0);
    EXPECT_EQ(crumbs(widget), QStringList{"Media"});
    EXPECT_EQ(widget.currentFilterModel()->rowCount(), 1);
}

TEST_F(MediaLibraryWidgetTest, BreadcrumbWalksDownAndBack)
{
    const quint32 outer = addFolder(0, QStringLiteral("Outer"));
    const quint32 inner = addFolder(outer, QStringLiteral("Inner"));
    for (int i = 0; i < 30; ++i)
        addClip(0, media.writeFile(QStringLiteral("c%1.mp4").arg(i), QByteArray::number(i)));
    build();
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    QScrollBar *bar = view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40);
    bar->setValue(40);

    // Going down shows the folder from its top; the crumb back restores
    // where the top folder was scrolled to.
    emit view()->doubleClicked(shown(*library, 4, outer));
    EXPECT_EQ(library->currentFolderId(), qint32(outer));
    EXPECT_EQ(bar->value(), 0);
    ASSERT_EQ(library->currentPath().first().scrollPosition, 40);
    library->findChild<Talvik::BreadcrumbWidget *>(QStringLiteral("breadCrumbWidget"))->emitClick(0);
    EXPECT_EQ(bar->value(), 40);
    bar->setValue(0);

    doubleClick(*library, 4, outer);
    EXPECT_EQ(library->currentFolderId(), qint32(outer));
    EXPECT_EQ(crumbs(*library), (QStringList{"Media", "Outer"}));
    doubleClick(*library, 4, inner);
    EXPECT_EQ(crumbs(*library), (QStringList{"Media", "Outer", "Inner"}));
    EXPECT_EQ(bar->value(), 0);

    auto *crumbBar = library->findChild<Talvik::BreadcrumbWidget *>(QStringLiteral("breadCrumbWidget"));
    ASSERT_NE(crumbBar, nullptr);
    EXPECT_EQ(crumbBar->count(), 3);
    crumbBar->emitClick(2); // the last crumb: nothing
    EXPECT_EQ(library->currentFolderId(), qint32(inner));
    crumbBar->emitClick(0);
    EXPECT_EQ(library->currentFolderId(), 0);
    EXPECT_EQ(crumbBar->count(), 1);

    // Renaming a folder on the path renames its crumb; deleting it cuts the
    // path back to the deepest folder left.
    doubleClick(*library, 4, outer);
    doubleClick(*library, 4, inner);
    ASSERT_TRUE(model.setData(model.indexOfFolder(qint32(outer)), QStringLiteral("Renamed")));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return crumbs(*library).value(1) == "Renamed"; }));
    ASSERT_TRUE(MediaClipModelKivProjectStrategy::pushChecked(
        new DeleteObjectFolderCommand({Archive::ObjectTag(0, 4, inner)})));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return library->currentFolderId() == qint32(outer); }));
    EXPECT_EQ(crumbs(*library), (QStringList{"Media", "Renamed"}));
}

// The crumb back restores the saved position against the parent's range,
// also when the view has laid out a folder too short to scroll meanwhile.
TEST_F(MediaLibraryWidgetTest, TheCrumbBackFromAShortFolderRestoresTheParentsPosition)
{
    const quint32 outer = addFolder(0, QStringLiteral("Outer"));
    addClip(outer, media.writeFile(QStringLiteral("inside.mp4"), "inside"));
    for (int i = 0; i < 30; ++i)
        addClip(0, media.writeFile(QStringLiteral("c%1.mp4").arg(i), QByteArray::number(i)));
    build();
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    QScrollBar *bar = view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 40);

    // The folder's row is then scrolled out of sight: opened as Return
    // opens the current item.
    view()->setCurrentIndex(shown(*library, 4, outer));
    bar->setValue(40);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_EQ(library->currentFolderId(), qint32(outer));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return bar->maximum() == 0; })) << "the short folder is laid out";
    library->findChild<Talvik::BreadcrumbWidget *>(QStringLiteral("breadCrumbWidget"))->emitClick(0);
    EXPECT_EQ(library->currentFolderId(), 0);
    EXPECT_EQ(bar->value(), 40);
}

// A folder takes a drop anywhere on its row, its top and bottom pixels too.
TEST_F(MediaLibraryWidgetTest, ADropAnywhereOnAFolderRowGoesIntoTheFolder)
{
    const quint32 folder = addFolder(0, QStringLiteral("Folder"));
    std::vector<quint32> clips;
    for (int i = 0; i < 5; ++i)
        clips.push_back(addClip(0, media.writeFile(QStringLiteral("d%1.mp4").arg(i), QByteArray::number(i))));
    build();
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    const QRect row = view()->visualRect(shown(*library, 4, folder));
    ASSERT_GE(row.height(), 30);
    const QPoint points[] = {{row.center().x(), row.top()},
                             {row.center().x(), row.top() + 5},
                             row.center(),
                             {row.center().x(), row.bottom() - 5},
                             {row.center().x(), row.bottom()}};
    for (std::size_t i = 0; i < std::size(points); ++i) {
        const QPoint at = points[i];
        SCOPED_TRACE(at.y() - row.top());
        std::unique_ptr<QMimeData> data(model.mimeData({rowOf(3, clips[i])}));
        ASSERT_TRUE(data);
        // Coming from empty space below the items, as a drag from outside.
        const QPoint below(row.center().x(), view()->viewport()->height() - 2);
        dragEnter(*library, below, *data);
        dragMove(*library, below, *data);
        ASSERT_TRUE(dragMove(*library, at, *data));
        // Dragged within the library: a move.
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &drop);
        EXPECT_TRUE(OrvelloTest::waitUntil(
            [&] { return rowOf(3, clips[i]).data(ObjectFolderModel::ParentFolderRole).toInt() == qint32(folder); }));
    }
}

// The view hands a drag's data on; with nobody to take it, it is freed.
TEST_F(MediaLibraryWidgetTest, TheDataOfADragNobodyStartsIsFreed)
{
    build();
    QPointer<QMimeData> data = new QMimeData;
    emit view()->dragStarted(view(), data);
    EXPECT_TRUE(data.isNull());

    // Heard, the data is the listener's.
    QMimeData *taken = nullptr;
    QObject::connect(library.get(), &MediaLibraryWidget::dragStarted, library.get(),
                     [&](QWidget *, QMimeData *handed) { taken = handed; });
    data = new QMimeData;
    emit view()->dragStarted(view(), data);
    EXPECT_EQ(taken, data.data());
    delete taken;
}

TEST_F(MediaLibraryWidgetTest, SearchLooksInEveryFolderBelowAndDisablesMaking)
{
    const quint32 folder = addFolder(0, QStringLiteral("Songs"));
    addClip(folder, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("Encore"));
    addClip(0, media.writeFile(QStringLiteral("b.mp4"), "b"), QStringLiteral("Intro"));
    build();
    auto *search = library->findChild<QLineEdit *>(QStringLiteral("searchField"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), QStringLiteral(" Search in Media"));
    search->setText(QStringLiteral("enc"));
    QSortFilterProxyModel *filter = library->currentFilterModel();
    ASSERT_EQ(filter->rowCount(), 1);
    EXPECT_EQ(filter->index(0, 0).data().toString(), QStringLiteral("Encore"));
    EXPECT_FALSE(button("newButton")->isEnabled());
    EXPECT_FALSE(button("newFolderButton")->isEnabled());
    EXPECT_FALSE(library->pasteAction()->isEnabled());
    search->clear();
    EXPECT_EQ(filter->rowCount(), 2);
    search->setText(QStringLiteral("song"));
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    doubleClick(*library, 4, folder);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(button("newButton")->isEnabled());
    EXPECT_EQ(search->placeholderText(), QStringLiteral(" Search in Songs"));
}

TEST_F(MediaLibraryWidgetTest, LockedAndReadOnly)
{
    const quint32 clip = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"));
    build();
    library->setLocked(true);
    EXPECT_FALSE(library->findChild<QLineEdit *>(QStringLiteral("searchField"))->isEnabled());
    for (const char *name : {"newButton", "deleteButton", "newFolderButton"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::NoSelection);
    library->deleteAction()->trigger();
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(rowOf(3, clip).isValid());

    library->setLocked(false);
    library->setReadOnly(true);
    library->show();
    EXPECT_TRUE(button("deleteButton")->isHidden());
    EXPECT_TRUE(view()->isReadOnly());
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::SingleSelection);
    library->setReadOnly(false);
    EXPECT_FALSE(button("deleteButton")->isHidden());
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::ExtendedSelection);

    // The Delete button follows the selection.
    EXPECT_FALSE(button("deleteButton")->isEnabled());
    view()->selectionModel()->select(shown(*library, 3, clip), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(button("deleteButton")->isEnabled());
    EXPECT_TRUE(library->replaceAction()->isVisible());
    EXPECT_FALSE(library->editAction()->isVisible());
    library->deleteAction()->trigger();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !rowOf(3, clip).isValid(); }));
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Delete Folder"));
}

TEST_F(MediaLibraryWidgetTest, CopyInOneLibraryPasteInAnotherIsOneStep)
{
    const quint32 source = addFolder(0, QStringLiteral("Source"));
    const quint32 target = addFolder(0, QStringLiteral("Target"));
    addClip(source, videoFile(), QStringLiteral("Clip"));
    build();
    other = makeLibrary(model);
    library->show();
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));

    view()->selectionModel()->select(shown(*library, 4, source), QItemSelectionModel::ClearAndSelect);
    library->copyAction()->trigger();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->hasFormat(QString::fromLatin1(MediaClipPayload::mimeType)));

    doubleClick(*other, 4, target);
    ASSERT_EQ(other->currentFolderId(), qint32(target));
    const int rows = model.rowCount();
    other->pasteAction()->trigger();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == rows + 2; }));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Paste Media Clip"));
    EXPECT_EQ(other->currentFilterModel()->rowCount(), 1);
    EXPECT_EQ(other->currentFilterModel()->index(0, 0).data().toString(), QStringLiteral("Source"));
    undoStack().undo();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.rowCount() == rows; }));
}

TEST_F(MediaLibraryWidgetTest, DragsOpenFoldersTheyRestOnAndNeverTheOneDragged)
{
    const quint32 dragged = addFolder(0, QStringLiteral("Dragged"));
    const quint32 resting = addFolder(0, QStringLiteral("Resting"));
    // Clip 0 is left to the view; any other clip refuses the drop.
    addClip(0, media.writeFile(QStringLiteral("zero.mp4"), "0"), QStringLiteral("Zero"));
    const quint32 clip = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("Clip"));
    ASSERT_NE(clip, 0u);
    build();
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    std::unique_ptr<QMimeData> data(model.mimeData({rowOf(4, dragged)}));
    ASSERT_TRUE(data);
    ASSERT_TRUE(view()->viewport()->acceptDrops());
    ASSERT_TRUE(shown(*library, 4, dragged).isValid());
    ASSERT_EQ(view()->indexAt(centreOf(*library, 4, dragged)), shown(*library, 4, dragged));

    // A drag that starts in the view arms the hover state: the first folder
    // it meets is the one being dragged, refused as its own target.
    QSignalSpy started(library.get(), &MediaLibraryWidget::dragStarted);
    bool armedAtStart = false;
    QObject::connect(library.get(), &MediaLibraryWidget::dragStarted, library.get(), [&](QWidget *, QMimeData *taken) {
        // The receiver owns the data; no drag runs here.
        delete taken;
        armedAtStart = library->hoveredFolderId() == -8;
        dragEnter(*library, centreOf(*library, 4, dragged), *data);
        EXPECT_FALSE(dragMove(*library, centreOf(*library, 4, dragged), *data));
        EXPECT_EQ(library->draggedFolderId(), qint32(dragged));
        // Resting on a clip: refused, no timer.
        EXPECT_FALSE(dragMove(*library, centreOf(*library, 3, clip), *data));
        EXPECT_EQ(library->hoveredFolderId(), -1);
    });
    view()->selectionModel()->select(shown(*library, 4, dragged), QItemSelectionModel::ClearAndSelect);
    const QPoint from = centreOf(*library, 4, dragged);
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view()->viewport(), from + QPoint(0, QApplication::startDragDistance() + 5));
    QTest::mouseMove(view()->viewport(), from + QPoint(0, 2 * QApplication::startDragDistance() + 10));
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, from);
    ASSERT_EQ(started.count(), 1);
    EXPECT_TRUE(armedAtStart);
    // Nothing of that drag is left for the next one.
    EXPECT_EQ(library->draggedFolderId(), -1);

    // Another drag rests on a folder: it opens after a second.
    library->resetDraggedId();
    dragEnter(*library, centreOf(*library, 3, clip), *data);
    dragMove(*library, centreOf(*library, 3, clip), *data);
    dragMove(*library, centreOf(*library, 4, resting), *data);
    EXPECT_EQ(library->draggedFolderId(), -1);
    EXPECT_EQ(library->hoveredFolderId(), qint32(resting));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return library->currentFolderId() == qint32(resting); }));
    EXPECT_EQ(crumbs(*library), (QStringList{"Media", "Resting"}));

    // After the drag leaves, no folder stays refused.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view()->viewport(), &leave);
    EXPECT_EQ(library->hoveredFolderId(), -1);
    EXPECT_EQ(library->draggedFolderId(), -1);
}

TEST_F(MediaLibraryWidgetTest, InlineRenameCommitsOnReturn)
{
    const quint32 clip = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("Old name"));
    const quint32 unnamed = addFolder(0, QString());
    build();
    showActive(*library);
    view()->selectionModel()->select(shown(*library, 3, clip), QItemSelectionModel::ClearAndSelect);
    view()->setCurrentIndex(shown(*library, 3, clip));
    ASSERT_TRUE(library->renameAction()->isEnabled());
    library->renameAction()->trigger();
    auto *editor = view()->viewport()->findChild<Talvik::MultiLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Old name"));
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Old name"));
    EXPECT_TRUE(editor->autoResize());
    EXPECT_FALSE(view()->verticalScrollBar()->isEnabled());
    QTest::keyClicks(editor, QStringLiteral("New name"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return rowOf(3, clip).data().toString() == "New name"; }));
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Media Clip Name"));
    QPointer<Talvik::MultiLineEdit> closing(editor);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closing.isNull();
    }));
    EXPECT_TRUE(view()->verticalScrollBar()->isEnabled());

    // An unnamed folder's editor starts empty with the shown name as hint.
    view()->selectionModel()->select(shown(*library, 4, unnamed), QItemSelectionModel::ClearAndSelect);
    library->renameAction()->trigger();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        auto *edit = view()->viewport()->findChild<Talvik::MultiLineEdit *>();
        return edit && edit->isVisible() && edit->placeholderText() == QStringLiteral("Unnamed Folder");
    }));
    auto *folderEditor = view()->viewport()->findChild<Talvik::MultiLineEdit *>();
    EXPECT_TRUE(folderEditor->toPlainText().isEmpty());
}

TEST_F(MediaLibraryWidgetTest, ImportedClipsAreShownAndSelectedInTheActiveWindow)
{
    const quint32 folder = addFolder(0, QStringLiteral("Import here"));
    build();
    showActive(*library);
    const QString one = videoFile(QStringLiteral("one.mp4"));
    OrvelloTest::VideoClipOptions options;
    options.width = 200;
    const QString two = OrvelloTest::makeVideoClip(media.path(), QStringLiteral("two.mp4"), options);
    auto *command = new ImportMediaClipCommand({one, two}, qint32(folder), -1);
    ASSERT_TRUE(command->precheck());
    UndoController::instance()->push(command);
    const std::vector<quint32> ids = command->clipIds();
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return rowOf(3, ids[1]).isValid(); }));
    BitSet bits(ids[1] + 1);
    for (quint32 id : ids)
        bits.set(id);
    ObjectCreatedEvent event(Forvane::MediaClip::locationArrayId, bits);
    library->onArchiveObjectEvent(event);
    EXPECT_EQ(library->currentFolderId(), qint32(folder));
    const QModelIndexList selected = view()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_FALSE(view()->currentIndex().isValid());

    // A folder made from the library is selected and its name editor opens.
    auto *create = new CreateObjectFolderCommand(qint32(folder));
    ASSERT_TRUE(create->precheck());
    UndoController::instance()->push(create);
    const qint32 newFolder = create->folderId();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return model.indexOfFolder(newFolder).isValid(); }));
    library->onArchiveObjectEvent(ObjectCreatedEvent(Forvane::ObjectFolder::locationArrayId, quint32(newFolder)));
    EXPECT_EQ(view()->currentIndex(), shown(*library, 4, quint32(newFolder)));
    EXPECT_NE(view()->viewport()->findChild<Talvik::MultiLineEdit *>(), nullptr);
}

TEST_F(MediaLibraryWidgetTest, ContextMenuHoldsTheActionsInOrder)
{
    const quint32 clip = addClip(0, videoFile(), QStringLiteral("Clip"));
    build();
    library->ensurePolished();
    view()->selectionModel()->select(shown(*library, 3, clip), QItemSelectionModel::ClearAndSelect);
    const QList<QAction *> actions = library->contextMenuActions();
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0], library->editAction());
    EXPECT_EQ(actions[1], library->replaceAction());
    EXPECT_EQ(actions[3], library->renameAction());
    EXPECT_EQ(actions[6], library->deleteAction());
    // The clip's file is there, so it can be shown in the file manager.
    EXPECT_TRUE(library->revealAction()->isVisible());
    EXPECT_EQ(library->renameAction()->text(), QStringLiteral("Rename..."));
}

TEST_F(MediaLibraryWidgetTest, ShowingTheLibraryLooksForTheFilesAgain)
{
    const QString path = videoFile();
    const quint32 clip = addClip(0, path, QStringLiteral("Clip"));
    build();
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    EXPECT_FALSE(shown(*library, 3, clip).data(Item::MediaMissingRole).toBool());
    library->hide();
    const QString aside = path + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(path, aside));
    library->show();
    EXPECT_TRUE(shown(*library, 3, clip).data(Item::MediaMissingRole).toBool());
    library->hide();
    ASSERT_TRUE(QFile::rename(aside, path));
    library->show();
    EXPECT_FALSE(shown(*library, 3, clip).data(Item::MediaMissingRole).toBool());
}

// The import dialog's media filter lists every kind of file the import
// takes, PNG stills among them and GIFs not. A GIF that ffmpeg made, chosen
// all the same (under "All files", or disguised by its name), is refused with
// a message that names it and says what to do; a PNG comes in.
TEST_F(MediaLibraryWidgetTest, TheImportOffersEveryKindItTakesAndNamesAGifItRefuses)
{
    build();
    showActive(*library);
    Talvik::MessageBoxPrompter boxes;
    const Talvik::ScopedPrompter realBoxes(&boxes);
    const QString gif = OrvelloTest::makeStillImage(media.path(), QStringLiteral("moving.gif"), 96, 64);
    ASSERT_FALSE(gif.isEmpty());
    const QString disguised = media.filePath(QStringLiteral("disguised.png"));
    ASSERT_TRUE(QFile::copy(gif, disguised));
    const QString png = OrvelloTest::makeStillImage(media.path(), QStringLiteral("still.png"), 96, 64);
    ASSERT_FALSE(png.isEmpty());

    // Import... with the file chosen in the dialog; what the dialog offered
    // and what the message box said, if one came, are kept.
    QStringList filters;
    QString selected;
    QString said;
    const auto import = [&](const QString &path, bool refused) {
        OrvelloTest::ModalDriver driver;
        driver.then(OrvelloTest::ModalDriver::inspect(
            [&](QWidget *modal) {
                if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                    filters = dialog->nameFilters();
                    selected = dialog->selectedNameFilter();
                    // The media filter hides a .gif: the user shows all files.
                    if (path.endsWith(QStringLiteral(".gif")))
                        dialog->selectNameFilter(filters.value(1));
                }
            },
            OrvelloTest::ModalDriver::choose(path)));
        said.clear();
        if (refused) {
            driver.then(OrvelloTest::ModalDriver::inspect(
                [&](QWidget *modal) {
                    auto *box = qobject_cast<QMessageBox *>(modal);
                    if (!box)
                        return;
                    said = box->text();
                    if (path.endsWith(QStringLiteral(".gif")))
                        OrvelloTest::keepScreenshot(*box, QStringLiteral("media_library_gif_refused"), box->size());
                },
                OrvelloTest::ModalDriver::click(QStringLiteral("OK"))));
        }
        QTest::mouseClick(button("newButton"), Qt::LeftButton);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0; }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        QCoreApplication::processEvents();
    };

    for (const QString &path : {gif, disguised}) {
        SCOPED_TRACE(path.toStdString());
        import(path, true);
        EXPECT_EQ(said.toStdString(),
                  QStringLiteral("The media clips were not able to be imported.\n\u201C%1\u201D is a GIF "
                                 "animation, which cannot be played; convert it to a video (MP4, say) and "
                                 "import that.")
                      .arg(path)
                      .toStdString());
        EXPECT_EQ(library->currentFilterModel()->rowCount(), 0);
    }

    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(selected, filters[0]);
    const QStringList patterns = filters[0].split(QRegularExpression("[ ()]"), Qt::SkipEmptyParts);
    for (const char *pattern : {"*.mp4", "*.mov", "*.mp2", "*.jpg", "*.jpeg", "*.png"})
        EXPECT_TRUE(patterns.contains(pattern)) << pattern << " in " << filters[0].toStdString();
    EXPECT_FALSE(patterns.contains("*.gif")) << filters[0].toStdString();

    import(png, false);
    EXPECT_EQ(prompter.count(), 0u);
    ASSERT_EQ(library->currentFilterModel()->rowCount(), 1);
    const QModelIndex row = library->currentFilterModel()->index(0, 0);
    const quint32 clip = row.data(Item::ObjectIdRole).toUInt();
    EXPECT_EQ(row.data().toString(), QStringLiteral("still.png"));
    waitForMetaData(clip);
    const QStringList details = shown(*library, 3, clip).data(Item::DetailsRole).toStringList();
    ASSERT_FALSE(details.isEmpty());
    EXPECT_EQ(details[0], QStringLiteral("96x64, png"));
    EXPECT_FALSE(shown(*library, 3, clip).data(Item::MediaMissingRole).toBool());
}

// A GIF among several files is named with its reason as a GIF alone is,
// beside every other file the import refuses: the user chooses the files
// together in the dialog (under "All files") and reads each one's reason,
// whether nothing could be imported or the rest may go on.
TEST_F(MediaLibraryWidgetTest, EveryFileASeveralFileImportRefusesIsNamedWithItsReason)
{
    build();
    showActive(*library);
    Talvik::MessageBoxPrompter boxes;
    const Talvik::ScopedPrompter realBoxes(&boxes);
    const QString gif = OrvelloTest::makeStillImage(media.path(), QStringLiteral("anim.gif"), 96, 64);
    ASSERT_FALSE(gif.isEmpty());
    const QString broken = media.filePath(QStringLiteral("broken.mp4"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a clip");
    }
    const QString good = videoFile(QStringLiteral("good.mp4"));
    const QString gifReason = QStringLiteral("\u201C%1\u201D is a GIF animation, which cannot be played; convert it "
                                             "to a video (MP4, say) and import that.")
                                  .arg(gif);
    const QString brokenReason =
        QStringLiteral("\u201C%1\u201D is not a video or still image that can be played.").arg(broken);

    struct Case
    {
        const char *name;
        QStringList files;
        // The box's text, then what its details say; the clips made.
        QString text;
        QString details;
        int clips;
    } cases[] = {
        {"nothing imports",
         {gif, broken},
         QStringLiteral("The media clips were not able to be imported.\n") + gifReason + QLatin1Char('\n') +
             brokenReason,
         QString(),
         0},
        {"the rest goes on",
         {gif, broken, good},
         QStringLiteral("Some clips were not able to be imported."),
         gifReason + QLatin1Char('\n') + brokenReason,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        QString details;
        OrvelloTest::ModalDriver driver;
        driver.then([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->selectNameFilter(dialog->nameFilters().value(1));
            QStringList typed;
            for (const QString &file : c.files)
                typed.append(QStringLiteral("\"%1\"").arg(QFileInfo(file).fileName()));
            dialog->setDirectory(media.path());
            OrvelloTest::ModalDriver::type(dialog, typed.join(QLatin1Char(' ')));
            OrvelloTest::ModalDriver::accept(dialog);
        });
        driver.then(OrvelloTest::ModalDriver::inspect(
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                ASSERT_NE(box, nullptr);
                text = box->text();
                details = box->detailedText();
            },
            OrvelloTest::ModalDriver::click(QStringLiteral("OK"))));
        QTest::mouseClick(button("newButton"), Qt::LeftButton);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0; }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(text.toStdString(), c.text.toStdString());
        EXPECT_EQ(details.toStdString(), c.details.toStdString());
        EXPECT_EQ(library->currentFilterModel()->rowCount(), c.clips);
    }
}

// A file the library holds already (by its content, under any name) is not
// taken in silently as a second entry no list could tell from the first:
// the import says so, and the user imports it again under a name of its own
// or leaves it out. Through the real file dialog and message box.
TEST_F(MediaLibraryWidgetTest, ImportingAFileTheLibraryHoldsSaysSoAndTellsTheClipsApart)
{
    const QString path = videoFile(QStringLiteral("Opening.mp4"));
    const QString copy = media.filePath(QStringLiteral("Opening copy.mp4"));
    ASSERT_TRUE(QFile::copy(path, copy));
    const QString other = OrvelloTest::makeStillImage(media.path(), QStringLiteral("Other.png"));
    build();
    showActive(*library);
    Talvik::MessageBoxPrompter boxes;
    const Talvik::ScopedPrompter realBoxes(&boxes);
    const auto names = [&] {
        QStringList shownNames;
        for (int row = 0; row < library->currentFilterModel()->rowCount(); ++row)
            shownNames.append(library->currentFilterModel()->index(row, 0).data().toString());
        shownNames.sort();
        return shownNames;
    };
    // Import... with the files typed into the dialog, then the answer to the
    // question if one comes; what the question said is kept.
    QString asked;
    const auto import = [&](const QString &files, const char *answer) {
        OrvelloTest::ModalDriver driver;
        driver.then([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(media.path());
            OrvelloTest::ModalDriver::type(dialog, files);
            OrvelloTest::ModalDriver::accept(dialog);
        });
        asked.clear();
        if (answer) {
            driver.then(OrvelloTest::ModalDriver::inspect(
                [&](QWidget *modal) {
                    if (auto *box = qobject_cast<QMessageBox *>(modal))
                        asked = box->text() + QLatin1Char('\n') + box->detailedText();
                },
                OrvelloTest::ModalDriver::click(QString::fromLatin1(answer))));
        }
        QTest::mouseClick(button("newButton"), Qt::LeftButton);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0; }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        QCoreApplication::processEvents();
    };

    import(QStringLiteral("\"Opening.mp4\""), nullptr);
    EXPECT_EQ(names(), QStringList{"Opening.mp4"}) << "a new file comes in without a question";

    import(QStringLiteral("\"Opening.mp4\""), "Import Again");
    EXPECT_TRUE(asked.startsWith(QStringLiteral("This file is in the media library already.\n")))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("is in the library as \u201COpening.mp4\u201D.")));
    EXPECT_EQ(names(), (QStringList{"Opening.mp4", "Opening.mp4 (2)"}));

    // The same content under another name counts as the same file.
    import(QStringLiteral("\"Opening copy.mp4\" \"Other.png\""), "Leave Out");
    EXPECT_TRUE(asked.contains(QStringLiteral("\u201COpening.mp4\u201D, \u201COpening.mp4 (2)\u201D")))
        << asked.toStdString();
    EXPECT_EQ(names(), (QStringList{"Opening.mp4", "Opening.mp4 (2)", "Other.png"})) << "the rest comes in";

    const int steps = undoStack().count();
    import(QStringLiteral("\"Opening.mp4\""), "Cancel");
    EXPECT_EQ(undoStack().count(), steps) << "cancelled, nothing is imported";
    EXPECT_EQ(names().size(), 3);
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_FALSE(other.isEmpty());
}

// Files of one content imported together are asked about as a file the
// library holds is; imported again, each clip names, watches and reports
// its own file, although they share one entry of the resource manager (and
// the media built from it). Through the real file dialog and message box.
TEST_F(MediaLibraryWidgetTest, FilesOfOneContentInOneImportAreAskedAboutAndEachClipKeepsItsOwnFile)
{
    const QString dock = videoFile(QStringLiteral("dock.mov"));
    ASSERT_FALSE(dock.isEmpty());
    const QString toDelete = media.filePath(QStringLiteral("todelete.mov"));
    const QString broadcast = media.filePath(QStringLiteral("\u00E9mission.mov"));
    const QString pair = media.filePath(QStringLiteral("pair.mov"));
    for (const QString &copy : {toDelete, broadcast, pair})
        ASSERT_TRUE(QFile::copy(dock, copy));
    build();
    showActive(*library);
    Talvik::MessageBoxPrompter boxes;
    const Talvik::ScopedPrompter realBoxes(&boxes);
    struct Asked
    {
        QString text;
        QString informative;
        QString details;
    } asked;
    const auto import = [&](const QString &files, const char *answer) {
        OrvelloTest::ModalDriver driver;
        driver.then([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(media.path());
            OrvelloTest::ModalDriver::type(dialog, files);
            OrvelloTest::ModalDriver::accept(dialog);
        });
        asked = {};
        if (answer) {
            driver.then(OrvelloTest::ModalDriver::inspect(
                [&](QWidget *modal) {
                    auto *box = qobject_cast<QMessageBox *>(modal);
                    if (!box)
                        return;
                    asked = {box->text(), box->informativeText(), box->detailedText()};
                    OrvelloTest::keepScreenshot(*box, QStringLiteral("media_library_same_content_in_one_import"),
                                                box->size());
                },
                OrvelloTest::ModalDriver::click(QString::fromLatin1(answer))));
        }
        QTest::mouseClick(button("newButton"), Qt::LeftButton);
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0; }));
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
        QCoreApplication::processEvents();
    };
    const auto clipNamed = [&](const QString &name) {
        QAbstractItemModel *shownRows = library->currentFilterModel();
        for (int row = 0; row < shownRows->rowCount(); ++row) {
            if (shownRows->index(row, 0).data().toString() == name)
                return shownRows->index(row, 0);
        }
        return QModelIndex();
    };

    // One file repeating another: "it".
    import(QStringLiteral("\"dock.mov\" \"pair.mov\""), "Leave Out");
    EXPECT_EQ(asked.text.toStdString(), "Two of these files have the same content.");
    EXPECT_EQ(asked.informative.toStdString(),
              "Import it again as a clip with a name of its own, or leave it out and import the rest?");
    EXPECT_EQ(asked.details.toStdString(), QStringLiteral("\u201C%1\u201D has the same content as \u201C%2\u201D.")
                                               .arg(QDir::toNativeSeparators(pair), QDir::toNativeSeparators(dock))
                                               .toStdString());
    EXPECT_EQ(library->currentFilterModel()->rowCount(), 1) << "the first comes in, the repeat is left out";
    undoStack().undo();
    ASSERT_EQ(library->currentFilterModel()->rowCount(), 0);

    // Two files repeating the first: "them"; imported again, each under its
    // own file's name.
    import(QStringLiteral("\"dock.mov\" \"todelete.mov\" \"\u00E9mission.mov\""), "Import Again");
    EXPECT_EQ(asked.text.toStdString(), "Some of these files have the same content.");
    EXPECT_TRUE(asked.informative.startsWith(QStringLiteral("Import them again"))) << asked.informative.toStdString();
    const QString paths[] = {dock, toDelete, broadcast};
    QModelIndex rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = clipNamed(QFileInfo(paths[i]).fileName());
        ASSERT_TRUE(rows[i].isValid()) << paths[i].toStdString();
        EXPECT_EQ(rows[i].data(Item::FilePathRole).toString().toStdString(), paths[i].toStdString());
        EXPECT_FALSE(rows[i].data(Item::MediaMissingRole).toBool());
    }
    EXPECT_EQ(library->currentFilterModel()->rowCount(), 3);
    const auto missing = [&](int i) { return rows[i].data(Item::MediaMissingRole).toBool(); };

    ASSERT_TRUE(QFile::remove(toDelete));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return missing(1); })) << "the removed file's clip is marked";
    EXPECT_EQ(rows[1].data(Item::DetailsRole).toStringList().join(" / ").toStdString(),
              "Source media not found / todelete.mov");
    EXPECT_FALSE(missing(0));
    EXPECT_FALSE(missing(2));

    const QString aside = media.filePath(QStringLiteral("elsewhere.mov"));
    ASSERT_TRUE(QFile::rename(dock, aside));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return missing(0); })) << "the moved file's clip is marked";
    EXPECT_EQ(rows[0].data(Item::DetailsRole).toStringList().join(" / ").toStdString(),
              "Source media not found / dock.mov");
    EXPECT_EQ(rows[0].data(Qt::ToolTipRole).toString().toStdString(),
              "Source media not found: " + QDir::toNativeSeparators(dock).toStdString());
    EXPECT_FALSE(missing(2)) << "a file still there is not marked for another's";
    EXPECT_EQ(rows[2].data(Item::FilePathRole).toString().toStdString(), broadcast.toStdString());
    OrvelloTest::keepScreenshot(*library, QStringLiteral("media_library_each_clip_its_own_file"), library->size());
}

// The bit rate under a clip's name comes from the stream, or from the
// container or the file's size and length where the stream states none: an
// MPEG-2 program stream (as ".mp2" files often are), an MPEG audio file.
TEST_F(MediaLibraryWidgetTest, EveryClipShowsTheBitRateItsFileHas)
{
    OrvelloTest::VideoClipOptions mpeg2;
    mpeg2.codec = QStringLiteral("mpeg2video");
    mpeg2.width = 160;
    mpeg2.height = 120;
    mpeg2.sineAudio = true;
    const QString stream = OrvelloTest::makeVideoClip(media.path(), QStringLiteral("program.mpg"), mpeg2);
    ASSERT_FALSE(stream.isEmpty());
    const QString video = media.filePath(QStringLiteral("clip.mp2"));
    ASSERT_TRUE(QFile::rename(stream, video));
    const QString audio = OrvelloTest::makeAudioClip(media.path(), QStringLiteral("tone.mp2"), 2);
    ASSERT_FALSE(audio.isEmpty());
    const struct
    {
        QString path;
        double lowestKbps; // the file's own rate is above this
    } cases[] = {{video, 50}, {audio, 100}};
    std::vector<quint32> clips;
    for (const auto &c : cases)
        clips.push_back(addClip(0, c.path));
    build();
    showActive(*library);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(cases[i].path.toStdString());
        waitForMetaData(clips[i]);
        const double kbps = provider.getMetaData(clips[i], false)->bitrate;
        EXPECT_GT(kbps, cases[i].lowestKbps);
        const double bytes = double(QFileInfo(cases[i].path).size());
        const double ms = double(provider.getMetaData(clips[i], false)->duration);
        EXPECT_LT(kbps, 3 * bytes * 8 / ms) << "near the file's own rate";
        EXPECT_EQ(rowOf(3, clips[i], 4).data().toDouble(), kbps) << "the Bitrate column";
        const QStringList details = shown(*library, 3, clips[i]).data(Item::DetailsRole).toStringList();
        if (cases[i].path == audio)
            continue; // a format and a length only
        ASSERT_EQ(details.size(), 2);
        EXPECT_TRUE(details[1].endsWith(QString::number(kbps / 1000.0, 'f', 2) + QStringLiteral(" Mbps")));
        EXPECT_FALSE(details[1].endsWith(QStringLiteral(" 0.00 Mbps"))) << details[1].toStdString();
    }
}

// A clip's file that goes away while the library is in view is marked at
// once, and unmarked when it comes back: deleted, renamed, its folder
// renamed.
TEST_F(MediaLibraryWidgetTest, AClipWhoseFileGoesIsMarkedWhileTheLibraryIsInView)
{
    OrvelloTest::TempDir deeper;
    QDir(deeper.path()).mkpath(QStringLiteral("takes"));
    OrvelloTest::VideoClipOptions options;
    options.width = 96;
    options.height = 64;
    const QString inFolder = OrvelloTest::makeVideoClip(deeper.filePath(QStringLiteral("takes")), "clip.mp4", options);
    ASSERT_FALSE(inFolder.isEmpty());
    const QString path = videoFile(QStringLiteral("other.mp4"));
    const quint32 clip = addClip(0, path, QStringLiteral("Clip"));
    const quint32 nested = addClip(0, inFolder, QStringLiteral("Nested"));
    build();
    showActive(*library);
    const auto missing = [&](quint32 id) { return shown(*library, 3, id).data(Item::MediaMissingRole).toBool(); };
    ASSERT_FALSE(missing(clip));
    ASSERT_FALSE(missing(nested));

    const QString aside = path + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(path, aside));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return missing(clip); })) << "renamed";
    // The list says so where the clip's details stand, and the tool tip
    // names the file looked for.
    EXPECT_EQ(shown(*library, 3, clip).data(Item::DetailsRole).toStringList(),
              (QStringList{"Source media not found", "other.mp4"}));
    EXPECT_EQ(shown(*library, 3, clip).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Source media not found: ") + QDir::toNativeSeparators(path));
    ASSERT_TRUE(QFile::rename(aside, path));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !missing(clip); })) << "back";
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return missing(clip); })) << "deleted";
    EXPECT_FALSE(missing(nested));

    const QString folder = deeper.filePath(QStringLiteral("takes"));
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(" old")));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return missing(nested); })) << "folder renamed";
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(" old"), folder));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !missing(nested); })) << "folder back";
}

TEST_F(MediaLibraryWidgetTest, ClipsAreUsedByDoubleClickAndReadOnlyClicks)
{
    const quint32 folder = addFolder(0, QStringLiteral("Folder"));
    const quint32 clip = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("Clip"));
    build();
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
    QSignalSpy doubleClicks(library.get(), &MediaLibraryWidget::mediaDoubleClick);
    doubleClick(*library, 3, clip);
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks.first().at(0).toModelIndex().data(Item::ObjectIdRole).toUInt(), clip);
    EXPECT_EQ(doubleClicks.first().at(2).value<QWidget *>(), view());

    library->setReadOnly(true);
    QSignalSpy painting(library.get(), &MediaLibraryWidget::paintingStarted);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centreOf(*library, 3, clip));
    ASSERT_EQ(painting.count(), 1);
    EXPECT_EQ(painting.first().at(0).toUInt(), 3u);
    EXPECT_EQ(painting.first().at(1).toUInt(), clip);
    // A folder is no item to use.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centreOf(*library, 4, folder));
    EXPECT_EQ(painting.count(), 1);
}

TEST_F(MediaLibraryWidgetTest, NoNameEditorOpensWhileTheContextMenuIsShown)
{
    const quint32 clip = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("Clip"));
    build();
    showActive(*library);
    view()->selectionModel()->select(shown(*library, 3, clip), QItemSelectionModel::ClearAndSelect);
    bool menuWasOpen = false;
    bool editorMade = true;
    QStringList menuTexts;
    // The menu runs modally: what happens while it is up is done from the
    // event loop it runs, and the menu is closed from there too.
    QTimer::singleShot(0, library.get(), [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        menuWasOpen = library->isContextMenuOpen();
        library->renameAction()->trigger();
        editorMade = view()->viewport()->findChild<Talvik::MultiLineEdit *>() != nullptr;
        if (menu) {
            for (QAction *action : menu->actions())
                if (action->isVisible())
                    menuTexts << action->text();
            menu->close();
        }
    });
    const QPoint at = centreOf(*library, 3, clip);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view()->viewport(), &event);
    EXPECT_TRUE(menuWasOpen);
    EXPECT_FALSE(editorMade);
    EXPECT_FALSE(library->isContextMenuOpen());
    EXPECT_EQ(menuTexts, (QStringList{"Replace...", "Reveal in File Manager", "Rename...", "Copy", "Paste", "Delete"}));

    // Locked, the menu does not open at all.
    library->setLocked(true);
    bool opened = false;
    QTimer::singleShot(0, library.get(), [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    QContextMenuEvent again(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view()->viewport(), &again);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

} // namespace

// The keyboard reaches what the mouse does: F2 names the selected item in
// place and Escape leaves it unchanged, Return enters a folder as a double
// click does, and Delete removes the selection as one step.
TEST_F(MediaLibraryWidgetTest, KeysRenameOpenAndDelete)
{
    const quint32 clip = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("Old name"));
    const quint32 folder = addFolder(0, QStringLiteral("Folder"));
    build();
    showActive(*library);
    view()->setFocus();
    const auto choose = [this](quint32 type, quint32 id) {
        view()->selectionModel()->select(shown(*library, type, id), QItemSelectionModel::ClearAndSelect);
        view()->setCurrentIndex(shown(*library, type, id));
    };

    choose(3, clip);
    QTest::keyClick(view(), Qt::Key_F2);
    QPointer<Talvik::MultiLineEdit> editor = view()->viewport()->findChild<Talvik::MultiLineEdit *>();
    ASSERT_FALSE(editor.isNull());
    QTest::keyClicks(editor, QStringLiteral("Other"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }));
    EXPECT_EQ(rowOf(3, clip).data().toString(), QStringLiteral("Old name"));
    EXPECT_EQ(undoStack().count(), 0);

    QSignalSpy used(library.get(), &MediaLibraryWidget::mediaDoubleClick);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(used.count(), 1) << "Return on a clip uses it as a double click does";

    choose(4, folder);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(crumbs(*library), (QStringList{QStringLiteral("Media"), QStringLiteral("Folder")}));
    library->findChild<Talvik::BreadcrumbWidget *>(QStringLiteral("breadCrumbWidget"))->emitClick(0);
    ASSERT_EQ(crumbs(*library), QStringList{QStringLiteral("Media")});

    choose(3, clip);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_FALSE(rowOf(3, clip).isValid());
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Delete Folder"));
}

// Delete is offered only while something is selected, however the
// selection came and went: clicks on items, Ctrl+clicks that add to it,
// clicks on empty space, and the lock of the Override level coming and going
// in between (as a change of user does).
TEST_F(MediaLibraryWidgetTest, DeleteIsEnabledOnlyWithSomethingSelected)
{
    const quint32 a = addClip(0, media.writeFile(QStringLiteral("a.mp4"), "a"), QStringLiteral("A"));
    const quint32 b = addClip(0, media.writeFile(QStringLiteral("b.mp4"), "b"), QStringLiteral("B"));
    build();
    showActive(*library);
    QWidget *viewport = view()->viewport();
    const QPoint empty(viewport->width() / 2, viewport->height() - 4);
    ASSERT_FALSE(view()->indexAt(empty).isValid());
    const auto click = [&](quint32 id, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, centreOf(*library, 3, id));
    };
    const auto clickEmpty = [&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, empty); };
    const auto lockAndUnlock = [this] {
        library->setLocked(true);
        library->setLocked(false);
    };
    const struct
    {
        const char *step;
        std::function<void()> act;
        bool selected;
    } steps[] = {
        {"nothing selected yet", [] {}, false},
        {"unlocked with nothing selected", lockAndUnlock, false},
        {"click on A", [&] { click(a); }, true},
        {"click on empty space", clickEmpty, false},
        {"unlocked again with nothing selected", lockAndUnlock, false},
        {"click on B", [&] { click(b); }, true},
        {"unlocked with B selected", lockAndUnlock, true},
        {"Ctrl+click adds A", [&] { click(a, Qt::ControlModifier); }, true},
        {"click on empty space again", clickEmpty, false},
        {"unlocked at the end", lockAndUnlock, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        ASSERT_EQ(view()->selectionModel()->hasSelection(), s.selected);
        EXPECT_EQ(button("deleteButton")->isEnabled(), s.selected);
        EXPECT_EQ(library->deleteAction()->isEnabled(), s.selected);
    }
    // With nothing selected the Delete key deletes nothing.
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_TRUE(rowOf(3, a).isValid());
    EXPECT_TRUE(rowOf(3, b).isValid());
    EXPECT_EQ(undoStack().count(), 0);
}
