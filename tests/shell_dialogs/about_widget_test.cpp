#include "shell_dialogs/about_widget.h"

#include "orvello_test/temp_dir.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>
#include <QScopeGuard>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

const QString kFullName = QStringLiteral("Quenta Orvello");

AboutBuildInfo build()
{
    return {QStringLiteral("1.0.0"), QStringLiteral("abc123def456"), QStringLiteral("Mar  7 2024"),
            QStringLiteral("09:05:01")};
}

TEST(AboutPage, PlaceholdersAreFilled)
{
    const QString html = AboutWidget::pageHtml(kFullName, build());
    ASSERT_FALSE(html.isEmpty());
    const char *expected[] = {
        "Quenta Orvello",
        "1.0.0 (Revision abc123def456)",
        "Mar  7 2024",
        "09:05:01",
        "Copyright &copy; 2024 Quenta Controls",
        "Copyright (c) 2024 Quenta Controls.", // inside the licence agreement
        "END-USER LICENCE AGREEMENT (PLACEHOLDER)<br/>",
        "Qt 6 (qt6-base, qt6-svg, qt6-declarative)",
        // Angle brackets of the plain texts are kept as text.
        "/usr/share/doc/&lt;package&gt;/copyright",
    };
    for (const char *text : expected)
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    for (const char *placeholder : {"$FULLNAME", "$VERSION", "$DATE", "$TIME", "$YEAR", "$EULA", "$LICENSE"})
        EXPECT_FALSE(html.contains(QString::fromLatin1(placeholder))) << placeholder;
    EXPECT_FALSE(html.contains(QStringLiteral("\n2024"))) << "only whole four-digit years";
    EXPECT_FALSE(html.contains(QStringLiteral(" 24 Quenta")));
}

// The FFmpeg libraries' terms are those of the packages on the system: a
// build with FFmpeg's GPL parts, as Debian 12's, is GPL v2+ as a whole; a
// system without their copyright file is told both.
TEST(AboutPage, TheFfmpegLicenceIsThatOfTheInstalledPackages)
{
    const QString gplComment = QStringLiteral(
        "Comment:\n Most files in FFmpeg are licensed under the GNU Lesser General Public License\n"
        " version 2.1 or later (LGPL v2.1+).\n .\n For building the default Debian packages some of the GPL\n"
        " licensed files are used,\n so the resulting binaries are licensed under GPL v2+.\n");
    const struct
    {
        const char *name;
        QString copyright; // empty: no package
        const char *licence;
    } cases[] = {
        {"GPL build", gplComment,
         "GNU General Public License, version 2 or later, as this system's packages are built (most of FFmpeg's "
         "own files: GNU Lesser General Public License, version 2.1 or later)"},
        {"LGPL build", QStringLiteral("Comment:\n Licensed under the LGPL v2.1+.\n"),
         "GNU Lesser General Public License, version 2.1 or later"},
        {"no package", QString(),
         "GNU Lesser General Public License, version 2.1 or later; GNU General Public License, version 2 or later "
         "where the build takes FFmpeg's GPL parts"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::TempDir folder;
        if (!c.copyright.isEmpty()) {
            ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("libavcodec59")));
            folder.writeFile(QStringLiteral("libavcodec59/copyright"), c.copyright.toUtf8());
        }
        EXPECT_EQ(AboutWidget::ffmpegLicence(folder.path()).toStdString(), c.licence);
    }
    // This system's packages, on the page the About box shows.
    const QString html = AboutWidget::pageHtml(kFullName, build());
    EXPECT_TRUE(html.contains(AboutWidget::ffmpegLicence().toHtmlEscaped()));
    EXPECT_FALSE(html.contains(QStringLiteral("$FFMPEG_LICENCE")));
    if (QFileInfo::exists(QStringLiteral("/usr/share/doc/libavcodec59/copyright"))) {
        EXPECT_TRUE(html.contains(QStringLiteral("libswresample): GNU General Public License, version 2 or later")))
            << "Debian 12's FFmpeg is GPL v2+";
    }
}

TEST(AboutPage, YearIsTheLastFourCharactersOfTheDate)
{
    struct Case
    {
        const char *date;
        const char *year;
    } cases[] = {{"Dec 31 1999", "1999"}, {"Jan  1 2031", "2031"}, {"2025", "2025"}, {"", ""}};
    for (const Case &c : cases) {
        AboutBuildInfo info = build();
        info.date = QString::fromLatin1(c.date);
        const QString html = AboutWidget::pageHtml(kFullName, info);
        EXPECT_TRUE(html.contains(QStringLiteral("Copyright &copy; %1 Quenta").arg(QLatin1String(c.year)))) << c.date;
    }
}

