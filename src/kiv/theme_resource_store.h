#pragma once

#include "forvane/interface/themes/theme_resource_store.h"
#include "kiv/resource_manager.h"

namespace Kiv {

// The resource index of a working folder as the imported model's theme
// images see it: their images are stored as the index's own files.
class ThemeResourceStore final : public Forvane::ThemeResourceStore
{
public:
    explicit ThemeResourceStore(::ResourceManager &manager) : m_manager(manager) {}

    QUuid importData(const QString &folder, const QByteArray &bytes) override
    {
        return m_manager.importData(folder, bytes);
    }
    QString findResource(const QUuid &key) const override { return m_manager.findResource(key); }

private:
    ::ResourceManager &m_manager;
};

} // namespace Kiv
