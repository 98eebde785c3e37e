/*
 * Implements the shared part of a page: a centred heading, a toolbar with one action, and a record
 * of the calls the page took. The lifecycle calls change a small piece of state and then go
 * through record, which writes to the page's own list and to the log that all pages share. Texts
 * are set in retranslate, both at construction and on a language change.
 */
#include "shell_views_kit/orvello_view_base.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

QStringList &ViewCallLog::entries()
{
    // Built on first use and returned by reference, so callers read and change the one shared
    // list.
    static QStringList log;
    return log;
}

void ViewCallLog::record(const QString &view, const QString &call)
{
    entries().append(view + QLatin1Char('.') + call);
}

// viewName is kept as a pointer and translated again later, so it must outlive the view, as a
// string literal does. retranslate comes last because it uses both the label and the toolbar.
OrvelloViewBase::OrvelloViewBase(const QString &logName, const char *viewName, QList<int> editingLevels,
                                 QWidget *parent)
    : QWidget(parent), m_logName(logName), m_viewName(viewName), m_editingLevels(std::move(editingLevels))
{
    setObjectName(logName + QStringLiteral("View"));
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    // The toolbar goes into the top row of whichever window shows the view,
    // so it has no parent here and the view deletes it.
    m_toolbar = new QToolBar;
    m_toolbar->setObjectName(logName + QStringLiteral("ToolBar"));
    auto *action = m_toolbar->addAction(QString());
    action->setObjectName(logName + QStringLiteral("ToolAction"));
    connect(action, &QAction::triggered, this, [this] { record(QStringLiteral("toolAction")); });
    retranslate();
}

OrvelloViewBase::~OrvelloViewBase()
{
    // Deleting a widget also detaches it from its parent, so the bar may still sit in a window at
    // this point.
    delete m_toolbar;
}

QWidget *OrvelloViewBase::toolbarWidget() const
{
    return m_toolbar;
}

void OrvelloViewBase::activate(ProgressHandler &)
{
    setActive(true);
}

void OrvelloViewBase::deactivate()
{
    setActive(false);
}

void OrvelloViewBase::setAccessLevel(int level)
{
    m_accessLevel = level;
    record(QStringLiteral("setAccessLevel(%1)").arg(level));
}

bool OrvelloViewBase::isReadOnly() const
{
    // With editing levels 0 and 1, level 1 gives false, while level 2 or the initial 255 gives
    // true.
    return !m_editingLevels.contains(m_accessLevel);
}

void OrvelloViewBase::record(const QString &call)
{
    m_calls.append(call);
    ViewCallLog::record(m_logName, call);
}

void OrvelloViewBase::setActive(bool active)
{
    m_active = active;
    record(active ? QStringLiteral("activate") : QStringLiteral("deactivate"));
}

void OrvelloViewBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString OrvelloViewBase::countsText(const char *call, size_t added, size_t modified, size_t removed)
{
    // Counts 2, 0 and 1 give "call(+2 ~0 -1)". The name is filled in first, so it must not itself
    // contain a marker such as %1.
    return QStringLiteral("%1(+%2 ~%3 -%4)").arg(QLatin1String(call)).arg(added).arg(modified).arg(removed);
}

QString OrvelloViewBase::objectText(const char *call, const Archive::ObjectChangeSignal &change)
{
    return QStringLiteral("%1(%2,%3)").arg(QLatin1String(call)).arg(change.arrayId).arg(change.objectId);
}

QString OrvelloViewBase::eventText(const char *call, const ArchiveObjectEvent &event)
{
    return QStringLiteral("%1(%2,%3)").arg(QLatin1String(call)).arg(event.arrayId).arg(event.singleObjectId());
}

void OrvelloViewBase::retranslate()
{
    const QString name = QCoreApplication::translate("QObject", m_viewName);
    // The label shows rich text, so a name with "&" or "<" has to be escaped; the action takes it
    // plain.
    m_label->setText(QStringLiteral("<h2>%1</h2>").arg(name.toHtmlEscaped()));
    if (!m_toolbar->actions().isEmpty())
        m_toolbar->actions().first()->setText(name);
}
