#include "playlist_views/override_view_widget.h"

OverrideViewWidget::OverrideViewWidget(NodeController *, PlaylistArchiveModel *, QWidget *parent)
    : PlaceholderView(QStringLiteral("override"), QT_TRANSLATE_NOOP("QObject", "Override"), {}, parent)
{
}

void OverrideViewWidget::activate()
{
    setActive(true);
}

void OverrideViewWidget::activate(ProgressHandler &)
{
    activate();
}

void OverrideViewWidget::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onOverridePropertiesChanged", change));
}

void OverrideViewWidget::onPlaylistArrayChanged()
{
    record(QStringLiteral("onPlaylistArrayChanged"));
}

void OverrideViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &)
{
    onPlaylistArrayChanged();
}

void OverrideViewWidget::onArchiveEdit()
{
    record(QStringLiteral("onArchiveEdit"));
}
