#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <functional>

// What the host does on its own connection before it hands it to the module.
namespace vorna::hostapp {

// Makes the company the session's current company, with the engine's own call.
void setSessionCompany(const QString& alias, double company);

// Sets up the host's own database before it opens: each time its connection is made, the
// first time and again after its link to the server went, the company becomes the session's
// current company before any other statement (the module's included) runs on it, and the
// password is read again from passwordSource (none: the parameter list's only). The layer
// makes the link again on the same connection, so the handle the module holds stays valid.
void prepareHostConnection(vorna::db::Database& database, double company,
                           std::function<QString()> passwordSource = {});

// Writes the parameters as the module's "*BDE*" rows of vorna.vorna_session, numbered in
// order. Parameters whose name holds PASSWORD are left out, and so are the PWD= and PASSWORD=
// pieces of a value (an ODBC connection string's): a secret is never stored in a table.
void writeSessionParameters(const QString& alias, const QStringList& params);

} // namespace vorna::hostapp
