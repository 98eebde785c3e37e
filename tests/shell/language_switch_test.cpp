// After a switch to French the windows speak French: every text the main
// window shows (menus, tool bar, tabs, each view), the issues list and a load
// error is a translation from the French catalogue, a name from the user's
// data, or no word at all.
#include "shell_application.h"

#include "application_framework/gui/app/talvik_app.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "kiv/product_identity.h"
#include "orvello_test/temp_dir.h"
#include "shell/gui/issues_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace ShellTest;

namespace {

OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

// A text as the user reads it: no accelerator marks, no shortcut column, no
// rich-text markup.
QString readable(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    static const QRegularExpression cjkAccelerator(QStringLiteral(R"(\(&\w\))"));
    text.remove(cjkAccelerator);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

const QRegularExpression &wordPattern()
{
    static const QRegularExpression word(QStringLiteral(R"(\p{L}{2,})"));
    return word;
}

// The translations of one catalogue, as whole texts, as patterns for texts
// with arguments, and as the words they use.
class Catalogue
{
public:
    explicit Catalogue(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() &&
                (xml.name() == QLatin1String("translation") || xml.name() == QLatin1String("numerusform"))) {
                if (xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished"))
                    continue;
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!text.isEmpty())
                    add(text);
            }
        }
    }

    bool isEmpty() const { return m_texts.empty(); }
    void addWords(const QString &text)
    {
        for (const QRegularExpressionMatch &match : wordPattern().globalMatch(text))
            m_words.insert(match.captured(0).toLower());
    }

    // True when the text is a translation, or a translation whose arguments
    // are names, numbers or words of the catalogue.
    bool accepts(const QString &shown, const QStringList &names) const
    {
        const QString text = readable(shown);
        if (!wordPattern().match(text).hasMatch() || m_texts.count(text) || names.contains(text))
            return true;
        for (const QRegularExpression &pattern : m_patterns) {
            const QRegularExpressionMatch match = pattern.match(text);
            if (!match.hasMatch())
                continue;
            bool argumentsKnown = true;
            for (int i = 1; i <= match.lastCapturedIndex() && argumentsKnown; ++i)
                argumentsKnown = isKnownArgument(match.captured(i), names);
            if (argumentsKnown)
                return true;
        }
        return false;
    }

private:
    void add(const QString &translation)
    {
        const QString text = readable(translation);
        m_texts.insert(text);
        // A tool button shows its action's text without the dots.
        if (text.endsWith(QStringLiteral("...")))
            m_texts.insert(text.chopped(3));
        addWords(text);
        static const QRegularExpression placeholder(QStringLiteral("%(?:L?[0-9]+|n)"));
        if (!placeholder.match(text).hasMatch())
            return;
        QString pattern;
        qsizetype from = 0;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text)) {
            pattern +=
                QRegularExpression::escape(text.mid(from, match.capturedStart() - from)) + QStringLiteral("(.*)");
            from = match.capturedEnd();
        }
        pattern += QRegularExpression::escape(text.mid(from));
        m_patterns.emplace_back(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::DotMatchesEverythingOption);
    }

    bool isKnownArgument(const QString &argument, const QStringList &names) const
    {
        if (m_texts.count(argument.trimmed()))
            return true;
        for (const QString &name : names) {
            if (argument.contains(name))
                return true;
        }
        for (const QRegularExpressionMatch &match : wordPattern().globalMatch(argument)) {
            if (!m_words.count(match.captured(0).toLower()))
                return false;
        }
        return true;
    }

    std::set<QString> m_texts;
    std::set<QString> m_words;
    std::vector<QRegularExpression> m_patterns;
};

void addMenuTexts(QMenu *menu, QStringList &texts)
{
    texts.append(menu->title());
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        texts.append(action->text());
        if (action->menu())
            addMenuTexts(action->menu(), texts);
    }
}

// The texts a window shows: its title, menus, tool bar and every visible
// control's caption, header, choice and hint. The contents of lists and
// fields are the user's data and are left out.
QStringList visibleTexts(QWidget *window)
{
    QStringList texts{window->windowTitle().remove(QStringLiteral("[*]"))};
    if (auto *bar = window->findChild<QMenuBar *>()) {
        for (QAction *action : bar->actions()) {
            texts.append(action->text());
            if (action->menu())
                addMenuTexts(action->menu(), texts);
        }
    }
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            texts.append(label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            texts.append(button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            texts.append(group->title());
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            if (!combo->isEditable()) {
                for (int i = 0; i < combo->count(); ++i)
                    texts.append(combo->itemText(i));
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            texts.append(edit->placeholderText());
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts.append(tabs->tabText(i));
        } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
            if (!header->model())
                continue;
            for (int i = 0; i < header->count(); ++i) {
                if (!header->isSectionHidden(i))
                    texts.append(header->model()->headerData(i, header->orientation()).toString());
            }
        } else if (auto *toolbar = qobject_cast<QToolBar *>(widget)) {
            for (QAction *action : toolbar->actions()) {
                if (!action->isSeparator() && action->isVisible())
                    texts.append(action->text());
            }
        }
    }
    return texts;
}

class LanguageSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        ASSERT_FALSE(m_french.isEmpty());
        // Dates and days the locale spells out are French by the locale.
        const QLocale french(QLocale::French);
        for (int i = 1; i <= 12; ++i) {
            for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                m_french.addWords(french.monthName(i, format));
                m_french.addWords(french.standaloneMonthName(i, format));
                if (i <= 7) {
                    m_french.addWords(french.dayName(i, format));
                    m_french.addWords(french.standaloneDayName(i, format));
                }
            }
        }
        // The product names are no translations.
        m_names.append({QCoreApplication::applicationName(), ProductIdentity::siblingProductName()});
    }
    void TearDown() override
    {
        app().setLanguage(QString());
        closeLocation();
    }

    void expectFrench(const QStringList &texts, const char *where) const
    {
        for (const QString &text : texts) {
            EXPECT_TRUE(m_french.accepts(text, m_names))
                << where << " shows \"" << text.toStdString() << "\", which is no French translation";
        }
    }

    Catalogue m_french{QStringLiteral(ORVELLO_SOURCE_DIR "/translations/orvello_fr-FR.ts")};
    QStringList m_names;
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(LanguageSwitch, TheMainWindowAndEachViewShowNoEnglish)
{
    ASSERT_TRUE(app().newProject());
    app().setLanguage(QStringLiteral("fr-FR"));
    QCoreApplication::processEvents();
    KivWindow *window = gui().primaryWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    OrvelloViewTabBar *tabs = gui().tabBar(window);
    ASSERT_NE(tabs, nullptr);

    // The check itself tells English from French.
    EXPECT_FALSE(m_french.accepts(QStringLiteral("Show Issues..."), m_names));
    EXPECT_FALSE(m_french.accepts(QStringLiteral("Failed to open the location"), m_names));
    EXPECT_TRUE(m_french.accepts(QStringLiteral("Afficher les problèmes..."), m_names));

    for (int kind = 0; kind < 4; ++kind) {
        tabs->selectTab(kind);
        QCoreApplication::processEvents();
        ASSERT_EQ(gui().windowViewKind(window), kind);
        const std::string where = "view " + std::to_string(kind);
        expectFrench(visibleTexts(window), where.c_str());
        for (int tab = 0; tab < 4; ++tab)
            expectFrench({tabs->tab(tab)->text}, "the view tabs");
    }
    QStringList menuTexts;
    addMenuTexts(gui().toolbarMenu(), menuTexts);
    expectFrench(menuTexts, "the tool bar's menu");
    expectFrench({gui().issuesAction()->text()}, "the tool bar");
    EXPECT_EQ(gui().issuesAction()->text(), QStringLiteral("Afficher les problèmes..."));
}

TEST_F(LanguageSwitch, TheIssuesListShowsNoEnglish)
{
    ASSERT_TRUE(app().newProject());
    app().setLanguage(QStringLiteral("fr-FR"));
    QCoreApplication::processEvents();
    // A playlist on no panorama is an issue.
    Kiv::MediaMetaDataSource *metaData = EditCommands::mediaMetaDataSource();
    ASSERT_NE(metaData, nullptr);
    UndoController::instance()->push(new CreatePlaylistCommand(*metaData));
    IssuesWidgetBase *issues = gui().issuesWidget();
    ASSERT_NE(issues, nullptr);
    issues->show();
    QAbstractItemModel *model = issues->listView()->model();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, 10000);

    QStringList texts = visibleTexts(issues);
    const std::function<void(const QModelIndex &)> addRows = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            texts.append(index.data(Qt::DisplayRole).toString());
            addRows(index);
        }
    };
    addRows(QModelIndex());
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Non attribué à un panorama")))
        << texts.join(QLatin1Char('\n')).toStdString();
    expectFrench(texts, "the issues list");
    issues->hide();
}

TEST_F(LanguageSwitch, ALoadErrorShowsNoEnglish)
{
    app().setLanguage(QStringLiteral("fr-FR"));
    OrvelloTest::TempDir folder;
    const QString damaged = folder.writeFile(QStringLiteral("damaged.ovl"), QByteArray(64, 'x'));
    const QString gone = folder.filePath(QStringLiteral("gone.ovl"));
    m_names.append({damaged, gone});
    for (const QString &path : {damaged, gone}) {
        m_prompter.clear();
        const Talvik::Result<> opened = app().openProjectFile(path);
        EXPECT_FALSE(opened);
        const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
        ASSERT_EQ(errors.size(), 1u) << path.toStdString();
        EXPECT_TRUE(errors.front().message.text.contains(path));
        expectFrench(
            {errors.front().message.title, errors.front().message.text, errors.front().message.informativeText},
            "the load error");
    }
}
