#include "platform/db/dialect_fragments.h"

namespace vorna::db {

// PostgreSQL has no packages or anonymous blocks here: each routine is a function named
// <package>_<routine> in the package's schema, called from a select.
QStringList postgresFragment(Fragment f)
{
    switch (f) {
    case Fragment::ServerClock:
        return {QStringLiteral("select vorna.vorna_sysdate() \"Data\" from dual")};
    case Fragment::GetEmpresa:
        return {QStringLiteral("select vorna.pkg_vorna_get_empresa() EMPRESA from dual")};
    case Fragment::SetEmpresa:
        return {QStringLiteral("select vorna.pkg_vorna_set_empresa(:empresa)")};
    case Fragment::SetNlsParameters:
        return {QStringLiteral("select vorna.set_nls_parameters()")};
    case Fragment::SetRole:
        return {QStringLiteral("select vorna.vorna_set_role(:senha)")};
    case Fragment::MensagemErro:
        return {QStringLiteral("select vorna.pkg_erro_mensagem_erro(:1) mensagem from dual")};
    case Fragment::GravaInconsistencia:
        return {QStringLiteral("select vorna_fis.pkg_inconsistencia_contabil_grava_inconsistencia()")};
    case Fragment::ZeraInconsistencia:
        return {QStringLiteral("select vorna_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"),
                QStringLiteral("DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO")};
    case Fragment::DeleteSessionRows:
        return {QStringLiteral("delete from vorna.vorna_session where name like '*BDE*%'")};
    case Fragment::PropriedadeRuralLoteCidade:
        return {QStringLiteral("vorna_pec.pkg_lote_abate_propriedade_rural_lote_cidade")};
    case Fragment::DerivedTableEnd:
        // "subquery in FROM must have an alias"
        return {QStringLiteral(") pesquisa")};
    case Fragment::AsText:
        // No implicit cast: Upper() or LIKE on a number column is refused without it.
        return {QStringLiteral("::text")};
    }
    return {};
}

} // namespace vorna::db
