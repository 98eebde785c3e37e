#include "application_framework/gui/views/splitter_geometry_manager.h"

#include "application_framework/settings/versioned_settings.h"

SplitterGeometryManager *SplitterGeometryManager::instance()
{
    static SplitterGeometryManager *manager = new SplitterGeometryManager;
    return manager;
}

void SplitterGeometryManager::addSplitter(QSplitter *splitter, int widgetIndex, const QString &key, int defaultSize)
{
    const auto found = m_entries.find(splitter);
    // An address that a destroyed splitter left behind may come back with a
    // new splitter; that one registers afresh.
    if (found != m_entries.end() && found->second.splitter)
        return;
    // A view built again registers its new splitter under the old one's key;
    // the size the old one left behind must not be saved over the new one's.
    std::erase_if(m_entries, [&key](const auto &entry) { return !entry.second.splitter && entry.second.key == key; });
    m_entries[splitter] = Entry{splitter, widgetIndex, key, defaultSize};
    connect(splitter, &QSplitter::splitterMoved, this, &SplitterGeometryManager::onSplitterMoved, Qt::UniqueConnection);
}

void SplitterGeometryManager::onSplitterMoved()
{
    const auto found = m_entries.find(qobject_cast<QSplitter *>(sender()));
    if (found == m_entries.end() || !found->second.splitter)
        return;
    Entry &entry = found->second;
    entry.size = entry.splitter->sizes().value(entry.widgetIndex, entry.size);
}

void SplitterGeometryManager::restoreSizes()
{
    VersionedSettings &settings = VersionedSettings::instance();
    for (auto &[address, entry] : m_entries) {
        if (!entry.splitter)
            continue;
        entry.size = settings.value(entry.key, entry.size).toInt();
        entry.splitter->setSizes(entry.widgetIndex == 0 ? QList<int>{entry.size, 1} : QList<int>{1, entry.size});
    }
}

void SplitterGeometryManager::saveSizes()
{
    VersionedSettings &settings = VersionedSettings::instance();
    for (const auto &[address, entry] : m_entries)
        settings.setValue(entry.key, QVariant(entry.size));
}

int SplitterGeometryManager::size(QSplitter *splitter) const
{
    const auto found = m_entries.find(splitter);
    return found == m_entries.end() ? -1 : found->second.size;
}
