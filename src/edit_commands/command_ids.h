#pragma once

// Undo command ids of the command classes that merge. QUndoStack offers a
// new command to the one below it only when both report the same id other
// than -1, so each mergeable class needs an id of its own; the classes draw
// them from one counter on first use, which keeps them distinct without a
// hand-kept table. The ids depend on the order of first use and are never
// stored.

// A process-wide counter of keys of type K, one per tag.
template<class K, class Tag>
class UniqueInstance
{
public:
    // The current value; the counter then counts on by one. GUI thread only,
    // like every command.
    static K nextKey()
    {
        static K counter{};
        return counter++;
    }
};

// The tag of the counter of mergeable undo command classes.
struct CompressibleCommandIdTag
{};

// The command id of the class, taken from the counter on the first call.
template<class CommandClass>
int compressibleCommandId()
{
    static const int id = UniqueInstance<int, CompressibleCommandIdTag>::nextKey();
    return id;
}
