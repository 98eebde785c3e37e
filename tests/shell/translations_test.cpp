// Every language the interface offers holds the texts the windows show, the
// engine's included, and a switch of language reaches them.
#include "shell_application.h"

#include "orvello_test/temp_dir.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

using namespace ShellTest;

namespace {

const QString sourceDir = QStringLiteral(ORVELLO_SOURCE_DIR);

// A language added here comes under the catalogue tests; the test of the language switch has a
// table of its own.
const QStringList languages{QStringLiteral("fr-FR"), QStringLiteral("ja-JP"), QStringLiteral("zh-CN")};

// What tells one message from another: the same source in two contexts, or with two comments,
// makes two entries that are translated separately.
struct MessageKey
{
    QString context;
    QString source;
    QString comment;

    friend bool operator<(const MessageKey &a, const MessageKey &b)
    {
        return std::tie(a.context, a.source, a.comment) < std::tie(b.context, b.source, b.comment);
    }
};

struct Entry
{
    // True when the translation element carries no type attribute; type="unfinished", for one,
    // leaves it false.
    bool finished = false;
    QStringList forms; // one text, or the plural forms
};

std::string describe(const MessageKey &key)
{
    QString text = key.context + QStringLiteral(": \"") + key.source + QLatin1Char('"');
    if (!key.comment.isEmpty())
        text += QStringLiteral(" (") + key.comment + QLatin1Char(')');
    return text.toStdString();
}

// Every message of a catalogue by context, source and comment.
std::map<MessageKey, Entry> readMessages(const QString &path)
{
    // A file that cannot be opened gives an empty map, not a failure, so the callers check the
    // size of what they get.
    std::map<MessageKey, Entry> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    MessageKey key;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        // The message is stored at its closing tag, when its source, comment and translation have
        // been read. A key met twice keeps the later entry.
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            key.context = context;
            messages[key] = entry;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // A context's name stands ahead of its messages, so it is remembered until the next one
        // replaces it.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Both start afresh, or a message without a comment would take over the comment of the
            // one before, and plural forms would pile up from message to message.
            key = MessageKey{};
            entry = Entry{};
        } else if (xml.name() == QLatin1String("source")) {
            key.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            key.comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            entry.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            // Plural forms are child elements; a plain text is the element's text.
            QString text;
            // Reads on to the closing translation tag by hand, because readElementText raises an
            // error on child elements by default. The text of a numerusform is consumed by its own
            // call, so what gathers in text beside plural forms is just the space between them.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    entry.forms.append(xml.readElementText());
                else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
            }
            // A plain translation becomes a single form, even when it is empty; isTranslated then
            // turns the empty one down.
            if (entry.forms.isEmpty())
                entry.forms.append(text);
        }
    }
    return messages;
}

QString cataloguePath(const QString &language)
{
    return sourceDir + QStringLiteral("/translations/orvello_") + language + QStringLiteral(".ts");
}

bool isTranslated(const Entry &entry)
{
    // One empty plural form is enough to make the whole entry untranslated.
    if (!entry.finished || entry.forms.isEmpty())
        return false;
    for (const QString &form : entry.forms) {
        if (form.isEmpty())
            return false;
    }
    return true;
}

// What the translation tools find in the sources the catalogues are made
// from, read into a catalogue of its own.
const std::map<MessageKey, Entry> &extractedMessages()
{
    // The static result means that lupdate runs once per process, however often the messages are
    // asked for.
    static const std::map<MessageKey, Entry> messages = [] {
        static OrvelloTest::TempDir folder;
        const QString ts = folder.path() + QStringLiteral("/extracted.ts");
        QProcess lupdate;
        // Puts the tool's error output into what readAll returns, so that the failure message
        // below can show it.
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // The @ argument names a file that lists the sources to scan, and -I lets the tool find
        // their headers. The output goes to a new file in a temporary folder, so the catalogues in
        // the source tree are not touched.
        lupdate.start(QStringLiteral(ORVELLO_LUPDATE),
                      {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                       QStringLiteral("-I"), sourceDir + QStringLiteral("/src"),
                       QLatin1Char('@') + QStringLiteral(ORVELLO_TRANSLATED_SOURCES), QStringLiteral("-ts"), ts});
        // A source the tools cannot read to the end makes them spin, not fail.
        const bool finished = lupdate.waitForFinished(120000);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this lambda
        // cannot do. The test that uses the messages stops on their count instead.
        EXPECT_TRUE(finished) << "lupdate did not finish";
        if (!finished)
            lupdate.kill();
        EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
        return readMessages(ts);
    }();
    return messages;
}

