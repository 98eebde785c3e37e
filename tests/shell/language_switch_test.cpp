// After a switch to French the windows speak French: every text the main
// window shows (menus, tool bar, tabs, each view), the issues list and the
// errors of a failed load or save, their causes included, is a translation
// from the French catalogue, a name from the user's data, or no word at all.
#include "shell_application.h"

#include "application_framework/gui/app/talvik_app.h"
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "controllers_views/play_action_type_model.h"
#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "forvane/triggers/date_time_mask.h"
#include "kiv/date_time_mask_summary.h"
#include "kiv/product_identity.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "edit_commands/play_action_operations.h"
#include "kiv/play_action.h"
#include "playlist_views/playlist_editor.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_picker_widget.h"
#include "schedule_views/remove_schedule_range_widget.h"
#include "schedule_views/schedule_view_widget.h"
#include "schedule_views/scheduled_event_edit_widget.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "scheduling/event/recurrence_rule.h"
#include "shell/gui/issues_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "talvik_core/archive/location_header.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/io/file_archive.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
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
#include <QToolButton>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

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
        // Window titles and date ranges join their parts with a dash, the
        // same in every language; each part is held to the rule of a
        // pattern's argument (dates are the locale's words and numbers).
        const QStringList parts = text.split(QStringLiteral(" - "));
        if (parts.size() > 1 && std::all_of(parts.begin(), parts.end(), [&](const QString &part) {
                return accepts(part, names) || isKnownArgument(part, names);
            }))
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

