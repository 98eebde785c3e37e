/*
 * Keeps a process-wide register of the type codes declared for each pair of database name and
 * array id. Declaring and asking take the same mutex, so both may run on different threads.
 */
#include "talvik_core/archive/array_classes.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace Archive {

namespace {

struct ArrayClassTable
{
    std::mutex lock;
    std::map<std::pair<QString, uint32_t>, std::set<quint32>> classes;
};

ArrayClassTable &table()
{
    static ArrayClassTable instance;
    return instance;
}

} // namespace

void declareArrayClass(const QString &databaseName, uint32_t arrayId, quint32 typeCode)
{
    ArrayClassTable &classes = table();
    std::lock_guard guard(classes.lock);
    classes.classes[{databaseName, arrayId}].insert(typeCode);
}

std::optional<std::set<quint32>> arrayClasses(const QString &databaseName, uint32_t arrayId)
{
    ArrayClassTable &classes = table();
    std::lock_guard guard(classes.lock);
    const auto found = classes.classes.find({databaseName, arrayId});
    if (found == classes.classes.end())
        return std::nullopt;
    // Returns a copy made under the lock, so the caller can go on using it while other threads
    // declare more.
    return found->second;
}

} // namespace Archive
