#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QModelIndex>
#include <QWidget>

class QSortFilterProxyModel;

namespace Talvik {

class SearchField;
class SearchableComboBox;
class ShrinkWrappedListView;

// The drop-down of a SearchableComboBox: a search field over a list that
// shows only the entries containing the typed text, navigable with the
// arrow keys while typing.
class SearchableComboBoxPopup : public QWidget
{
    Q_OBJECT

public:
    explicit SearchableComboBoxPopup(SearchableComboBox *comboBox);

    void setModel(QAbstractItemModel *model);
    void setShrinkWrapped(bool shrinkWrapped);
    void setSpacing(int spacing);
    // Makes the entry (an index of the combo box's model) current and
    // scrolls to it.
    void setCurrentIndex(const QModelIndex &sourceIndex, QAbstractItemView::ScrollHint hint);

    SearchField *searchField() const { return m_searchField; }
    ShrinkWrappedListView *listView() const { return m_list; }

public slots:
    void setFilterText(const QString &text);

signals:
    // An index of the combo box's model.
    void itemSelected(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QModelIndex currentSourceIndex() const;
    bool moveCurrent(int key);

    SearchField *m_searchField = nullptr;
    ShrinkWrappedListView *m_list = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    SearchableComboBox *m_comboBox = nullptr;
};

// A combo box whose drop-down is a searchable list.
class SearchableComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SearchableComboBox(QWidget *parent = nullptr);

    // Take effect when the popup is first made.
    void setPopupShrinkWrapped(bool shrinkWrapped) { m_popupShrinkWrapped = shrinkWrapped; }
    void setPopupSpacing(int spacing) { m_popupSpacing = spacing; }

    void showPopup() override;
    void hidePopup() override;

    // Null until the first showing.
    SearchableComboBoxPopup *popup() const { return m_popup; }

public slots:
    // An index of the combo box's model.
    void itemSelected(const QModelIndex &index);

private:
    SearchableComboBoxPopup *m_popup = nullptr;
    bool m_popupShrinkWrapped = false;
    int m_popupSpacing = 0;
};

} // namespace Talvik