// What a window shows beyond its controls' captions: the titles and tabs of
// the tab strips, the palette of play actions and the dates of date fields.
QStringList shownTexts(QWidget *window)
{
    QStringList texts = visibleTexts(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto *title = qobject_cast<Tamsel::TamselTabTitle *>(widget)) {
            texts.append(title->text());
        } else if (auto *dates = qobject_cast<QDateTimeEdit *>(widget)) {
            texts.append(dates->text());
        } else if (auto *list = qobject_cast<QAbstractItemView *>(widget);
                   list && qobject_cast<PlayActionTypeModel *>(list->model())) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                texts.append(list->model()->index(row, 0).data().toString());
        }
    }
    // The tab strips of the playlist editor name its sections and browsers;
    // the other strips name the user's panoramas.
    for (PlaylistEditorWidget *editor : window->findChildren<PlaylistEditorWidget *>()) {
        if (!editor->isVisibleTo(window))
            continue;
        for (Tamsel::TamselTabBar *bar : editor->findChildren<Tamsel::TamselTabBar *>()) {
            if (!bar->isVisibleTo(window) || !bar->model())
                continue;
            for (int i = 0; i < bar->model()->count(); ++i)
                texts.append(bar->model()->tabText(i));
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
        ASSERT_FALSE(m_japanese.isEmpty());
        // Dates and days the locale spells out are the language's by the
        // locale.
        for (auto [catalogue, language] : {std::pair{&m_french, QLocale::French}, {&m_japanese, QLocale::Japanese}}) {
            const QLocale locale(language);
            for (int i = 1; i <= 12; ++i) {
                for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    catalogue->addWords(locale.monthName(i, format));
                    catalogue->addWords(locale.standaloneMonthName(i, format));
                    if (i <= 7) {
                        catalogue->addWords(locale.dayName(i, format));
                        catalogue->addWords(locale.standaloneDayName(i, format));
                    }
                }
            }
            // Languages written without spaces join a date's parts into one
            // word ("18日金曜日"): the words of every date of a year.
            for (QDate date(2026, 1, 1); date.year() == 2026; date = date.addDays(1)) {
                for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat})
                    catalogue->addWords(locale.toString(date, format));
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

    // A new location in English with an event that plays a new playlist:
    // the event, or noObjectId; *playlistId is its playlist.
    static quint32 newLocationWithAnEvent(qint32 *playlistId)
    {
        app().setLanguage(QString());
        if (!app().newProject())
            return Archive::noObjectId;
        const quint32 eventId = addEventPlayingANewPlaylist();
        if (eventId != Archive::noObjectId)
            *playlistId =
                Archive::ConstObjectPtr<Scheduling::Event>(Archive::getObject(Scheduling::Event::arrayId, eventId))
                    ->getDataObjectId();
        return eventId;
    }

    void expectFrench(const QStringList &texts, const char *where) const
    {
        for (const QString &text : texts) {
            EXPECT_TRUE(m_french.accepts(text, m_names))
                << where << " shows \"" << text.toStdString() << "\", which is no French translation";
        }
    }

    Catalogue m_french{QStringLiteral(ORVELLO_SOURCE_DIR "/translations/orvello_fr-FR.ts")};
    Catalogue m_japanese{QStringLiteral(ORVELLO_SOURCE_DIR "/translations/orvello_ja-JP.ts")};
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

// The user switches the language while the pages, the remove-range pop-up
// and the playlist editor with its rows are open: English, Japanese, English
// again, French. At each step every text of each of them is the language's,
// and back in English each shows what it showed before the switches.
TEST_F(LanguageSwitch, EveryOpenPageAndEditorFollowsEachSwitch)
{
    qint32 playlistId = -1;
    const quint32 eventId = newLocationWithAnEvent(&playlistId);
    ASSERT_NE(eventId, Archive::noObjectId);
    KivWindow *window = gui().primaryWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1366, 768);
    window->show();
    OrvelloViewTabBar *tabs = gui().tabBar(window);
    ASSERT_NE(tabs, nullptr);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    // Rows whose type boxes, fields and hints the editor words.
    const Kiv::DelayPlayAction delay(5);
    const Kiv::TriggerPlayAction trigger;
    for (const Kiv::PlayAction *action : std::initializer_list<const Kiv::PlayAction *>{&delay, &trigger})
        runPlaylistOperation(nullptr, playlistId, std::make_unique<InsertPlayActionOp>(*action, Kiv::Playlist::Main));
    // What the undo history names was worded when it was done.
    UndoController::instance()->clear();

    struct Step
    {
        const char *language;
        const Catalogue *catalogue; // none: English, as first shown
    };
    const Step steps[] = {{"", nullptr}, {"ja-JP", &m_japanese}, {"", nullptr}, {"fr-FR", &m_french}};
    struct Place
    {
        std::string where;
        std::function<QStringList()> texts;
    };
    const auto switchThrough = [&](const std::vector<Place> &places) {
        std::map<std::string, QStringList> english;
        for (const Step &step : steps) {
            app().setLanguage(QString::fromLatin1(step.language));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            QCoreApplication::processEvents();
            const std::string language = *step.language ? step.language : "English";
            for (const Place &place : places) {
                const QStringList texts = place.texts();
                EXPECT_FALSE(texts.isEmpty()) << place.where;
                if (!step.catalogue) {
                    const auto [first, isFirst] = english.try_emplace(place.where, texts);
                    if (!isFirst) {
                        EXPECT_EQ(texts.join(QLatin1Char('\n')).toStdString(),
                                  first->second.join(QLatin1Char('\n')).toStdString())
                            << place.where << " back in English";
                    }
                    continue;
                }
                for (const QString &text : texts) {
                    EXPECT_TRUE(step.catalogue->accepts(text, m_names))
                        << place.where << " in " << language << " shows \"" << text.toStdString() << '"';
                }
            }
        }
    };

    std::vector<Place> places;
    for (int kind = 0; kind < 4; ++kind) {
        places.push_back({"view " + std::to_string(kind), [&, kind] {
                              tabs->selectTab(kind);
                              QCoreApplication::processEvents();
                              return shownTexts(window);
                          }});
    }
    // The pop-up as the user opens it, from the Schedule page's tool bar.
    places.push_back({"the remove-range pop-up", [&] {
                          tabs->selectTab(2);
                          QCoreApplication::processEvents();
                          QToolButton *button = nullptr;
                          for (QToolButton *candidate : window->findChildren<QToolButton *>()) {
                              if (candidate->defaultAction() == schedule->rangeAction() && candidate->isVisible())
                                  button = candidate;
                          }
                          if (!button) {
                              ADD_FAILURE() << "the Schedule page's tool bar has no range button";
                              return QStringList();
                          }
                          QTest::mouseClick(button, Qt::LeftButton);
                          RemoveScheduleRangeWidget *range = schedule->rangeWidget();
                          if (!QTest::qWaitFor([&] { return range->isVisible(); }, 5000)) {
                              ADD_FAILURE() << "the pop-up did not open";
                              return QStringList();
                          }
                          EXPECT_EQ(range->toEdit()->date(), QDate::currentDate().addDays(-1));
                          const QStringList texts = shownTexts(range);
                          Talvik::Popover::close(range);
                          return texts;
                      }});
    switchThrough(places);

    // The playlist editor, open in its dialog while the language changes.
    OrvelloTest::ModalDriver driver;
    bool opened = false;
    driver.then([&](QWidget *dialog) {
        opened = true;
        auto *editor = dialog->findChild<PlaylistEditorWidget *>();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_GE(editor->actionList()->findChildren<QComboBox *>().size(), 2);
            // The panorama choice lists the user's panoramas by name.
            for (int i = 0; i < editor->panoramaEdit()->count(); ++i)
                m_names.append(editor->panoramaEdit()->itemText(i));
        }
        switchThrough({{"the playlist editor", [dialog] { return shownTexts(dialog); }}});
        static_cast<QDialog *>(dialog)->reject();
    });
    EXPECT_TRUE(schedule->editPlaylist(quint32(playlistId)));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(QLatin1Char('\n')).toStdString();
}

