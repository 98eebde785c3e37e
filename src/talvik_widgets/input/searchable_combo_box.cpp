/*
 * Replaces a combo box's popup with a search field above a filtered list. The popup wraps the
 * combo box's model in a proxy, so indexes inside the list are proxy indexes, while
 * setCurrentIndex takes and itemSelected carries source indexes, whose rows are the combo box's
 * own. The keyboard focus stays in the search field, and an event filter there turns keys into
 * moves, a choice or closing. A choice hides the popup first and then reaches the combo box, which
 * updates its current index and emits activated.
 */
#include "talvik_widgets/input/searchable_combo_box.h"

#include "talvik_widgets/input/search_field.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"

#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace Talvik {

SearchableComboBoxPopup::SearchableComboBoxPopup(SearchableComboBox *comboBox)
    : QWidget(comboBox, Qt::Popup), m_comboBox(comboBox)
{
    m_searchField = new SearchField(this);
    m_list = new ShrinkWrappedListView(this);
    m_list->setShrinkWrapOrientations({});
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchField);
    layout->addWidget(m_list);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterKeyColumn(0);
    m_proxy->setFilterRole(Qt::DisplayRole);
    m_list->setModel(m_proxy);
    // Focus given to the list goes to the search field, so typing still filters after a click on a
    // row.
    m_list->setFocusProxy(m_searchField);
    m_list->setIconSize(comboBox->iconSize());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::textChanged, this, &SearchableComboBoxPopup::setFilterText);
}

void SearchableComboBoxPopup::setFilterText(const QString &text)
{
    // Taken before the filter changes, because the list moves its current row as rows vanish, and
    // as a source index, because proxy rows shift. With Red, Green and Blue and Green current,
    // typing "bl" drops Green and makes Blue current.
    const QPersistentModelIndex before = currentSourceIndex();
    m_proxy->setFilterFixedString(text);
    // What Return takes must be the entry in view: the current one while the
    // filter still shows it, else the first one shown (not whichever
    // neighbour the list moved to as rows went), so that typing a name and
    // pressing Return picks it.
    const QModelIndex kept = before.isValid() ? m_proxy->mapFromSource(before) : QModelIndex();
    // When no row matches, this index is invalid too and there is nothing for Return to pick.
    const QModelIndex current = kept.isValid() ? kept : m_proxy->index(0, 0);
    if (current.isValid())
        m_list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
}

void SearchableComboBoxPopup::setModel(QAbstractItemModel *model)
{
    // Setting the same model again would reset the proxy, and with it the list's current row.
    if (m_proxy->sourceModel() != model)
        m_proxy->setSourceModel(model);
}

void SearchableComboBoxPopup::setShrinkWrapped(bool shrinkWrapped)
{
    m_list->setShrinkWrapOrientations(shrinkWrapped ? Qt::Vertical : Qt::Orientations());
}

void SearchableComboBoxPopup::setSpacing(int spacing)
{
    m_list->setSpacing(spacing);
}

void SearchableComboBoxPopup::setCurrentIndex(const QModelIndex &sourceIndex, QAbstractItemView::ScrollHint hint)
{
    // A row that the filter hides maps to an invalid index, so this counts on hideEvent having
    // emptied the filter after the last showing.
    const QModelIndex index = m_proxy->mapFromSource(sourceIndex);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index, hint);
}

QModelIndex SearchableComboBoxPopup::currentSourceIndex() const
{
    // Gives an invalid index when the list has no current row, which the callers test for before
    // choosing.
    return m_proxy->mapToSource(m_list->currentIndex());
}

void SearchableComboBoxPopup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Taking the focus also selects the field's text, through the FocusIn handling.
    m_searchField->setFocus(Qt::PopupFocusReason);
}

void SearchableComboBoxPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The cleared text reaches setFilterText through textChanged, so the next showing starts with
    // all rows.
    m_searchField->clear(); // and with it the filter
}

