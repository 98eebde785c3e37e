/*
 * Gives every archive failure two texts: a plain message with the code and ids for the log, and a
 * readable one for the user. The log message is formatted once, in the constructor, and what()
 * only hands it out. The readable text comes from a table built at start-up and keyed by code,
 * unless the exception carries a cause, which reason() prefers. The exception for a too new file
 * format stands apart from this and shares neither codes nor table.
 */
#include "talvik_core/archive/archive_exception.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>

namespace Archive {
namespace {

// Built while the program starts, before any translator is installed, like
// every other start-up table of the archive.
const std::map<int, QString> errorTexts = [] {
    // The position in this list is the code: the 34 entries answer to codes 0 to 33 of
    // Error::Code. An entry added or removed in the middle would shift the text of every later
    // code. Some texts occur twice (codes 23 and 29, 28 and 30), so a text alone does not identify
    // its code.
    static const char *const texts[] = {
        QT_TRANSLATE_NOOP("QObject", "Internal error"),
        QT_TRANSLATE_NOOP("QObject", "Commit failure"),
        QT_TRANSLATE_NOOP("QObject", "Database already present"),
        QT_TRANSLATE_NOOP("QObject", "Database not present"),
        QT_TRANSLATE_NOOP("QObject", "Database not initialised"),
        QT_TRANSLATE_NOOP("QObject", "File open error"),
        QT_TRANSLATE_NOOP("QObject", "Unknown array"),
        QT_TRANSLATE_NOOP("QObject", "File save error"),
        QT_TRANSLATE_NOOP("QObject", "Array not present"),
        QT_TRANSLATE_NOOP("QObject", "Array load error"),
        QT_TRANSLATE_NOOP("QObject", "Recover ID failed"),
        QT_TRANSLATE_NOOP("QObject", "Swap error"),
        QT_TRANSLATE_NOOP("QObject", "Find error"),
        QT_TRANSLATE_NOOP("QObject", "Edit transaction already started"),
        QT_TRANSLATE_NOOP("QObject", "Edit transaction not started"),
        QT_TRANSLATE_NOOP("QObject", "Edit transaction calling transponders"),
        QT_TRANSLATE_NOOP("QObject", "ID allocation failed on add"),
        QT_TRANSLATE_NOOP("QObject", "Added object already exists"),
        QT_TRANSLATE_NOOP("QObject", "Sequence number mismatch on add"),
        QT_TRANSLATE_NOOP("QObject", "Removed invalid object"),
        QT_TRANSLATE_NOOP("QObject", "Sequence number mismatch on remove"),
        QT_TRANSLATE_NOOP("QObject", "Restored object has pending edits"),
        QT_TRANSLATE_NOOP("QObject", "Restored object already exists"),
        QT_TRANSLATE_NOOP("QObject", "Restored invalid object"),
        QT_TRANSLATE_NOOP("QObject", "ID allocation failed on restore"),
        QT_TRANSLATE_NOOP("QObject", "Replaced object has pending edits"),
        QT_TRANSLATE_NOOP("QObject", "Replaced invalid object"),
        QT_TRANSLATE_NOOP("QObject", "Sequence number mismatch on replace"),
        QT_TRANSLATE_NOOP("QObject", "Directory number already used"),
        QT_TRANSLATE_NOOP("QObject", "Restored invalid object"),
        QT_TRANSLATE_NOOP("QObject", "Directory number already used"),
        QT_TRANSLATE_NOOP("QObject", "Directory number not used"),
        QT_TRANSLATE_NOOP("QObject", "Archive object not already present"),
        QT_TRANSLATE_NOOP("QObject", "Not recording edits"),
    };
    std::map<int, QString> table;
    int code = 0;
    for (const char *text : texts)
        table.emplace(code++, QCoreApplication::translate("QObject", text));
    return table;
}();

std::string formatMessage(int code, quint32 objectId, quint32 arrayId, quint32 databaseId)
{
    // The longest message, with an eleven-character code and three ten-digit ids, has 81
    // characters, so nothing is cut off.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "Archive error %d (ObjId %u, ArrayId %u, dbId %u)", code, objectId, arrayId,
                  databaseId);
    return buffer;
}

} // namespace

// The three ids have the same type, so the compiler does not notice a swapped pair; the order is
// object, array, database. The base gets an empty string because what() is overridden to return
// m_message.
archive_exception::archive_exception(int code, quint32 objectId, quint32 arrayId, quint32 databaseId)
    : std::runtime_error(std::string()),
      m_code(code),
      m_databaseId(databaseId),
      m_arrayId(arrayId),
      m_objectId(objectId),
      m_message(formatMessage(code, objectId, arrayId, databaseId))
{
}

archive_exception::archive_exception(int code, quint32 objectId, quint32 arrayId, quint32 databaseId, QString cause)
    : archive_exception(code, objectId, arrayId, databaseId)
{
    // Set after the delegated constructor has formatted the message, so what() does not contain
    // the cause.
    m_cause = std::move(cause);
}

const char *archive_exception::what() const noexcept
{
    return m_message.c_str();
}

QString archive_exception::errorText(int code)
{
    const auto it = errorTexts.find(code);
    // Covers negative codes as well as those above 33.
    if (it == errorTexts.end())
        return QCoreApplication::translate("QObject", "Unknown error");
    return it->second;
}

QString archive_exception::reason() const
{
    return m_cause.isEmpty() ? errorText(m_code) : m_cause;
}

} // namespace Archive

// Not derived from archive_exception, so a handler for that type does not catch it. The two
// versions are not part of what() and have to be read through the accessors.
version_exception::version_exception(quint16 supported, quint16 found)
    : std::runtime_error("File version too new"), m_supported(supported), m_found(found)
{
}
