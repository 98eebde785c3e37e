#pragma once

#include <QListView>
#include <QSize>

namespace Talvik {

// A list view whose size hint follows its rows in the chosen orientations,
// so that a layout can make the list exactly as tall (or wide) as its
// content. The hint is computed once and kept until the model, the root,
// the orientations or a caller invalidate it.
class ShrinkWrappedListView : public QListView
{
public:
    explicit ShrinkWrappedListView(QWidget *parent = nullptr);

    Qt::Orientations shrinkWrapOrientations() const { return m_orientations; }
    // Preferred size policy in the shrink-wrapped orientations, Fixed in the
    // others.
    void setShrinkWrapOrientations(Qt::Orientations orientations);

    // For callers that change what the rows show without the model saying so.
    void invalidateSizeHint();

    void setModel(QAbstractItemModel *model) override;
    void setRootIndex(const QModelIndex &index) override;
    QSize sizeHint() const override;

private:
    QSize computeSizeHint() const;

    mutable QSize m_sizeHint{-1, -1};
    Qt::Orientations m_orientations = Qt::Horizontal | Qt::Vertical;
};

} // namespace Talvik
