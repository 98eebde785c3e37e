#pragma once

// Shared set-up of the interface tests: the stored types entered before any
// test runs, and a throw-away database of the imported-project arrays that
// touch interfaces live in, the default database while it lives.

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"
#include "record_kit/stored_types.h"

namespace InterfaceTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// A throw-away database of the imported-project arrays that touch interfaces
// live in, the default database while it lives.

class ScopedInterfaceDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedInterfaceDatabase()
        : OrvelloTest::ScopedDatabase(
              OrvelloTest::projectDatabaseFormat("interfaces", OrvelloTest::currentFormatVersion), schema(),
              Archive::kChooseDatabaseId, Default::Become)
    {
    }

private:
    static const Archive::ArraySchema *schema()
    {
        static const Archive::ArraySchema table[] = {
            {22, 0, "interface_configuration", 40},
            {24, 0, "interface_page", 10240},
            {25, 0, "interface_page_switcher", 10240},
            {26, 0, "interface_control", 163840},
            {27, 0, "interface_theme", 40},
            {39, 0, "interface_font", 160},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }
};

} // namespace InterfaceTest
