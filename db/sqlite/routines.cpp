#include "sqlite/routines.h"

#include "platform/db/connection.h"
#include "platform/db/sqlite_values.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace vorna::plantdb {

namespace {

std::atomic<qint64> g_clockOffsetSeconds{0};

// What an Oracle session keeps per connection: the package state of the current company,
// the role and the key that tells this connection's session-private rows from everybody
// else's.
struct SessionState
{
    std::string key;
    bool empresaIsNull = false;
    double empresa = 1;
    std::string role;
};

SessionState* state(sqlite3_context* ctx)
{
    return static_cast<SessionState*>(sqlite3_user_data(ctx));
}

using namespace vorna::db::sqlitevalues;

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QDateTime now = QDateTime::currentDateTime().addSecs(g_clockOffsetSeconds.load());
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnSessionKey(sqlite3_context* ctx, int, sqlite3_value**)
{
    const std::string& key = state(ctx)->key;
    sqlite3_result_text(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const SessionState* s = state(ctx);
    if (s->empresaIsNull)
        sqlite3_result_null(ctx);
    else if (s->empresa == std::trunc(s->empresa) && std::fabs(s->empresa) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(s->empresa));
    else
        sqlite3_result_double(ctx, s->empresa);
}

void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SessionState* s = state(ctx);
    sqlite3_value* v = argv[0];
    if (isOracleNull(v)) {
        s->empresaIsNull = true;
        sqlite3_result_null(ctx);
        return;
    }
    std::optional<double> number =
        isNumeric(v) ? std::optional<double>(sqlite3_value_double(v)) : textAsNumber(v);
    if (!number) {
        sqlite3_result_error(ctx, "ORA-01722: número inválido", -1);
        return;
    }
    s->empresaIsNull = false;
    s->empresa = *number;
    sqlite3_result_null(ctx);
}

// The embedded database has no language settings of its own; the call only has to succeed.
void fnSetNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

// The embedded database has no roles: remember that the role was asked for.
void fnSetRole(sqlite3_context* ctx, int, sqlite3_value**)
{
    state(ctx)->role = "VORNA_USER";
    sqlite3_result_null(ctx);
}

// Runs one statement of a routine on the caller's connection. Returns false with the error
// already set on ctx.
bool runStatement(sqlite3_context* ctx, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(sqlite3_context_db_handle(ctx), sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    sqlite3_result_error(ctx, error ? error : "erro de banco de dados", -1);
    sqlite3_free(error);
    return false;
}

QString firstLine(const QString& raw)
{
    const auto lines = raw.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            return t.left(500);
    }
    return {};
}

// vorna.pkg_erro.mensagem_erro: the catalogue's message for a raw failure text, or a general
// message that still carries the failure's first line.
void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString raw = isOracleNull(argv[0]) ? QString() : valueText(argv[0]);
    const QString line = firstLine(raw);
    // Without the codes that lead it: the layer's engine code (PG-<SQLSTATE>, SQLITE_<name>),
    // then an ORA- number a routine raised.
    static const QRegularExpression code(
        QStringLiteral(R"(^(ERRO[RS]?:\s*)?(PG-[0-9A-Z]{5}:\s*|SQLITE_[A-Z_]+:\s*)?(ORA-\d{5}:\s*)?)"));
    QString withoutCode = line;
    withoutCode.remove(code);

    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT mensagem FROM vorna.mensagem_erro_catalogo WHERE upper(?1) LIKE upper(padrao) "
                      "ORDER BY prioridade DESC, id_mensagem_erro LIMIT 1";
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
        sqlite3_finalize(stmt);
        return;
    }
    const QByteArray rawUtf8 = raw.toUtf8();
    sqlite3_bind_text(stmt, 1, rawUtf8.constData(), int(rawUtf8.size()), SQLITE_TRANSIENT);
    QString message;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        message = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
        return;
    }
    if (message.isEmpty()) {
        message = QStringLiteral("Erro inesperado no banco de dados. Informe o suporte.");
        if (!line.isEmpty())
            message += QLatin1Char('\n') + line;
    } else {
        message.replace(QLatin1String("%TEXTO%"), withoutCode);
    }
    resultText(ctx, message);
}

// VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia: records the session's pending
// inconsistencies of the failed posting.
void fnGravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    if (runStatement(ctx, "INSERT INTO vorna_fis.inconsistencia_contabilizacao "
                          "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                          "SELECT codigo_empresa, data, chave, especie, documento, descricao_erro "
                          "FROM vorna_fis.inconsistencia_pendente"))
        sqlite3_result_null(ctx);
}

// VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia: forgets the pending ones.
void fnZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    if (runStatement(ctx, "DELETE FROM vorna_fis.inconsistencia_pendente"))
        sqlite3_result_null(ctx);
}

// The online accounting posting: fails, as the plant's posting does, while the session holds
// inconsistencies. Tests make it fail by inserting into vorna_fis.inconsistencia_pendente.
void fnContabilizaOnline(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3* db = sqlite3_context_db_handle(ctx);
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM vorna_fis.inconsistencia_pendente", -1, &stmt,
                           nullptr) != SQLITE_OK ||
        sqlite3_step(stmt) != SQLITE_ROW) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(stmt);
        return;
    }
    const sqlite3_int64 pending = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (pending > 0) {
        const QString message =
            QStringLiteral("ORA-20001: CTB_ONLINE - Falha na contabilização online: %1 inconsistência(s)")
                .arg(pending);
        const QByteArray utf8 = message.toUtf8();
        sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
        return;
    }
    sqlite3_result_int(ctx, 1);
}

// vorna_pec.pkg_lote_abate.propriedade_rural_lote_cidade: "PROPERTY - TOWN/UF" of a lot.
void fnPropriedadeRuralLoteCidade(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isOracleNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT pr.nome, ci.nome, ci.uf FROM vorna_pec.lote_abate la "
        "JOIN vorna_pec.propriedade_rural pr ON pr.id_propriedade_rural = la.id_propriedade_rural "
        "LEFT JOIN vorna_pec.cidade ci ON ci.id_cidade = pr.id_cidade "
        "WHERE la.id_lote_abate = ?1";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_bind_value(stmt, 1, argv[0]);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        if (rc == SQLITE_DONE)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(stmt);
        return;
    }
    auto column = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
    };
    QString text = column(0);
    const QString town = column(1);
    const QString uf = column(2);
    sqlite3_finalize(stmt);
    if (!town.isEmpty()) {
        text += QStringLiteral(" - ") + town;
        if (!uf.isEmpty())
            text += QLatin1Char('/') + uf;
    }
    if (text.isEmpty())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, text);
}

std::string newSessionKey()
{
    unsigned char bytes[16];
    sqlite3_randomness(sizeof bytes, bytes);
    static const char hex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

struct Registration
{
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    int flags;
};

} // namespace

int registerSqliteRoutines(sqlite3* db)
{
    if (!db)
        return SQLITE_MISUSE;
    // Constant within a connection and free of side effects, so views may use them.
    constexpr int perConnection = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    constexpr int routine = SQLITE_UTF8;

    auto* session = new SessionState;
    session->key = newSessionKey();

    // The first registration owns the state: SQLite deletes it when the connection closes,
    // when the routines are registered again on the same connection, or when this call fails.
    int rc =
        sqlite3_create_function_v2(db, "vorna_session_key", 0, perConnection, session, fnSessionKey, nullptr,
                                   nullptr, [](void* p) { delete static_cast<SessionState*>(p); });
    if (rc != SQLITE_OK)
        return rc;

    static const Registration registrations[] = {
        {"vorna_sysdate", 0, fnSysdate, perConnection},
        {"pkg_vorna_get_empresa", 0, fnGetEmpresa, routine},
        {"pkg_vorna_set_empresa", 1, fnSetEmpresa, routine},
        {"set_nls_parameters", 0, fnSetNlsParameters, routine},
        {"vorna_set_role", 1, fnSetRole, routine},
        {"pkg_erro_mensagem_erro", 1, fnMensagemErro, routine},
        {"pkg_inconsistencia_contabil_grava_inconsistencia", 0, fnGravaInconsistencia, routine},
        {"pkg_inconsistencia_contabil_zera_inconsistencia", 0, fnZeraInconsistencia, routine},
        {"contabiliza_online", 0, fnContabilizaOnline, routine},
        {"pkg_lote_abate_propriedade_rural_lote_cidade", 1, fnPropriedadeRuralLoteCidade, routine},
    };
    for (const Registration& r : registrations) {
        rc =
            sqlite3_create_function_v2(db, r.name, r.argc, r.flags, session, r.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

void installSqliteRoutines()
{
    vorna::db::Connection::addSqliteHook(registerSqliteRoutines);
}

void setSqliteServerClockOffsetSeconds(qint64 seconds)
{
    g_clockOffsetSeconds.store(seconds);
}

} // namespace vorna::plantdb
