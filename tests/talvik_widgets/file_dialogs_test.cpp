/*
 * Drives the file, folder, save and overwrite dialogs through their real modal loops and checks
 * the path returned, the start folder and the path remembered in the settings. A ModalDriver is
 * given its steps first, because each dialog call blocks until a step closes the window. The
 * fixture supplies a temporary folder, a settings store and redirected standard folders, so the
 * expected paths are known. The later tests follow a chosen path into an actual failing save, and
 * cover the overwrite question and the file comparison by themselves.
 */
#include "talvik_widgets/dialogs/file_dialogs.h"

#include "talvik_core/io/working_folder.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/settings_scope.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <gtest/gtest.h>

namespace {

using OrvelloTest::ModalDriver;
using Talvik::RememberedPath;
using Talvik::SaveFileStatus;

// The user's standard folders point into a temporary folder: XDG's
// user-dirs file names the documents and pictures folders there.
class FileDialogsTest : public ::testing::Test
{
protected:
    // The old value is read in the initialiser list, before the body replaces the variable. The
    // body can already use folder(), because scope is declared ahead of the other members and so
    // is built first.
    FileDialogsTest() : m_savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        documents = QDir(folder().filePath("home/Documents")).absolutePath();
        pictures = QDir(folder().filePath("home/Pictures")).absolutePath();
        QDir().mkpath(documents);
        QDir().mkpath(pictures);
        folder().writeFile(
            "xdg/user-dirs.dirs",
            QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\nXDG_PICTURES_DIR=\"%2\"\n").arg(documents, pictures).toUtf8());
        // On Linux QStandardPaths looks for user-dirs.dirs in this folder, so from here on the
        // documents and pictures locations resolve to the two folders made above.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder().filePath("xdg")));
    }
    ~FileDialogsTest() override
    {
        // A null array means the variable was not set at all, which differs from set but empty;
        // the first must be unset again and the second put back as empty.
        if (m_savedConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    }

    OrvelloTest::TempDir &folder() { return scope.folder(); }
    // Returns the path of the new file. The default contents serve tests that only need the file,
    // or the folder around it, to exist.
    QString file(const QString &relative, const QByteArray &contents = "x")
    {
        return folder().writeFile(relative, contents);
    }
    // A key that was never stored reads as an empty string.
    QString remembered(const QString &key) { return scope.store().value(key).toString(); }

    // Records where each dialog started and what it offered.
    static ModalDriver::Step look(QString *directory, QStringList *selected = nullptr, QStringList *filters = nullptr)
    {
        // The step copies the pointers and runs later, while the dialog is open, so the variables
        // they point to must still be alive at that time.
        return [=](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            *directory = dialog->directory().absolutePath();
            if (selected)
                *selected = dialog->selectedFiles();
            if (filters)
                *filters = dialog->nameFilters();
        };
    }

    OrvelloTest::SettingsScope scope{SoftwareVersion(1, 0, 0)};
    QString documents;
    QString pictures;

private:
    QByteArray m_savedConfigHome;
};

