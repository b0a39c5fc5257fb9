#pragma once

#include "platform/db/vornadb_export.h"

#include <QString>
#include <QStringList>

namespace vorna::db {

enum class Engine
{
    Sqlite,
    PostgreSql,
    Oracle,
    Odbc, // an Oracle data source reached through ODBC: Oracle's SQL, another client
};

// The few calls that cannot be written once for every engine: stored routines, anonymous
// blocks, the role, the server clock, the Oracle-only delete form, the end of a sub-select
// in FROM and a column read as text. Each engine's dialect holds only these SQL fragments;
// everything else is one portable text.
enum class Fragment
{
    ServerClock,                // one row, one column named "Data" (quoted, case kept): server date and time
    GetEmpresa,                 // one row, column EMPRESA: the session's current company
    SetEmpresa,                 // makes :empresa the session's current company
    SetNlsParameters,           // sets the session's national-language parameters
    SetRole,                    // enables role VORNA_USER; :senha is the role password, bound as a value
    MensagemErro,               // one row, column mensagem: operator message for the raw failure text :1
    GravaInconsistencia,        // records the failed posting's inconsistencies
    ZeraInconsistencia,         // resets the inconsistency state and deletes the recorded rows
    DeleteSessionRows,          // deletes this session's "*BDE*%" parameter rows
    PropriedadeRuralLoteCidade, // name of a function, used as NAME(lot key) inside a select
    DerivedTableEnd,            // the line closing "SELECT * FROM (": ")", with an alias where required
    AsText,                     // written right after a column: its value as text, for LIKE and Upper/Lower
                                // on a number or date column; empty where the engine converts by itself
};

class VORNADB_EXPORT Dialect
{
public:
    virtual ~Dialect() = default;

    virtual Engine engine() const = 0;

    // Statements to run, in order, for a fragment. Most fragments are one statement; engines
    // without anonymous blocks may need several.
    virtual QStringList fragment(Fragment f) const = 0;

    // Text of the n-th distinct bind parameter (1-based) as the engine's client wants it.
    // castType is the engine type the value is cast to (empty when it needs no cast).
    virtual QString placeholder(int n, const QString& castType) const = 0;

    // Whether each occurrence needs a value of its own (anonymous markers).
    bool oneValuePerOccurrence() const { return engine() == Engine::Odbc; }
    // Whether values are bound by placeholder name rather than position.
    bool bindsByName() const { return engine() == Engine::Oracle || engine() == Engine::Sqlite; }

    // The engine type a bound value of the given kind is cast to, or empty for none.
    virtual QString castTypeFor(int metaTypeId) const;

    // Replaces every "{NAME}" macro of a statement text with the single-statement fragment
    // of that name (for example {PROPRIEDADE_RURAL_LOTE_CIDADE}). Unknown names throw DbError.
    QString expandMacros(const QString& sql) const;

    static const Dialect& forEngine(Engine e);
    // An ODBC data source whose server speaks another engine's SQL (PostgreSQL): that engine's
    // fragments and casts, with ODBC's markers.
    static const Dialect& odbcTo(Engine server);
    static QString fragmentMacroName(Fragment f);
};

} // namespace vorna::db
