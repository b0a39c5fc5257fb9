#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Session utilities: where a screen runs. Every database operation runs one statement on a
// query object of its own on the alias Data_Base and frees it; nothing is cached.
namespace vorna::session {

// The company's legal name in upper case; "<Todas>" for a code of 0 or less (no database
// access); empty text when no company has that code.
QString NomeEmpresa(double codigoEmpresa);

// The current company of the database session (null reads as 0).
int EmpresaAtual();

// The database server's date and time.
QDateTime DataHoraServidor();

// The workstation's name in upper case: the remote-desktop client's name from ClientName when
// it is usable, else the computer's short name (empty when the system reports none).
QString NomeEstacao();

// The connection parameters the host left as "*BDE*" rows of the session table, one
// NAME=value line each (CR LF after every line), in n_value order; the rows are deleted. A row
// that cannot be one such line is left out (see sessionParameterLines).
QString SincronizarParametrosSessao();

// Upper case as the session utilities mean it: a to z only, everything else unchanged.
QString UpperAscii(const QString& text);

// The computer's short network name: the host name up to its first dot, at most 15
// characters.
QString NomeComputador();

// Test seam: replaces the system's host name (before shortening). Empty function: the system.
void setHostNameSourceForTesting(std::function<QString()> source);

} // namespace vorna::session
