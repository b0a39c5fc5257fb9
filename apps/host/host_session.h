#pragma once

#include "database.h"

#include <QString>
#include <QStringList>

// What the host does on its own connection before it hands it to the module.
namespace vorna::hostapp {

// Makes the company the session's current company, with the engine's own call.
void setSessionCompany(const QString& alias, double company);

// Writes the parameters as the module's "*BDE*" rows of vorna.vorna_session, numbered in
// order. Parameters whose name holds PASSWORD are left out: a secret is never stored in a
// table.
void writeSessionParameters(const QString& alias, const QStringList& params);

} // namespace vorna::hostapp
