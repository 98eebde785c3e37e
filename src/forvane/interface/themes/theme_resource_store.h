#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace Forvane {

// What theme images need of the resource store of a working folder. The
// store itself belongs to the project model, which sits above the imported
// model; it hands an implementation of this to the theme image operations.
class ThemeResourceStore
{
public:
    virtual ~ThemeResourceStore() = default;

    // The key of an entry with the same content, or the bytes written to a
    // new file in the folder under a new key; null when the file cannot be
    // written.
    virtual QUuid importData(const QString &folder, const QByteArray &bytes) = 0;
    // The file of the key's entry; empty for a key without one.
    virtual QString findResource(const QUuid &key) const = 0;

protected:
    ThemeResourceStore() = default;
    ThemeResourceStore(const ThemeResourceStore &) = default;
    ThemeResourceStore &operator=(const ThemeResourceStore &) = default;
};

} // namespace Forvane