// Up and Down move through the shown rows while the search field keeps the
// focus; at either end the key goes on to the field.
bool SearchableComboBoxPopup::moveCurrent(int key)
{
    const int rows = m_proxy->rowCount();
    if (rows == 0)
        return false;
    // Without a current row, Up starts at the last row and Down at the first. Of three rows, Down
    // on row 2 gives false, and the search field then gets the key and emits downPressed.
    const QModelIndex current = m_list->currentIndex();
    int row = 0;
    if (key == Qt::Key_Up) {
        if (!current.isValid())
            row = rows - 1;
        else if (current.row() > 0)
            row = current.row() - 1;
        else
            return false;
    } else {
        if (!current.isValid())
            row = 0;
        else if (current.row() < rows - 1)
            row = current.row() + 1;
        else
            return false;
    }
    m_list->selectionModel()->setCurrentIndex(m_proxy->index(row, 0), QItemSelectionModel::ClearAndSelect);
    return true;
}

bool SearchableComboBoxPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The mouse press has already made the clicked row current, so the release only has to
        // confirm it.
        const QModelIndex index = currentSourceIndex();
        if (index.isValid() && (index.flags() & Qt::ItemIsEnabled) && (index.flags() & Qt::ItemIsSelectable)) {
            // Hiding clears the filter and so changes the proxy's rows; the index belongs to the
            // source model and still names the same entry.
            m_comboBox->hidePopup();
            emit itemSelected(index);
        }
        // The release is consumed even when the row cannot be chosen, and the popup then stays
        // open.
        return true;
    }
    if (watched == m_searchField) {
        if (event->type() == QEvent::FocusIn) {
            m_searchField->selectAll();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            switch (key) {
            // Closes at once even when a filter is typed, since this runs before the field's own
            // handling, which would just clear the text.
            case Qt::Key_Escape: m_comboBox->hidePopup(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Select: {
                const QModelIndex index = currentSourceIndex();
                if (index.isValid() && (index.flags() & Qt::ItemIsEnabled)) {
                    m_comboBox->hidePopup();
                    emit itemSelected(index);
                }
                // Consumed with or without a choice, so Return on an empty list does nothing and
                // leaves the popup open.
                return true;
            }
            case Qt::Key_Up:
            case Qt::Key_Down: return moveCurrent(key);
            default: return false;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

SearchableComboBox::SearchableComboBox(QWidget *parent) : QComboBox(parent)
{
}

void SearchableComboBox::showPopup()
{
    // The popup is built on the first showing and kept as a child of the combo box, so the signal
    // is connected once.
    const bool created = m_popup == nullptr;
    if (created) {
        m_popup = new SearchableComboBoxPopup(this);
        m_popup->setShrinkWrapped(m_popupShrinkWrapped);
        m_popup->setSpacing(m_popupSpacing);
        connect(m_popup, &SearchableComboBoxPopup::itemSelected, this, &SearchableComboBox::itemSelected);
    }
    // Repeated at each showing because the combo box may have been given another model in the
    // meantime.
    m_popup->setModel(model());

    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Some styles lay the popup over the combo box with the current entry in the middle; the
    // others just need that entry to be visible.
    const bool centred = style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this);
    // With nothing selected the current index is -1, which gives an invalid model index and no
    // current row in the list.
    m_popup->setCurrentIndex(model()->index(currentIndex(), 0, QModelIndex()),
                             centred ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    // Sizes the popup to its contents first, as the width and height below start from that size.
    m_popup->adjustSize();

    // Over the combo box, at least as wide, never below the screen's
    // available area (the list scrolls instead).
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int width = std::max(this->width(), m_popup->width());
    int height = m_popup->height();
    if (QScreen *screen = this->screen())
        height = std::min(height, screen->availableGeometry().bottom() - topLeft.y());
    m_popup->setGeometry(QRect(topLeft, QSize(width, height)));
    m_popup->show();

    if (created) {
        // Lay the first showing out with its final sizes.
        hidePopup();
        // Recurses just once: the popup exists by now, so the inner call finds created false.
        showPopup();
    }
}

void SearchableComboBox::hidePopup()
{
    // The popup may not exist yet, as nothing builds it before the first showing.
    if (m_popup)
        m_popup->hide();
    QComboBox::hidePopup();
}

void SearchableComboBox::itemSelected(const QModelIndex &index)
{
    // The current index is set before activated goes out, so receivers already read the new entry.
    // Choosing the current entry again changes nothing but is still announced.
    if (index.row() != currentIndex())
        setCurrentIndex(index.row());
    if (index.isValid())
        emit activated(index.row());
}

} // namespace Talvik