namespace {

// A window as the user sees it, kept under the name: read back from the X
// server when there is one, painted by the window itself on the offscreen
// platform.
void keepScreenshot(QWidget &window, const QString &name, QSize size)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        window.setFixedSize(size);
        window.show();
        QCoreApplication::processEvents();
    }
    OrvelloTest::keepScreenshot(window, name, size);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

// Each page, the event editor and the playlist editor on its Media tab, in
// each language, on a 1024 x 768 and a 1366 x 768 screen, kept as
// "language_<view or editor>_<language>_<width>.png" to be looked at.
TEST_F(LanguageSwitch, EachPageAndEditorInEachLanguageOnTwoScreens)
{
    qint32 playlistId = -1;
    const quint32 eventId = newLocationWithAnEvent(&playlistId);
    ASSERT_NE(eventId, Archive::noObjectId);
    KivWindow *window = gui().primaryWindow();
    ASSERT_NE(window, nullptr);
    OrvelloViewTabBar *tabs = gui().tabBar(window);
    ASSERT_NE(tabs, nullptr);
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    const Kiv::DelayPlayAction delay(5);
    runPlaylistOperation(nullptr, playlistId, std::make_unique<InsertPlayActionOp>(delay, Kiv::Playlist::Main));
    for (const char *language : {"en", "fr-FR", "ja-JP", "zh-CN"}) {
        app().setLanguage(qstrcmp(language, "en") == 0 ? QString() : QString::fromLatin1(language));
        QCoreApplication::processEvents();
        for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
            const QString suffix = QStringLiteral("_%1_%2").arg(QString::fromLatin1(language)).arg(screen.width());
            for (int kind = 0; kind < 4; ++kind) {
                tabs->selectTab(kind);
                QCoreApplication::processEvents();
                keepScreenshot(*window, QStringLiteral("language_view%1").arg(gui().windowViewKind(window)) + suffix,
                               screen);
            }
            OrvelloTest::ModalDriver driver;
            driver.then([&](QWidget *dialog) {
                if (auto *editor = dialog->findChild<PlaylistEditorWidget *>()) {
                    // The Media tab of the browsers.
                    for (Tamsel::TamselTabBar *bar : editor->findChildren<Tamsel::TamselTabBar *>()) {
                        if (bar->model() && bar->model()->count() == 2 && bar->isVisible())
                            bar->model()->setCurrentIndex(1);
                    }
                }
                keepScreenshot(*dialog, QStringLiteral("language_playlist_editor") + suffix, screen);
                static_cast<QDialog *>(dialog)->reject();
            });
            EXPECT_TRUE(schedule->editPlaylist(quint32(playlistId)));
            driver.then([&](QWidget *dialog) {
                keepScreenshot(*dialog, QStringLiteral("language_event_editor") + suffix,
                               dialog->sizeHint().expandedTo(QSize(600, 600)).boundedTo(screen));
                static_cast<QDialog *>(dialog)->reject();
            });
            schedule->editScheduledEvent(int(eventId));
            EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(QLatin1Char('\n')).toStdString();
        }
    }
    window->hide();
}