// The literal texts of tr() and translate() calls and of the translation
// markers in the files.
std::set<QString> shownTexts(const QStringList &files)
{
    // For translate("Ctx", "Text") the context literal is matched but not captured, so group 1 is
    // the text in either kind of call. The escape branch carries the match over \" inside a
    // literal. A call whose text is a variable, as in tr(name), is passed over.
    static const QRegularExpression call(QStringLiteral(
        R"re((?:\btr|\bQT_TR_N?_NOOP|(?:\btranslate|\bQT_TRANSLATE_N?_NOOP3?)\(\s*"[^"]*"\s*,)\s*\(?\s*"((?:[^"\\]|\\.)*)")re"));
    std::set<QString> texts;
    for (const QString &relative : files) {
        QFile file(sourceDir + QLatin1Char('/') + relative);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        // Literals split over lines are one text.
        static const QRegularExpression split(QStringLiteral(R"re("\s*\n\s*")re"));
        // Joins the pieces before the search, as the call pattern captures one literal: "Save "
        // and "file" on two lines become "Save file".
        const QString code = QString::fromUtf8(file.readAll()).remove(split);
        // The code holds escapes where a catalogue holds the characters themselves, so \" and \n
        // are converted or the lookup by text would miss.
        for (const QRegularExpressionMatch &match : call.globalMatch(code))
            texts.insert(match.captured(1)
                             .replace(QStringLiteral("\\\""), QStringLiteral("\""))
                             .replace(QStringLiteral("\\n"), QStringLiteral("\n")));
    }
    return texts;
}

// The sources of every text of a catalogue, whatever its context.
std::map<QString, bool> translatedSources(const std::map<MessageKey, Entry> &catalogue)
{
    std::map<QString, bool> sources;
    // A source seen for the first time starts as false, and one translated entry turns it true for
    // good: "Open" translated in one context and not in another counts as translated.
    for (const auto &[key, entry] : catalogue)
        sources[key.source] = sources[key.source] || isTranslated(entry);
    return sources;
}

QStringList placeholders(const QString &text)
{
    // Matches %1, %L1 and %n. The list is sorted and freed of repeats, so a translation may
    // reorder or repeat them: "%2 of %1, %1" gives %1 and %2. %L1 and %1 stay different.
    static const QRegularExpression placeholder(QStringLiteral("%(?:L?[0-9]+|n)"));
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        found.append(match.captured(0));
    found.sort();
    found.removeDuplicates();
    return found;
}

} // namespace

TEST(Translations, EveryTextTheSourcesMarkHasAnEntryInEveryCatalogue)
{
    const std::map<MessageKey, Entry> &extracted = extractedMessages();
    // The engine's texts alone are several hundred: far fewer means the scan
    // lost a library.
    ASSERT_GE(extracted.size(), 1200u) << "the extraction found too little to be right";
    for (const QString &language : languages) {
        const std::map<MessageKey, Entry> catalogue = readMessages(cataloguePath(language));
        ASSERT_FALSE(catalogue.empty()) << language.toStdString();
        // The lookup takes the whole key, so a text moved to another context is reported twice:
        // missing under the new key and stale under the old one. EXPECT lets one run list them
        // all.
        for (const auto &[key, entry] : extracted) {
            EXPECT_TRUE(catalogue.count(key))
                << language.toStdString() << " has no entry for " << describe(key) << "; run update_translations";
        }
        // Texts gone from the sources are dropped from the catalogues.
        for (const auto &[key, entry] : catalogue)
            EXPECT_TRUE(extracted.count(key)) << language.toStdString() << " holds the stale " << describe(key);
    }
}

