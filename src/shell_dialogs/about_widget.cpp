#include "shell_dialogs/about_widget.h"

#include "application_framework/gui/app/talvik_app.h"
#include "shell_dialogs/shell_dialogs_resources.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <QVBoxLayout>

namespace {

const QString kStyleTemplate =
    QStringLiteral("DIV { margin-bottom: 10px; } PRE { white-space: pre-wrap } H3 { color: $H3_COLOUR }");

std::optional<QByteArray> readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logLine(LogLevel::Error, "About page text %s cannot be read", qPrintable(path));
        return std::nullopt;
    }
    return file.readAll();
}

// Plain text with CR LF or LF line ends as HTML lines. Licence texts hold
// addresses in angle brackets and placeholders like "<package>", which would
// otherwise vanish as unknown tags.
QString asHtmlLines(const QByteArray &text)
{
    QString html = QString::fromUtf8(text).toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return html;
}

// The year of a date as the compiler writes it: its last four characters.
QString yearOf(const QString &date)
{
    return date.size() <= 4 ? date : date.right(4);
}

} // namespace

AboutBuildInfo AboutBuildInfo::current()
{
    const VersionStamp stamp = VersionStamp::current();
    return {SoftwareVersion::toString(stamp.softwareVersion), stamp.commitId, stamp.buildDate,
            QString::fromLatin1(__TIME__)};
}

AboutWidget::AboutWidget(const QString &fullName, QWidget *parent)
    : AboutWidget(fullName, AboutBuildInfo::current(), parent)
{
}

AboutWidget::AboutWidget(const QString &fullName, const AboutBuildInfo &build, QWidget *parent)
    : QWidget(parent), m_fullName(fullName), m_build(build)
{
    initialiseShellDialogsResources();
    m_browser = new QTextBrowser(this);
    m_browser->setReadOnly(true);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

AboutWidget::~AboutWidget() = default;

QString AboutWidget::styleSheet(const QColor &linkColour)
{
    QString sheet = kStyleTemplate;
    return sheet.replace(QStringLiteral("$H3_COLOUR"), linkColour.name());
}

QString AboutWidget::ffmpegLicence(const QString &docFolder)
{
    const QString lgpl = QStringLiteral("GNU Lesser General Public License, version 2.1 or later");
    const QString gpl = QStringLiteral("GNU General Public License, version 2 or later");
    const QDir folder(docFolder);
    for (const QString &package :
         folder.entryList({QStringLiteral("libavcodec*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile copyright(folder.filePath(package + QStringLiteral("/copyright")));
        if (!copyright.open(QIODevice::ReadOnly))
            continue;
        // The package's own words on its binaries, in the file's comment;
        // the lines are folded, so the words are looked for as one line.
        const QString text = QString::fromUtf8(copyright.read(64 * 1024)).simplified();
        if (text.contains(QStringLiteral("binaries are licensed under GPL v2+")))
            return gpl + QStringLiteral(", as this system's packages are built (most of FFmpeg's own files: ") + lgpl +
                   QLatin1Char(')');
        return lgpl;
    }
    return lgpl + QStringLiteral("; ") + gpl + QStringLiteral(" where the build takes FFmpeg's GPL parts");
}

QString AboutWidget::pageHtml(const QString &fullName, const AboutBuildInfo &build)
{
    initialiseShellDialogsResources();
    const std::optional<QByteArray> page = readResource(QStringLiteral(":/about.html"));
    if (!page)
        return {};
    QString html = QString::fromUtf8(*page);
    html.replace(QStringLiteral("$FULLNAME"), fullName);
    html.replace(QStringLiteral("$VERSION"), build.version + QStringLiteral(" (Revision %1)").arg(build.revision));
    html.replace(QStringLiteral("$DATE"), build.date);
    html.replace(QStringLiteral("$TIME"), build.time);
    // Four digits: a copyright year of "24" reads as a mistake.
    html.replace(QStringLiteral("$YEAR"), yearOf(build.date));
    if (std::optional<QByteArray> eula = readResource(QStringLiteral(":/eula.txt"))) {
        eula->replace("$YEAR", yearOf(build.date).toUtf8());
        html.replace(QStringLiteral("$EULA"), asHtmlLines(*eula));
    }
    if (std::optional<QByteArray> licences = readResource(QStringLiteral(":/source_licenses.txt"))) {
        licences->replace("$FFMPEG_LICENCE", ffmpegLicence().toUtf8());
        html.replace(QStringLiteral("$LICENSE"), asHtmlLines(*licences));
    }
    return html;
}

void AboutWidget::buildPage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTextDocument *document = m_browser->document();
    document->clear();
    document->addResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("format.css")),
                          styleSheet(palette().color(QPalette::Link)));
    m_browser->setHtml(pageHtml(m_fullName, m_build));
    m_pageBuilt = true;
    ++m_buildCount;
    QApplication::restoreOverrideCursor();
}

void AboutWidget::showEvent(QShowEvent *event)
{
    if (!m_pageBuilt)
        buildPage();
    QWidget::showEvent(event);
}

bool AboutWidget::event(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        if (isVisible())
            buildPage();
        else
            m_pageBuilt = false;
    }
    return QWidget::event(event);
}