// French elides "de" before the vowel the product's name starts with, in the
// Help menu and in the about box's title alike.
TEST_F(LanguageSwitch, TheFrenchAboutEntryElidesBeforeTheProductName)
{
    ASSERT_TRUE(app().newProject());
    app().setLanguage(QStringLiteral("fr-FR"));
    QCoreApplication::processEvents();
    KivWindow *window = gui().primaryWindow();
    ASSERT_NE(window, nullptr);
    const QString about = QStringLiteral("À propos d'") + QCoreApplication::applicationName();
    QStringList entries;
    for (const QString &text : visibleTexts(window)) {
        if (readable(text).startsWith(QStringLiteral("À propos")))
            entries.append(readable(text));
    }
    ASSERT_FALSE(entries.isEmpty()) << "no about entry in the menus";
    for (const QString &entry : entries)
        EXPECT_EQ(entry, about);
    EXPECT_EQ(QCoreApplication::translate("OrvelloGui", "About %1").arg(QCoreApplication::applicationName()), about);
}

// The schedule's event editor is made with its page, in the language of the
// start; the user switches to French later and opens an event: every button
// of the dialog, the playlist picker's included, speaks French.
TEST_F(LanguageSwitch, TheEventEditorOpenedAfterTheSwitchShowsNoEnglish)
{
    ASSERT_TRUE(app().newProject());
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
    ASSERT_NE(schedule, nullptr);
    const quint32 eventId = addEventPlayingANewPlaylist();
    ASSERT_NE(eventId, Archive::noObjectId);
    app().setLanguage(QStringLiteral("fr-FR"));
    QCoreApplication::processEvents();

    QStringList texts;
    QStringList pickerButtons;
    OrvelloTest::ModalDriver driver;
    driver.then([&](QWidget *dialog) {
        texts = visibleTexts(dialog);
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(dialog))
                texts.append(button->text());
        }
        // On a real X server, the dialog as the user sees it.
        if (QGuiApplication::platformName() == QLatin1String("xcb") && QTest::qWaitForWindowExposed(dialog)) {
            QCoreApplication::processEvents();
            const QRect frame = dialog->frameGeometry();
            const QImage shown =
                dialog->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(OrvelloTest::isFlatColour(shown));
            QDir().mkpath(OrvelloTest::screenshotDirectory());
            EXPECT_TRUE(
                shown.save(QDir(OrvelloTest::screenshotDirectory()).filePath(QStringLiteral("event_editor_fr.png"))));
        }
        if (auto *picker = dialog->findChild<PlaylistPickerWidget *>()) {
            for (QAbstractButton *button :
                 {picker->form().newButton, picker->form().duplicateButton, picker->form().editButton})
                pickerButtons.append(button->text());
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    schedule->editScheduledEvent(int(eventId));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(texts.isEmpty()) << "the editor did not open";
    EXPECT_EQ(pickerButtons, (QStringList{QStringLiteral("Nouveau..."), QStringLiteral("Dupliquer et modifier..."),
                                          QStringLiteral("Modifier...")}));
    expectFrench(texts, "the event editor");
}

TEST_F(LanguageSwitch, TheIssuesListShowsNoEnglish)
{
    ASSERT_TRUE(app().newProject());
    app().setLanguage(QStringLiteral("fr-FR"));
    QCoreApplication::processEvents();
    // A playlist on no panorama is an issue. A new playlist goes to the
    // location's only panorama: it is taken off it.
    Kiv::MediaMetaDataSource *metaData = EditCommands::mediaMetaDataSource();
    ASSERT_NE(metaData, nullptr);
    auto *create = new CreatePlaylistCommand(*metaData);
    UndoController::instance()->push(create);
    ASSERT_GE(create->playlistId(), 0);
    UndoController::instance()->push(new SetPlaylistPanoramaCommand(*metaData, create->playlistId(), -1));
    IssuesWidgetBase *issues = gui().issuesWidget();
    ASSERT_NE(issues, nullptr);
    issues->show();
    QAbstractItemModel *model = issues->listView()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > 0; }, 10000)) << "no issue is listed";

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

