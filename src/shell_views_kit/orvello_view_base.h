#pragma once

#include "shell_views_kit/orvello_view.h"
#include "talvik_core/archive/archive_object_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QToolBar;

// Every call a view receives, in arrival order across all views, as
// "<view>.<call>": the routing is only right when the order is.
namespace ViewCallLog {
QStringList &entries();
void record(const QString &view, const QString &call);
} // namespace ViewCallLog

// The base of a page: the tool bar it hands to the window's top row, a
// heading naming it (a page with a caption of its own hides it), the
// access levels for which it is read-only, whether it is the active page,
// and the record of the calls it took. A page overrides the calls its
// area listens to, each recording itself, so that tests can check the
// routing's order.
class OrvelloViewBase : public QWidget, public OrvelloView
{
    Q_OBJECT
public:
    // logName names the view in the call log and its objects ("<logName>View",
    // "<logName>ToolBar", "<logName>ToolAction"); viewName is the view's
    // untranslated name in the QObject context. The view edits for the
    // access levels in editingLevels and is read-only for every other one,
    // a level nobody has set included.
    OrvelloViewBase(const QString &logName, const char *viewName, QList<int> editingLevels, QWidget *parent);
    ~OrvelloViewBase() override;

    QWidget *widget() override { return this; }
    QWidget *toolbarWidget() const override;
    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void setAccessLevel(int level) override;
    bool isReadOnly() const override;

    const QStringList &calls() const { return m_calls; }
    int accessLevel() const { return m_accessLevel; }
    bool isActive() const { return m_active; }

protected:
    void record(const QString &call);
    void setActive(bool active);
    void changeEvent(QEvent *event) override;

    // "<call>(+added ~modified -removed)".
    template<class T>
    static QString changeText(const char *call, const Archive::ArrayChange<T> &change)
    {
        return countsText(call, change.added().size(), change.modified().size(), change.removed().size());
    }
    static QString countsText(const char *call, size_t added, size_t modified, size_t removed);
    // "<call>(arrayId,objectId)".
    static QString objectText(const char *call, const Archive::ObjectChangeSignal &change);
    static QString eventText(const char *call, const ArchiveObjectEvent &event);

private:
    void retranslate();

    QString m_logName;
    const char *m_viewName;
    QList<int> m_editingLevels;
    QLabel *m_label = nullptr;
    QToolBar *m_toolbar = nullptr;
    QStringList m_calls;
    int m_accessLevel = 255;
    bool m_active = false;
};
