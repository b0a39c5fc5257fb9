#pragma once

#include "platform/db/link.h"

namespace vorna::db {

// The server engines' links, from the layer's plug-ins (link.h): loaded on first use from the
// folder of the layer's own library, or lib/ beside a program's bin/. Throws DbError when the
// plug-in cannot be loaded, saying which file and why.
PostgresLinkOpen postgresLinkOpen();
QtSqlLinkOpen qtSqlLinkOpen();

} // namespace vorna::db