namespace {

bool containsAny(const QString &text, const QStringList &parts)
{
    return std::any_of(parts.begin(), parts.end(), [&text](const QString &part) { return text.contains(part); });
}

// A location's packed contents: the folder's files under their names.
QByteArray packedFolder(const QString &folder)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    EXPECT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat));
    EXPECT_TRUE(archive.addPath(folder));
    EXPECT_TRUE(archive.close());
    return buffer.data();
}

} // namespace

// The header is sound, what it announces is not: the cause the archive or
// the database reports reaches the message in French.
TEST_F(LanguageSwitch, ALoadErrorOfADamagedArchiveShowsNoEnglish)
{
    OrvelloTest::TempDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, saved));
    closeLocation();
    const QByteArray bytes = OrvelloTest::TempDir::readFile(saved);
    QBuffer header;
    header.open(QIODevice::WriteOnly);
    ASSERT_TRUE(LocationIdentity::write(QUuid::createUuid(), &header));
    const qsizetype headerSize = header.data().size();
    ASSERT_GT(bytes.size(), headerSize + 128);
    const QByteArray packed = bytes.mid(headerSize);

    // The compressed stream of a new location is a few hundred bytes; the
    // file pads it to whole blocks, and the padding is no part of it.
    QByteArray flipped = packed;
    for (qsizetype i = 40; i < 72; ++i)
        flipped[i] = char(~flipped[i]);
    // A database whose header file cannot be read, packed soundly.
    const QString database = folder.filePath(QStringLiteral("damaged/archive.dreb"));
    ASSERT_TRUE(QDir().mkpath(database));
    folder.writeFile(QStringLiteral("damaged/archive.dreb/.kiv_project"), QByteArray(7, '\x7f'));

    const QStringList archiveCauses{QStringLiteral("Flux gzip tronqué"), QStringLiteral("Données gzip endommagées"),
                                    QStringLiteral("L'archive est endommagée")};
    struct Case
    {
        const char *name;
        QByteArray packed;
        QStringList causes;
    };
    const Case cases[] = {
        {"cut short", packed.left(128), archiveCauses},
        {"damaged inside", flipped, archiveCauses},
        {"no archive behind the header", QByteArray(4096, 'x'), archiveCauses},
        {"a database header cut short",
         packedFolder(database),
         {QStringLiteral("Erreur de lecture de l'en-tête du fichier")}},
    };
    app().setLanguage(QStringLiteral("fr-FR"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.writeFile(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".ovl"),
                                              bytes.left(headerSize) + c.packed);
        m_names.append(path);
        m_prompter.clear();
        EXPECT_FALSE(app().openProjectFile(path));
        const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
        ASSERT_EQ(errors.size(), 1u) << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
        const Talvik::PromptMessage &message = errors.front().message;
        EXPECT_TRUE(containsAny(message.text, c.causes)) << message.text.toStdString();
        // What failed and why join with French punctuation, not English.
        EXPECT_TRUE(message.text.contains(QStringLiteral(" : "))) << message.text.toStdString();
        expectFrench({message.title, message.text, message.informativeText}, "the load error");
    }
}