TEST(AboutPage, HeadingsTakeTheLinkColour)
{
    EXPECT_EQ(AboutWidget::styleSheet(QColor(0x12, 0x34, 0x56)),
              QStringLiteral("DIV { margin-bottom: 10px; } PRE { white-space: pre-wrap } H3 { color: #123456 }"));
}

TEST(AboutBox, TitleSizeAndOneBuildPerBox)
{
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<QWidget> box(makeAboutBox(nullptr, QStringLiteral("Orvello"), kFullName));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("About Orvello"));
        // 700 x 800, or as much of it as the screen holds below a title bar.
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() -
                           QSize(0, box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get()));
        EXPECT_EQ(box->size(), QSize(700, 800).boundedTo(room));
        auto *about = box->findChild<AboutWidget *>();
        ASSERT_TRUE(about);
        EXPECT_FALSE(about->isPageBuilt());
        box->show();
        EXPECT_EQ(about->buildCount(), 1);
        EXPECT_TRUE(about->browser()->toPlainText().contains(kFullName));
        box->hide();
        box->show();
        EXPECT_EQ(about->buildCount(), 1);
    }
}

TEST(AboutBox, AStyleChangeRebuildsAtOnceWhenShownElseAtTheNextShow)
{
    AboutWidget about(kFullName, build());
    about.show();
    EXPECT_EQ(about.buildCount(), 1);
    QPalette palette = about.palette();
    palette.setColor(QPalette::Link, QColor(0xAA, 0x11, 0x22));
    about.setPalette(palette);
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(&about, &styleChange);
    EXPECT_GE(about.buildCount(), 2);
    const QVariant sheet =
        about.browser()->document()->resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("format.css")));
    EXPECT_TRUE(sheet.toString().contains(QStringLiteral("#aa1122")));

    about.hide();
    const int built = about.buildCount();
    QCoreApplication::sendEvent(&about, &styleChange);
    EXPECT_EQ(about.buildCount(), built);
    EXPECT_FALSE(about.isPageBuilt());
    about.show();
    EXPECT_EQ(about.buildCount(), built + 1);
}

class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { urls << url; }

public:
    QList<QUrl> urls;
};

TEST(HelpPage, OpensTheShippedPageInTheBrowser)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QUrl url = openHelpPage();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("help/Default.htm")));
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    EXPECT_EQ(catcher.urls, QList<QUrl>{url});
}

// Without a browser to hand the page to (the offscreen platform has none, as
// a desktop without xdg-open), the page opens in a window of the program.
TEST(HelpPage, WithoutABrowserThePageOpensInAWindowOfItsOwn)
{
    const QUrl url = openHelpPage();
    ASSERT_TRUE(url.isLocalFile());
    QDialog *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("HelpWindow") && widget->isVisible())
            window = qobject_cast<QDialog *>(widget);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvello Help"));
    auto *browser = window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Orvello Help")));
    // A second Help raises the same window.
    openHelpPage();
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += widget->objectName() == QStringLiteral("HelpWindow") ? 1 : 0;
    EXPECT_EQ(windows, 1);
    window->close();
}

// The page says what the program does: the feedback form, which sends only
// in a copy built with the settings for it, and the two kinds of login,
// under the texts of the program's own menus and buttons.
TEST(HelpPage, SaysWhatFeedbackAndTheLoginsDo)
{
    const QUrl url = openHelpPage();
    ASSERT_TRUE(url.isLocalFile());
    QDialog *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("HelpWindow") && widget->isVisible())
            window = qobject_cast<QDialog *>(widget);
    ASSERT_NE(window, nullptr);
    const auto closeWindow = qScopeGuard([window] { window->close(); });
    auto *browser = window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    const QString page = browser->toPlainText().simplified();
    for (const char *said : {
             // Feedback: a form, an address for the answer, attachments, and
             // no sending without the build's settings.
             "Send Feedback opens a form",
             "e-mail address",
             "attach files",
             "built without the settings for sending feedback",
             // The location's users and their levels.
             "Security...",
             "Login...",
             "Admin",
             "Schedule",
             "Override",
             // The controllers' own logins, which the location keeps.
             "select the controller and press Login",
             "remembers the login",
         })
        EXPECT_TRUE(page.contains(QString::fromUtf8(said))) << said;
    EXPECT_FALSE(page.contains(QStringLiteral("Send Feedback sends a message"))) << "the form sends, when it can";
}

} // namespace

#include "about_widget_test.moc"
