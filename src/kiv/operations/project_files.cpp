/*
 * Lets the user pick projects to import, checks that a file really is a usable project, and finds
 * one that is no longer where it was stored. Both dialogs share the same filters and the same
 * remembered folder. Finding runs in two stages: a silent look in one likely folder, then a
 * question and a dialog loop. Both stages judge a file by its header, where a null UUID stands for
 * any rejection, and the silent look succeeds only when the UUID equals the expected one.
 */
#include "kiv/operations/project_files.h"

#include "kiv/product_identity.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The context given here must be the one in the QT_TRANSLATE_NOOP marks, since Qt finds a
// translation by context and source text together; with another context the text would stay
// untranslated.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Keeps the last report, to show it in the locating dialog's message box.
class LastReport : public MessageHandler
{
public:
    using MessageHandler::message;
    // The override alone would hide the base class's other message overloads, hence the using
    // declaration. Each report replaces the one before, which is enough because checkProjectFile
    // reports a rejected file once.
    void message(const QString &text) override { last = text; }
    QString last;
};

// File names are case-sensitive here: a project saved on another system as
// SHOW.FV2 must be offered as well.
QStringList projectFilters()
{
    const QString sibling = ProductIdentity::siblingProjectSuffix();
    const QString partner = ProductIdentity::partnerProjectSuffix();
    // The sibling product's filter has to stay first: both dialogs preselect the first entry. The
    // multi-argument arg() fills all places in one pass, so a percent sign inside a product name
    // is not taken for a place.
    return {translated(QT_TRANSLATE_NOOP("QObject", "%1 project (*.%2 *.%3)"))
                .arg(ProductIdentity::siblingProductName(), sibling, sibling.toUpper()),
            translated(QT_TRANSLATE_NOOP("QObject", "Other project (*.%1 *.%2)")).arg(partner, partner.toUpper())};
}

// The QFile lives only for this call, so the file is closed again before the header is compared or
// a dialog opens.
ProjectHeader checkFileAt(const QString &path, MessageHandler &messages)
{
    QFile file(path);
    return KivOperations::checkProjectFile(file, messages);
}

// The folder to look in first: the hint, the stored path when its folder is
// still there, else the reference path's folder with the file name.
QString firstCandidate(const QString &referencePath, const QString &storedPath, const QString &hintFolder,
                       const QString &fileName)
{
    // A hint wins even over a stored path that still works. Without one, a stored path /old/a.prj
    // whose folder is gone and a reference path /shows/loc give /shows/a.prj.
    if (!hintFolder.isEmpty())
        return hintFolder;
    if (!storedPath.isEmpty() && QFileInfo(storedPath).absoluteDir().exists())
        return storedPath;
    if (referencePath.isEmpty())
        return QString();
    return QFileInfo(referencePath).absolutePath() + QLatin1Char('/') + fileName;
}

} // namespace

namespace KivOperations {

QStringList selectProjectFiles(const QString &startFolder)
{
    Talvik::FileChoice choice;
    choice.caption = translated(QT_TRANSLATE_NOOP("QObject", "Select a project to import"));
    choice.settingsKey = QString::fromLatin1(lastProjectSettingsKey);
    choice.startPath = startFolder;
    choice.filters = projectFilters();
    choice.selectedFilter = choice.filters.first();
    choice.multipleFiles = true;
    // The paths are returned as chosen; no header has been read yet.
    return Talvik::prompter().chooseFiles(choice);
}

ProjectHeader checkProjectFile(QIODevice &device, MessageHandler &messages)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        messages.message(
            translated(QT_TRANSLATE_NOOP("QObject", "Failed to open the project file: %1")).arg(device.errorString()));
        return {};
    }
    ProjectHeader header;
    QString error;
    if (header.read(&device, error) < 0) {
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "The project header is not valid: %1")).arg(error));
        return {};
    }
    // Tested before the creator, so a header without a revision is reported as too old whoever
    // wrote it.
    if (header.revision == 0) {
        messages.message(
            translated(QT_TRANSLATE_NOOP(
                           "QObject", "The project is too old to be used with %1, it must be saved in %2 2.5 or later"))
                .arg(ProductIdentity::productName(), ProductIdentity::siblingProductName()));
        return {};
    }
    if (header.creatorKind != ProjectHeader::kSiblingCreator) {
        messages.message(translated(QT_TRANSLATE_NOOP("QObject", "The project was not created by %1"))
                             .arg(ProductIdentity::siblingProductName()));
        return {};
    }
    return header;
}

QString locateProject(const QString &referencePath, const QString &storedPath, const QUuid &expectedUuid,
                      const QString &hintFolder, ProjectHeader &header)
{
    const QString fileName = QFileInfo(storedPath).fileName();
    const QString candidate = firstCandidate(referencePath, storedPath, hintFolder, fileName);
    if (!candidate.isEmpty()) {
        const QFileInfo info(candidate);
        // The candidate may be a folder (the hint) or a file path; both are reduced to a folder,
        // to which the stored file name is added.
        const QString folder = info.isDir() ? candidate : info.absolutePath();
        const QString path = folder + QLatin1Char('/') + fileName;
        LastReport report;
        // An unreadable file gives a null UUID, which would equal a null expected one, so a null
        // expectation never matches here. Whatever the check reports goes into the local report
        // and is not shown. The header argument stays untouched on this path.
        if (QFileInfo(path).isFile() && checkFileAt(path, report).uuid == expectedUuid && !expectedUuid.isNull())
            return path;
    }

    const QString title = translated(QT_TRANSLATE_NOOP("QObject", "Locate Project"));
    const Talvik::PromptButton answer = Talvik::ask(
        title,
        translated(QT_TRANSLATE_NOOP("QObject", "The project, %1, cannot be found. Do you want to locate it?"))
            .arg(fileName),
        Talvik::PromptButton::Ok | Talvik::PromptButton::Cancel, Talvik::PromptButton::Ok);
    if (answer != Talvik::PromptButton::Ok)
        return QString();

    Talvik::FileChoice choice;
    choice.caption = translated(QT_TRANSLATE_NOOP("QObject", "Locate %1")).arg(fileName);
    choice.settingsKey = QString::fromLatin1(lastProjectSettingsKey);
    choice.startPath = candidate;
    choice.filters = projectFilters();
    choice.selectedFilter = choice.filters.first();
    for (;;) {
        const QStringList chosen = Talvik::prompter().chooseFiles(choice);
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return QString();
        LastReport report;
        // Written before the tests below, so the caller's header also changes for a file that is
        // then refused.
        header = checkFileAt(chosen.first(), report);
        // The check has already put its reason into the report; show that and let the user choose
        // again.
        if (header.uuid.isNull()) {
            Talvik::showWarning(title, report.last);
            continue;
        }
        if (header.uuid != expectedUuid) {
            Talvik::showWarning(title, translated(QT_TRANSLATE_NOOP(
                                           "QObject", "The selected project doesn't match the expected project")));
            continue;
        }
        return chosen.first();
    }
}

} // namespace KivOperations