// A save that fails where the file is staged, and one that fails while the
// location is packed: the causes are French too.
TEST_F(LanguageSwitch, ASaveErrorShowsNoEnglish)
{
    OrvelloTest::TempDir folder;
    const QString blocker = folder.writeFile(QStringLiteral("blocker"), "not a folder");
    const QString saved = folder.filePath(QStringLiteral("saved.ovl"));
    struct Case
    {
        const char *name;
        std::function<QString()> prepare; // gives the path saved to
        QString cause;
    };
    const Case cases[] = {
        {"the folder is a file",
         [&] {
             EXPECT_TRUE(app().newProject());
             const QString path = blocker + QStringLiteral("/location.ovl");
             m_prompter.answerSaveFile(path);
             return path;
         },
         QStringLiteral("N'est pas un dossier")},
        {"a packed link leads nowhere",
         [&] {
             EXPECT_TRUE(saveNewLocation(m_prompter, saved));
             const QString link = app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/gone");
             EXPECT_EQ(::symlink("/nonexistent/target", QFile::encodeName(link).constData()), 0);
             OrvelloApp::markLocationModified();
             m_names.append(app().getWorkingFolderPath());
             return saved;
         },
         QStringLiteral("n'existe pas")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app().setLanguage(QString());
        m_prompter.clear();
        const QString path = c.prepare();
        m_names.append(path);
        app().setLanguage(QStringLiteral("fr-FR"));
        const Talvik::Result<> result = app().saveProject();
        EXPECT_FALSE(result);
        const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
        ASSERT_EQ(errors.size(), 1u) << result.error().toStdString() << '\n'
                                     << m_prompter.summaries().join(QLatin1Char('\n')).toStdString();
        const Talvik::PromptMessage &message = errors.front().message;
        EXPECT_TRUE(message.text.contains(c.cause)) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(QStringLiteral(" : "))) << message.text.toStdString();
        expectFrench({message.title, message.text, message.informativeText}, "the save error");
        closeLocation();
    }
}

// The schedule's short texts are whole sentences in each language: English
// reads as it always has, the others in their own order and list form.
TEST_F(LanguageSwitch, TimeSummariesAndDayListsFollowTheLanguage)
{
    using Forvane::DateTimeMask;
    const auto everyDateAt = [](int hour, int minute, int second, std::initializer_list<int> weekdays) {
        DateTimeMask mask;
        mask.setYears(DateTimeMask::Years().set());
        mask.setMonths(DateTimeMask::Months().set());
        mask.setDays(DateTimeMask::Days().set());
        DateTimeMask::Weekdays days;
        for (int day : weekdays)
            days.set(std::size_t(day));
        mask.setWeekdays(days);
        if (hour < 0)
            mask.setHours(DateTimeMask::Hours().set());
        else
            mask.setHours(DateTimeMask::Hours().set(std::size_t(hour)));
        mask.setMinutes(DateTimeMask::Minutes().set(std::size_t(minute)));
        mask.setSeconds(DateTimeMask::Seconds().set(std::size_t(second)));
        return mask;
    };
    const DateTimeMask hourlyOnSaturday = everyDateAt(-1, 15, 0, {6});
    const DateTimeMask hourlyOnWeekdays = everyDateAt(-1, 5, 9, {1, 2, 3, 4, 5});
    const DateTimeMask dailyEveryDay = everyDateAt(7, 30, 0, {0, 1, 2, 3, 4, 5, 6});
    const Scheduling::RecurrenceRule threeDays = Scheduling::RecurrenceRule::makeWeekly(0x15);

    struct Case
    {
        const char *language;
        DateTimeMask mask;
        const char *summary;
    };
    const Case cases[] = {
        {"", hourlyOnSaturday, "Hourly at 15m 00s on Saturday"},
        {"", hourlyOnWeekdays, "Hourly at 05m 09s on weekdays"},
        {"", dailyEveryDay, "07:30:00 every day"},
        {"fr-FR", hourlyOnSaturday, "Toutes les heures à 15 min 00 s le Samedi"},
        {"fr-FR", hourlyOnWeekdays, "Toutes les heures à 05 min 09 s en semaine"},
        {"fr-FR", dailyEveryDay, "07:30:00 tous les jours"},
        {"ja-JP", hourlyOnSaturday, "毎週土曜日 毎時 15分00秒"},
        {"zh-CN", dailyEveryDay, "每天 07:30:00"},
    };
    for (const Case &c : cases) {
        app().setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(Kiv::dateTimeMaskSummary(c.mask).toStdString(), c.summary) << c.language;
    }

    struct ListCase
    {
        const char *language;
        const char *text;
    };
    for (const ListCase &c :
         {ListCase{"", "Every Monday, Wednesday and Friday"}, ListCase{"ja-JP", "毎週月曜日、水曜日、金曜日"}}) {
        app().setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(ScheduleEditWidget::recurrenceDescription(threeDays).toStdString(), c.text) << c.language;
    }
}
