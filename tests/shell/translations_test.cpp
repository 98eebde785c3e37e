// Every language the interface offers holds the texts the windows show, the
// engine's included, and a switch of language reaches them.
#include "shell_application.h"

#include "shell/gui/orvello_gui.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ShellTest;

namespace {

const QString sourceDir = QStringLiteral(ORVELLO_SOURCE_DIR);

// Source text to translation, for every message of a catalogue; an
// unfinished or empty translation counts as none.
std::map<QString, QString> readCatalogue(const QString &path)
{
    std::map<QString, QString> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            messages[source] = unfinished ? QString() : text;
        }
    }
    return messages;
}

// The literal texts of tr() and translate() calls in the files.
std::set<QString> shownTexts(const QStringList &files)
{
    static const QRegularExpression call(
        QStringLiteral(R"re((?:\btr|translate\(\s*"[^"]*"\s*,)\s*\(?\s*"((?:[^"\\]|\\.)*)")re"));
    std::set<QString> texts;
    for (const QString &relative : files) {
        QFile file(sourceDir + QLatin1Char('/') + relative);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        // Literals split over lines are one text.
        static const QRegularExpression split(QStringLiteral(R"re("\s*\n\s*")re"));
        const QString code = QString::fromUtf8(file.readAll()).remove(split);
        for (const QRegularExpressionMatch &match : call.globalMatch(code))
            texts.insert(match.captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\"")));
    }
    return texts;
}

const QStringList languages{QStringLiteral("fr-FR"), QStringLiteral("ja-JP"), QStringLiteral("zh-CN")};

} // namespace

TEST(Translations, EveryCatalogueTranslatesTheEngineTextsTheWindowsShow)
{
    const std::set<QString> texts = shownTexts(
        {QStringLiteral("src/kiv/issues/abstract_issue_tracker.cpp"),
         QStringLiteral("src/kiv/issues/issue_tracker.cpp"), QStringLiteral("src/talvik_core/io/working_folder.cpp"),
         QStringLiteral("src/shell/orvello_project.cpp"), QStringLiteral("src/shell/background_images.cpp")});
    ASSERT_GE(texts.size(), 20u) << "the source scan found too little to be right";
    for (const QString &language : languages) {
        const auto catalogue =
            readCatalogue(sourceDir + QStringLiteral("/translations/orvello_") + language + QStringLiteral(".ts"));
        ASSERT_FALSE(catalogue.empty()) << language.toStdString();
        for (const QString &text : texts) {
            const auto found = catalogue.find(text);
            EXPECT_TRUE(found != catalogue.end() && !found->second.isEmpty())
                << language.toStdString() << " has no translation of \"" << text.toStdString() << '"';
        }
        for (const auto &[source, translation] : catalogue)
            EXPECT_FALSE(translation.isEmpty())
                << language.toStdString() << " leaves \"" << source.toStdString() << "\" untranslated";
    }
}

TEST(Translations, ASwitchOfLanguageRewordsTheIssuesAction)
{
    ensureLaunched();
    ASSERT_TRUE(app().newProject());
    ASSERT_NE(OrvelloGui::instance(), nullptr);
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
        EXPECT_EQ(action->text(), QString::fromUtf8(c.text)) << c.language;
    }
    closeLocation();
}
