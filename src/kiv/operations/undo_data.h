#pragma once

namespace KivOperations {

// What a creating or deleting edit keeps from its first run, so that later
// undo and redo take out and put back the very same records under the same
// ids. Commands own their undo data through this base.
class UndoData
{
public:
    UndoData() = default;
    virtual ~UndoData();

protected:
    // Copying through the base would slice the kept records off.
    UndoData(const UndoData &) = default;
    UndoData(UndoData &&) = default;
    UndoData &operator=(const UndoData &) = default;
    UndoData &operator=(UndoData &&) = default;
};

} // namespace KivOperations
