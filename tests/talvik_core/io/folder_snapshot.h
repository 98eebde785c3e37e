#pragma once

#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

#include <map>

namespace IoTest {

// Relative path to contents; folders and links by a marker.
using Tree = std::map<QString, QByteArray>;

// The whole tree below root; the entry at the relative path leaveOut (a lock
// file, say) is not listed.
inline Tree snapshot(const QString &root, const QString &leaveOut = QString())
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(path);
        if (!leaveOut.isEmpty() && relative == leaveOut)
            continue;
        if (info.isSymLink())
            tree[relative] = "<link>";
        else if (info.isDir())
            tree[relative] = "<folder>";
        else
            tree[relative] = OrvelloTest::TempDir::readFile(path);
    }
    return tree;
}

} // namespace IoTest
