/*
 * Supplies the SQLite text for each fragment, as a list of statements to run in order, which
 * SqliteDialect hands on unchanged. The texts keep the column names and bind names of the other
 * engines, so callers read and bind alike everywhere. SQLite has no built-in dual, and it reads a
 * qualifier such as vorna. as the name of an attached database, so the connection must provide
 * both.
 */
#include "platform/db/dialect_fragments.h"

namespace vorna::db {

// The embedded plant: routines are functions registered on each connection by the plant's
// hook (db/sqlite/routines.cpp), unqualified, called from a select.
QStringList sqliteFragment(Fragment f)
{
    switch (f) {
    case Fragment::ServerClock:
        return {QStringLiteral("select vorna_sysdate() \"Data\" from dual")};
    case Fragment::GetEmpresa:
        return {QStringLiteral("select pkg_vorna_get_empresa() EMPRESA from dual")};
    case Fragment::SetEmpresa:
        return {QStringLiteral("select pkg_vorna_set_empresa(:empresa)")};
    case Fragment::SetNlsParameters:
        return {QStringLiteral("select set_nls_parameters()")};
    case Fragment::SetRole:
        return {QStringLiteral("select vorna_set_role(:senha)")};
    case Fragment::MensagemErro:
        return {QStringLiteral("select pkg_erro_mensagem_erro(:1) mensagem from dual")};
    case Fragment::GravaInconsistencia:
        return {QStringLiteral("select pkg_inconsistencia_contabil_grava_inconsistencia()")};
    case Fragment::ZeraInconsistencia:
        // The reset runs first, then the delete; SQLite has no block to hold both, so they are two
        // list entries.
        return {QStringLiteral("select pkg_inconsistencia_contabil_zera_inconsistencia()"),
                QStringLiteral("DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO")};
    case Fragment::DeleteSessionRows:
        // LIKE treats only % and _ as wildcards, so the asterisks are matched literally.
        return {QStringLiteral("delete from vorna.vorna_session where name like '*BDE*%'")};
    case Fragment::PropriedadeRuralLoteCidade:
        return {QStringLiteral("pkg_lote_abate_propriedade_rural_lote_cidade")};
    case Fragment::DerivedTableEnd:
        return {QStringLiteral(")")};
    case Fragment::AsText:
        // Text functions and LIKE convert numbers by themselves.
        return {QString()};
    }
    return {};
}

} // namespace vorna::db
