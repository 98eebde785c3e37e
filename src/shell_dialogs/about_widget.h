#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

// What the about page says of the build: version and source revision, the
// date as the compiler writes it ("Mar  7 2024") and the time "hh:mm:ss".
struct AboutBuildInfo
{
    QString version;
    QString revision;
    QString date;
    QString time;

    static AboutBuildInfo current();
};

// The about page: the product's name, the build, the licence agreement and
// the components' licences, from texts compiled into the program.
class AboutWidget : public QWidget
{
    Q_OBJECT
public:
    // The full name must outlive the widget: it is one of the product's
    // process-wide names.
    AboutWidget(const QString &fullName, QWidget *parent = nullptr);
    AboutWidget(const QString &fullName, const AboutBuildInfo &build, QWidget *parent = nullptr);
    ~AboutWidget() override;

    QTextBrowser *browser() const { return m_browser; }
    bool isPageBuilt() const { return m_pageBuilt; }
    int buildCount() const { return m_buildCount; }

    // The page's HTML for this build, the style sheet's link colour filled in.
    static QString pageHtml(const QString &fullName, const AboutBuildInfo &build);
    static QString styleSheet(const QColor &linkColour);
    // The terms the FFmpeg libraries on this system come under, as the
    // copyright file of their package (under docFolder, libavcodec*) says:
    // FFmpeg's own files are mostly LGPL, but a build that takes its GPL
    // parts (Debian's, with libx264 and libpostproc) is GPL as a whole.
    // Without such a file both are named.
    static QString ffmpegLicence(const QString &docFolder = QStringLiteral("/usr/share/doc"));

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildPage();

    QTextBrowser *m_browser = nullptr;
    bool m_pageBuilt = false;
    int m_buildCount = 0;
    const QString &m_fullName;
    AboutBuildInfo m_build;
};

// The About action: a modal box over the parent, 700 by 800, titled
// "About <product name>".
void showAboutBox(QWidget *parent, const QString &productName, const QString &fullName);
// The about box without running it, for callers that show it themselves.
QWidget *makeAboutBox(QWidget *parent, const QString &productName, const QString &fullName);

// The Help action: the help page the application ships, opened in the
// system's browser, or, when the desktop has none to hand it to, in a window
// of the application over the parent. The URL opened; empty when the page is
// missing, which the user is told.
QUrl openHelpPage(QWidget *parent = nullptr);