TEST(Translations, EveryLanguageTranslatesEveryEntryKeepingItsPlaceholders)
{
    for (const QString &language : languages) {
        const std::map<MessageKey, Entry> catalogue = readMessages(cataloguePath(language));
        ASSERT_FALSE(catalogue.empty()) << language.toStdString();
        for (const auto &[key, entry] : catalogue) {
            EXPECT_TRUE(isTranslated(entry))
                << language.toStdString() << " leaves " << describe(key) << " untranslated or unfinished";
            // The source is the measure for each form, and the comparison below is exact: a
            // placeholder too many fails just as a lost one does.
            const QStringList wanted = placeholders(key.source);
            for (const QString &form : entry.forms) {
                QStringList found = placeholders(form);
                // A plural form may say "one" instead of %n.
                if (entry.forms.size() > 1 && wanted.contains(QStringLiteral("%n")) &&
                    !found.contains(QStringLiteral("%n"))) {
                    // For "%n files in %1" the form "one file in %1" yields just %1; adding %n
                    // makes it equal to the wanted list. An entry with a single form gets no such
                    // allowance and must keep its %n.
                    found.append(QStringLiteral("%n"));
                    found.sort();
                }
                EXPECT_EQ(found, wanted) << language.toStdString() << ' ' << describe(key) << " -> \""
                                         << form.toStdString() << '"';
            }
        }
    }
}

TEST(Translations, EveryCatalogueTranslatesTheEngineTextsTheWindowsShow)
{
    // These files are searched directly, without lupdate, and their texts are looked up by wording
    // alone, since the pattern does not record the context of a call.
    const std::set<QString> texts = shownTexts(
        {QStringLiteral("src/kiv/issues/abstract_issue_tracker.cpp"),
         QStringLiteral("src/kiv/issues/issue_tracker.cpp"), QStringLiteral("src/talvik_core/io/working_folder.cpp"),
         QStringLiteral("src/shell/orvello_project.cpp"), QStringLiteral("src/shell/background_images.cpp"),
         QStringLiteral("src/project_loading/project_file_loader.cpp"),
         QStringLiteral("src/edit_commands/media_clip_commands.cpp"),
         QStringLiteral("src/media_sync/sync/controller_sync_manager.cpp"),
         QStringLiteral("src/talvik_core/io/file_archive.cpp"),
         QStringLiteral("src/talvik_core/io/file_archive_extract.cpp"),
         QStringLiteral("src/talvik_core/io/file_archive_pack.cpp"),
         QStringLiteral("src/talvik_core/io/staged_write.cpp"),
         QStringLiteral("src/talvik_core/archive/database_disk.cpp"),
         QStringLiteral("src/talvik_core/archive/binary_stream.cpp"),
         QStringLiteral("src/talvik_core/core/file_utils.cpp"), QStringLiteral("src/kiv/date_time_mask_summary.cpp")});
    // Without this floor, a pattern that stopped matching would leave the loops below nothing to
    // check, and the test would pass.
    ASSERT_GE(texts.size(), 30u) << "the source scan found too little to be right";
    for (const QString &language : languages) {
        const std::map<QString, bool> catalogue = translatedSources(readMessages(cataloguePath(language)));
        ASSERT_FALSE(catalogue.empty()) << language.toStdString();
        for (const QString &text : texts) {
            const auto found = catalogue.find(text);
            // Being listed is not enough: the text also needs a finished, filled translation in at
            // least one context.
            EXPECT_TRUE(found != catalogue.end() && found->second)
                << language.toStdString() << " has no translation of \"" << text.toStdString() << '"';
        }
    }
}

TEST(Translations, ASwitchOfLanguageRewordsTheIssuesAction)
{
    ensureLaunched();
    ASSERT_TRUE(app().newProject());
    ASSERT_NE(OrvelloGui::instance(), nullptr);
    // Fetched once, ahead of the switches: the loop reads the same object after each one, so the
    // text has to change in place and not on a new action.
    QAction *action = OrvelloGui::instance()->issuesAction();
    ASSERT_NE(action, nullptr);

    struct Case
    {
        const char *language;
        const char *text;
    };
    for (const Case &c : {Case{"fr-FR", "Afficher les problèmes..."}, Case{"ja-JP", "問題を表示..."},
                          Case{"zh-CN", "显示问题..."}, Case{"", "Show Issues..."}}) {
        app().setLanguage(QString::fromLatin1(c.language));
        // The expected texts go through fromUtf8 because they hold accents and Japanese and
        // Chinese characters; the language codes are plain ASCII, for which fromLatin1 will do.
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text)) << c.language;
    }
    closeLocation();
}