QWidget *makeAboutBox(QWidget *parent, const QString &productName, const QString &fullName)
{
    auto *box = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                                        Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    box->setWindowTitle(QCoreApplication::translate("OrvelloGui", "About %1").arg(productName));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AboutWidget(fullName, box), 1);
    // A window manager's close button is not always there (a kiosk session,
    // a bare X server), and Escape is no one's first guess: the box closes
    // from a button of its own, which also takes Return.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
    buttons->setObjectName(QStringLiteral("aboutButtons"));
    const int margin = box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box);
    buttons->setContentsMargins(margin, margin, margin, margin);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    if (QPushButton *close = buttons->button(QDialogButtonBox::Close)) {
        close->setDefault(true);
        close->setFocus(Qt::OtherFocusReason);
    }
    layout->addWidget(buttons);
    // 700 x 800 where the screen has room; on a small one the box keeps its
    // title bar and buttons on the screen, the page scrolls instead.
    QSize size(700, 800);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        size = size.boundedTo(screen->availableGeometry().size() - QSize(0, titleBar));
    }
    box->resize(size);
    return box;
}

namespace {

// Centred over its window, a box that fits the screen can still hang over an
// edge: the window may be larger than the screen, and the frame adds its
// border. Once shown, with its frame known, the box is moved inside.
void moveInsideScreen(QWidget *box)
{
    const QScreen *screen = box->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frameMargins = box->frameGeometry().size() - box->size();
    if (box->frameGeometry().width() > available.width() || box->frameGeometry().height() > available.height())
        box->resize(box->size().boundedTo(available.size() - frameMargins));
    const QRect frame = box->frameGeometry();
    const int x =
        std::clamp(frame.x(), available.left(), std::max(available.left(), available.right() + 1 - frame.width()));
    const int y =
        std::clamp(frame.y(), available.top(), std::max(available.top(), available.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        box->move(x, y);
}

} // namespace

void showAboutBox(QWidget *parent, const QString &productName, const QString &fullName)
{
    std::unique_ptr<QWidget> box(makeAboutBox(parent, productName, fullName));
    QTimer::singleShot(0, box.get(), [shown = box.get()] { moveInsideScreen(shown); });
    static_cast<QDialog *>(box.get())->exec();
}

namespace {

// The help page in a window of the application, for a desktop without a
// browser to hand it to. One window, raised again on the next Help.
void showHelpWindow(const QUrl &url, QWidget *parent)
{
    static QPointer<QDialog> window;
    if (!window) {
        window = new QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                         Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setFrameShape(QFrame::NoFrame);
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        QSize size(800, 700);
        if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() -
                                  QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window)));
        window->resize(size);
    }
    auto *browser = window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    browser->setSource(url);
    window->setWindowTitle(browser->documentTitle().isEmpty() ? QCoreApplication::translate("OrvelloGui", "Help")
                                                              : browser->documentTitle());
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

QUrl openHelpPage(QWidget *parent)
{
    const QString path = TalvikApp::findResourceFile(QStringLiteral("help/Default.htm"));
    if (path.isEmpty()) {
        logLine(LogLevel::Warning, "The help page help/Default.htm is not installed");
        Talvik::showError(QCoreApplication::translate("OrvelloGui", "Help"),
                          QCoreApplication::translate("OrvelloGui", "The help is not installed with this copy of "
                                                                    "the program."),
                          QCoreApplication::translate("OrvelloGui", "Install the program again to get it back."));
        return {};
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (QDesktopServices::openUrl(url))
        return url;
    // No browser to hand it to (no xdg-open, say): the page is plain HTML
    // that a text browser shows well enough.
    logLine(LogLevel::Info, "No browser took the help page %s; showing it in a window", qPrintable(path));
    showHelpWindow(url, parent);
    return url;
}
