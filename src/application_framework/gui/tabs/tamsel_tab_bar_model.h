#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Tamsel {

// The tabs of a document tab bar: the bar draws them and forwards every user
// request (select, close, move, rename) here; it changes its display only in
// answer to this model's signals. A view that shows a fixed set of tabs fills
// one with addTab; views whose tabs are stored records derive from it.
class TamselTabBarModel : public QObject
{
    Q_OBJECT
public:
    explicit TamselTabBarModel(QObject *parent = nullptr);
    ~TamselTabBarModel() override;

    // Appends an enabled tab and returns its index; the first tab becomes
    // current.
    int addTab(const QString &text, const QVariant &data = QVariant());
    // A negative index or one beyond the count appends; returns the index
    // used. The current tab stays the same tab.
    int insertTab(int index, const QString &text, const QVariant &data = QVariant());

    int count() const { return int(m_tabs.size()); }
    // A shared empty text out of range.
    const QString &tabText(int index) const;
    void setTabText(int index, const QString &text);
    QVariant tabData(int index) const;
    void setTabData(int index, const QVariant &data);
    // The first tab whose data equals the value, or -1.
    int findTab(const QVariant &data) const;
    // True out of range.
    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);
    int currentIndex() const { return m_currentIndex; }

    virtual void closeTab(int index);
    virtual void closeOtherTabs(int index);
    virtual void moveTab(int from, int to);
    virtual void clear();
    // The text the in-place editor starts from. A subclass may instead
    // return a hint and set *placeholder, which the editor then shows greyed.
    virtual QString editText(int index, bool *placeholder) const;
    virtual void renameTab(int index, const QString &text);
    // -1 clears the current tab; a disabled tab or an index out of range is
    // refused.
    virtual void setCurrentIndex(int index);
    virtual bool isTabEditable(int index) const;

    // What the user may do; the owner sets these and has the bar measure
    // its tabs again (TamselTabBar::updateTabSizes).
    bool closable = false;
    bool movable = false;
    bool editable = false;
    // Shown as one pseudo tab while there are no tabs, unless empty.
    QString placeholderText;

signals:
    void currentChanged(int index);
    void tabCountChanged();
    void tabMoved(int from, int to);
    void tabTextChanged(int index, const QString &text);

private:
    struct Tab
    {
        QString text;
        bool enabled = true;
        QVariant data;
    };

    bool isValid(int index) const { return index >= 0 && index < count(); }

    QList<Tab> m_tabs;
    int m_currentIndex = -1;
};

} // namespace Tamsel