TEST_F(FileDialogsTest, StartFoldersComeFromTheRememberedPathOrTheStandardFolder)
{
    const QString kept = file("shows/kept.ovl");
    // Only a path: the file is never created, but its folder exists because kept.ovl was written
    // there.
    const QString gone = folder().filePath("shows/gone.ovl");
    const QString shows = QFileInfo(kept).absolutePath();
    scope.store().setValue("File/Kept", kept);
    scope.store().setValue("File/Gone", gone);
    scope.store().setValue("File/Folder", shows);

    struct Case
    {
        const char *name;
        RememberedPath path;
        // Chooses between the start of a folder dialog, which must be a folder, and that of a file
        // dialog, which may be a file to preselect.
        bool forFolder;
        QString expected;
    };
    // The same stored path can give two answers. File/Kept yields shows/kept.ovl for a file dialog
    // but shows for a folder dialog, while File/Gone falls back to shows because only the file
    // itself is missing.
    const Case cases[] = {
        {"nothing remembered", RememberedPath("File/Never"), false, documents},
        {"no key", RememberedPath(), true, documents},
        {"other fallback", RememberedPath("File/Never", QStandardPaths::PicturesLocation), false, pictures},
        {"an existing file is preselected", RememberedPath("File/Kept"), false, kept},
        {"a deleted file gives its folder", RememberedPath("File/Gone"), false, shows},
        {"folder dialog: a file gives its folder", RememberedPath("File/Kept"), true, shows},
        {"folder dialog: a folder stays", RememberedPath("File/Folder"), true, shows},
        {"sub-folder of the fallback", RememberedPath("File/Never", QStandardPaths::PicturesLocation, "Backgrounds"),
         false, pictures + "/Backgrounds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Talvik::startFolder(c.path, c.forFolder), c.expected);
    }
    EXPECT_TRUE(QFileInfo(pictures + "/Backgrounds").isDir()) << "a missing sub-folder is made";
}

TEST_F(FileDialogsTest, OpenDialogsStartWhereTheLastChoiceWasAndRememberIt)
{
    const QString first = file("shows/first.ovl");
    const QString second = file("shows/second.ovl");
    QString start1, start2, start3;
    QStringList selected2;
    ModalDriver driver;
    // Three steps for the three calls below, used in order: accept the first file, cancel, accept
    // the second file.
    driver.then(ModalDriver::inspect(look(&start1), ModalDriver::choose(first)))
        .then(ModalDriver::inspect(look(&start2, &selected2), ModalDriver::reject()))
        .then(ModalDriver::inspect(look(&start3), ModalDriver::choose(second)));

    EXPECT_EQ(Talvik::getOpenFileName(nullptr, QStringLiteral("File/LastProject")), first);
    EXPECT_EQ(start1, documents);
    EXPECT_EQ(remembered("File/LastProject"), first);

    EXPECT_TRUE(Talvik::getOpenFileName(nullptr, QStringLiteral("File/LastProject")).isEmpty());
    EXPECT_EQ(start2, QFileInfo(first).absolutePath());
    EXPECT_EQ(selected2, QStringList{first}) << "the remembered file is preselected";
    EXPECT_EQ(remembered("File/LastProject"), first) << "a cancelled dialog changes nothing";

    // The remembered file is now gone but its folder is still there, so shows remains a possible
    // start. The folder passed by the caller has to win over it.
    QFile::remove(first);
    const QString elsewhere = QFileInfo(file("elsewhere/x")).absolutePath();
    EXPECT_EQ(Talvik::getOpenFileName(nullptr, "File/LastProject", elsewhere), second);
    EXPECT_EQ(start3, elsewhere) << "the caller's folder wins";
    EXPECT_EQ(remembered("File/LastProject"), second);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    // No step left over means that each of the three calls really opened its dialog.
    EXPECT_EQ(driver.pending(), 0u);
}

TEST_F(FileDialogsTest, SeveralFilesRememberTheFirstAndTheSelectedFilterGoesBothWays)
{
    const QString a = file("media/a.mov");
    const QString b = file("media/b.mov");
    QStringList filters;
    ModalDriver driver;
    driver.then([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters();
        EXPECT_EQ(dialog->selectedNameFilter(), "Movies (*.mov)");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Switches away from the filter passed in, so that the value handed back can be told from
        // the one the caller supplied.
        dialog->selectNameFilter("All files (*)");
        dialog->setDirectory(QFileInfo(a).absolutePath());
        // Qt's dialog reads quoted names as a list and resolves them against its current folder,
        // which is why the folder is set first.
        ModalDriver::type(dialog, QStringLiteral("\"a.mov\" \"b.mov\""));
        ModalDriver::accept(dialog);
    });
    // Used in both directions: it selects the initial filter and receives the one in force when
    // the dialog is accepted.
    QString selectedFilter = "Movies (*.mov)";
    const QStringList chosen =
        Talvik::getOpenFileNames(nullptr, RememberedPath("File/LastMediaClip", QStandardPaths::MoviesLocation),
                                 QString(), "Import", "Images (*.png);;Movies (*.mov);;All files (*)", &selectedFilter);

    EXPECT_EQ(chosen, (QStringList{a, b}));
    EXPECT_EQ(filters, (QStringList{"Images (*.png)", "Movies (*.mov)", "All files (*)"}));
    EXPECT_EQ(selectedFilter, "All files (*)");
    EXPECT_EQ(remembered("File/LastMediaClip"), a);
}

TEST_F(FileDialogsTest, TheFolderDialogRemembersTheParentOfTheChosenFolder)
{
    // Writing a clip is a short way to make the library/media folder; the clip itself is not used.
    const QString media = QFileInfo(file("library/media/clip.mov")).absolutePath();
    QString start;
    ModalDriver driver;
    driver.then(ModalDriver::inspect(look(&start), [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        dialog->setDirectory(media);
        ModalDriver::type(dialog, media);
        ModalDriver::accept(dialog);
    }));

    EXPECT_EQ(Talvik::getExistingDirectory(nullptr, QStringLiteral("File/LastFolder")), media);
    EXPECT_EQ(start, documents);
    // Choosing library/media stores library, so the next dialog would start among the chosen
    // folder's neighbours and not inside it.
    EXPECT_EQ(remembered("File/LastFolder"), QFileInfo(media).absolutePath());
}

TEST_F(FileDialogsTest, SavedNamesAreCleanedAndGetTheSuffix)
{
    // The file is there only so that the shows folder exists.
    const QString shows = QFileInfo(file("shows/.keep")).absolutePath();
    struct Case
    {
        const char *typed;
        const char *expected;
    };
    // In the fourth case each of : ? | < > ^ turns into one underscore, so "e>^f" becomes "e__f",
    // and the suffix already present is not doubled. The suffix match is case-sensitive, which is
    // why main.OVL gets a second one. A leading dot is dropped, as it would make the file hidden.
    const Case cases[] = {
        {"main", "main.ovl"},
        {"main.ovl", "main.ovl"},
        {"main.OVL", "main.OVL.ovl"},
        // A double quote cannot be typed: the dialog takes it for a list of names.
        {"a:b?c|d<e>^f.ovl", "a_b_c_d_e__f.ovl"},
        {".hidden", "hidden.ovl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList filters;
        ModalDriver driver;
        driver.then([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            filters = dialog->nameFilters();
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            // Qt's own overwrite question is off because the name can still change after the
            // dialog closes; the question has to be about the cleaned name.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            dialog->setDirectory(shows);
            ModalDriver::type(dialog, shows + "/" + c.typed);
            ModalDriver::accept(dialog);
        });
        // Starts with a value other than the expected one, so the check below shows that the call
        // wrote it.
        SaveFileStatus status = SaveFileStatus::Cancelled;
        const QString path =
            Talvik::getSaveFileName(nullptr, "Save Location As", "Orvello Location", "ovl", "Main",
                                    QStringLiteral("File/LastProject"), Talvik::ConfirmOverwrite, &status);
        EXPECT_EQ(path, shows + "/" + c.expected);
        EXPECT_EQ(status, SaveFileStatus::Chosen);
        // The filter is put together from the description and the suffix passed in.
        EXPECT_EQ(filters, QStringList{"Orvello Location (*.ovl)"});
        EXPECT_EQ(remembered("File/LastProject"), path);
    }
}

// A fresh account may have no documents folder yet: the dialog must not
// offer its name as the file name, it starts in the folder above instead.
TEST_F(FileDialogsTest, WithoutTheDocumentsFolderTheSaveDialogProposesNoName)
{
    ASSERT_TRUE(QDir(documents).removeRecursively());
    QString directory;
    QString typedName;
    ModalDriver driver;
    driver.then([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        directory = dialog->directory().absolutePath();
        // This is the object name of the line edit in Qt's own dialog; a native platform dialog
        // has no such child.
        if (auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit"))
            typedName = edit->text();
        dialog->reject();
    });
    // No default name is set and nothing is stored under the key, so whatever appeared in the name
    // box would have to come from the start folder.
    Talvik::SaveFileChoice choice;
    choice.caption = QStringLiteral("Choose a location for the project");
    choice.settingsKey = QStringLiteral("File/LastProject");
    choice.suffix = QStringLiteral("ovl");
    EXPECT_TRUE(Talvik::getSaveFileName(nullptr, choice, Talvik::ConfirmOverwrite, nullptr).isEmpty());
    EXPECT_EQ(typedName, QString());
    EXPECT_EQ(directory, QFileInfo(documents).absolutePath());
}

// Every dialog opens in a folder that is there, with nothing typed in its
// name box, whether or not the documents folder exists yet, and whether the
// place comes from the standard folder or from a remembered file whose
// folder went away.
TEST_F(FileDialogsTest, EveryDialogOpensInAFolderWithAnEmptyNameBox)
{
    // Neither Shows nor old is created, so the closest existing folder above this file is home.
    const QString gone = folder().filePath("home/Shows/old/gone.ovl");
    struct Case
    {
        const char *name;
        std::function<void()> open;
    };
    // All four share one settings key, so a single stored value sets the starting place for each
    // of them.
    const Case dialogs[] = {
        {"open", [] { Talvik::getOpenFileName(nullptr, QStringLiteral("File/Where")); }},
        {"open several", [] { Talvik::getOpenFileNames(nullptr, QStringLiteral("File/Where")); }},
        {"folder", [] { Talvik::getExistingDirectory(nullptr, QStringLiteral("File/Where")); }},
        {"save", [] { Talvik::getSaveFileName(nullptr, "Save", "Orvello Location", "ovl", QString(), "File/Where"); }},
    };
    struct Place
    {
        const char *name;
        bool documentsExist;
        QString remembered;
        QString expectedFolder;
    };
    const QString home = QFileInfo(documents).absolutePath();
    const Place places[] = {
        {"the documents folder", true, QString(), documents},
        {"no documents folder yet", false, QString(), home},
        {"a remembered file whose folders went away", true, gone, home},
    };
    // Three places times four dialogs makes twelve openings. The state is set once per place,
    // which works because each dialog is rejected and a cancelled dialog stores nothing.
    for (const Place &place : places) {
        // The second place deletes the documents folder, so the third has to create it again. Its
        // expected home then shows that the remembered path was followed upwards and the standard
        // folder was not used.
        if (place.documentsExist)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        if (place.remembered.isEmpty())
            scope.store().remove("File/Where");
        else
            scope.store().setValue("File/Where", place.remembered);
        for (const Case &dialog : dialogs) {
            SCOPED_TRACE(std::string(place.name) + ", " + dialog.name);
            QString directory;
            // A marker that differs from an empty name, so a dialog without the line edit fails
            // the check instead of passing as blank.
            QString typedName = QStringLiteral("(no name box)");
            ModalDriver driver;
            driver.then([&](QWidget *modal) {
                auto *fileDialog = qobject_cast<QFileDialog *>(modal);
                ASSERT_TRUE(fileDialog);
                directory = fileDialog->directory().absolutePath();
                if (auto *edit = fileDialog->findChild<QLineEdit *>("fileNameEdit"))
                    typedName = edit->text();
                fileDialog->reject();
            });
            // Blocks until the step above has read the dialog and rejected it, so both strings are
            // filled in when it returns.
            dialog.open();
            EXPECT_TRUE(driver.unexpected().isEmpty());
            EXPECT_EQ(typedName, QString());
            EXPECT_EQ(directory, place.expectedFolder);
        }
    }
}

TEST_F(FileDialogsTest, TheSaveDialogStartsInTheRememberedFolderWithTheDefaultName)
{
    const QString old = file("shows/old.ovl");
    // The remembered file supplies only the folder here. Its name, old.ovl, must give way to the
    // default name passed by the caller.
    scope.store().setValue("File/LastProject", old);
    QString directory;
    QString typedName;
    ModalDriver driver;
    driver.then([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        directory = dialog->directory().absolutePath();
        if (auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit"))
            typedName = edit->text();
        dialog->reject();
    });
    SaveFileStatus status = SaveFileStatus::Chosen;
    EXPECT_TRUE(Talvik::getSaveFileName(nullptr, "Save", QString(), "ovl", "New Show",
                                        QStringLiteral("File/LastProject"), Talvik::ConfirmOverwrite, &status)
                    .isEmpty());

    EXPECT_EQ(status, SaveFileStatus::Cancelled);
    EXPECT_EQ(directory, QFileInfo(old).absolutePath());
    // The name is proposed as given; the suffix is not shown in the box.
    EXPECT_EQ(typedName, "New Show");
    EXPECT_EQ(remembered("File/LastProject"), old);
}

TEST_F(FileDialogsTest, ReplacingAFileIsAskedAndNeverRemovesIt)
{
    const QString target = file("shows/main.ovl", "old location");
    const QString shows = QFileInfo(target).absolutePath();
    // Points somewhere else at first, so finding the target under this key later proves that the
    // declined choice was stored.
    scope.store().setValue("File/LastProject", documents + "/elsewhere.ovl");
    QString title, text, informative;
    ModalDriver driver;
    // Four windows for two calls: file dialog and question for the first, then the same pair for
    // the second. The first name is typed without a suffix, so the question can only appear if
    // .ovl is added before the check for an existing file.
    driver.then(ModalDriver::choose(shows + "/main"))
        .then(ModalDriver::inspect(
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                ASSERT_TRUE(box);
                title = box->windowTitle();
                text = box->text();
                informative = box->informativeText();
                // With Cancel as the default button, pressing Enter by habit does not agree to the
                // overwrite.
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
            },
            ModalDriver::click("Cancel")))
        .then(ModalDriver::choose(target))
        .then(ModalDriver::click("Overwrite"));

    SaveFileStatus status = SaveFileStatus::Chosen;
    EXPECT_TRUE(Talvik::getSaveFileName(nullptr, "Save", "Orvello Location", "ovl", "main",
                                        QStringLiteral("File/LastProject"), Talvik::ConfirmOverwrite, &status)
                    .isEmpty());
    EXPECT_EQ(status, SaveFileStatus::OverwriteDeclined);
    EXPECT_EQ(title, "Overwrite");
    EXPECT_EQ(text, target + " already exists.");
    EXPECT_EQ(informative, "Do you want to overwrite it?");
    EXPECT_EQ(remembered("File/LastProject"), target) << "remembered even though declined";

    EXPECT_EQ(Talvik::getSaveFileName(nullptr, "Save", "Orvello Location", "ovl", "main",
                                      QStringLiteral("File/LastProject"), Talvik::ConfirmOverwrite, &status),
              target);
    EXPECT_EQ(status, SaveFileStatus::Chosen);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(target), "old location") << "agreeing removes nothing";
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

TEST_F(FileDialogsTest, WithoutConfirmationAnExistingFileIsReturnedAtOnce)
{
    const QString target = file("shows/main.ovl");
    ModalDriver driver;
    // Only the file dialog gets a step; the options value 0 leaves out ConfirmOverwrite, so no
    // question may follow although the target exists.
    driver.then(ModalDriver::choose(target));
    EXPECT_EQ(Talvik::getSaveFileName(nullptr, "Export", QString(), "ovl", QString(), RememberedPath(), 0), target);
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

// A location whose packing fails half-way.
class FailingLocation : public WorkingFolder
{
public:
    explicit FailingLocation(QString projects) : WorkingFolder(0, 1), m_projects(std::move(projects)) {}
    QUuid uuid() const override { return QUuid("{00112233-4455-6677-8899-aabbccddeeff}"); }
    QString projectsFolder() const override { return m_projects; }
    // Puts 11 bytes on the device before reporting failure. A save that wrote straight into the
    // target would therefore already have damaged it, which is what the test below looks for.
    bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *) override
    {
        packedSize = quint64(device->write("half a pack"));
        return false;
    }

private:
    QString m_projects;
};

TEST_F(FileDialogsTest, AfterAgreeingToReplaceAFailedSaveLeavesTheOldFileWhole)
{
    const QByteArray old("the location as it was saved last time");
    const QString target = file("shows/main.ovl", old);
    ModalDriver driver;
    driver.then(ModalDriver::choose(QFileInfo(target).absolutePath() + "/main")).then(ModalDriver::click("Overwrite"));
    // The options are left at their default here, and the queued Overwrite click relies on that
    // default asking before an existing file is replaced.
    const QString path = Talvik::getSaveFileName(nullptr, "Save Location As", "Orvello Location", "ovl", "main",
                                                 QStringLiteral("File/LastProject"));
    ASSERT_EQ(path, target);

    // Its projects folder lies outside shows, so the working files cannot appear in the listing
    // checked at the end.
    FailingLocation location(folder().filePath("projects"));
    // The working folder has to be set up before save() is called, so that the failure comes from
    // writeContents() and not from a missing folder.
    ASSERT_TRUE(location.createForProject(location.uuid(), QString()));
    EXPECT_FALSE(location.save(path, nullptr));
    EXPECT_EQ(OrvelloTest::TempDir::readFile(target), old);
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{"main.ovl"})
        << "no half-written file is left beside it";
}

TEST_F(FileDialogsTest, AskOverwriteAnswersByTheButtonClicked)
{
    struct Case
    {
        bool offerSkip;
        ModalDriver::Step step;
        Talvik::OverwriteAnswer answer;
    };
    // Escape has to give the same answer as the Cancel button, so closing the box from the
    // keyboard never counts as consent.
    const Case cases[] = {
        {false, ModalDriver::click("Overwrite"), Talvik::OverwriteAnswer::Overwrite},
        {true, ModalDriver::click("Skip"), Talvik::OverwriteAnswer::Skip},
        {true, ModalDriver::click("Cancel"), Talvik::OverwriteAnswer::Cancel},
        {true, [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }, Talvik::OverwriteAnswer::Cancel},
    };
    for (const Case &c : cases) {
        QStringList buttons;
        ModalDriver driver;
        driver.then(ModalDriver::inspect(
            [&](QWidget *modal) {
                // The labels are collected before the case's own step closes the box. Removing the
                // ampersand strips the shortcut marker, so "&Skip" compares equal to "Skip".
                for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
                    buttons.append(button->text().remove('&'));
            },
            c.step));
        // No such file is created by the test: the function asks about the path it is given, and
        // finding out whether the file exists is left to the caller.
        EXPECT_EQ(Talvik::askOverwrite("/shows/main.ovl", c.offerSkip, nullptr), c.answer);
        EXPECT_EQ(buttons.contains("Skip"), c.offerSkip);
        EXPECT_TRUE(driver.unexpected().isEmpty());
    }
}

TEST_F(FileDialogsTest, SameFileContentsComparesDigests)
{
    const QString a = file("a", "same bytes");
    const QString b = file("b", "same bytes");
    const QString c = file("c", "other bytes");
    const QString missing = folder().filePath("missing");

    EXPECT_TRUE(Talvik::sameFileContents(a, b));
    EXPECT_FALSE(Talvik::sameFileContents(a, c));
    // There is nothing to read at this path, so the true result must come from comparing the paths
    // before any contents.
    EXPECT_TRUE(Talvik::sameFileContents(missing, missing)) << "one path is one file";
    EXPECT_FALSE(Talvik::sameFileContents(a, missing));
    // Two empty paths are equal as well, yet they name no file, so they must not take the
    // equal-path shortcut.
    EXPECT_FALSE(Talvik::sameFileContents(QString(), QString()));
}

} // namespace
