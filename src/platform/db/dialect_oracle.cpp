#include "platform/db/dialect_fragments.h"

namespace vorna::db {

// The plant's own Oracle server: its packages, procedures, role and the Oracle-only forms.
QStringList oracleFragment(Fragment f)
{
    switch (f) {
    case Fragment::ServerClock:
        return {QStringLiteral("select SYSDATE \"Data\" from DUAL")};
    case Fragment::GetEmpresa:
        return {QStringLiteral("select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual")};
    case Fragment::SetEmpresa:
        return {QStringLiteral("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;")};
    case Fragment::SetNlsParameters:
        return {QStringLiteral("BEGIN VORNA.SET_NLS_PARAMETERS; END;")};
    case Fragment::SetRole:
        // SET ROLE takes no bind value: the block hands it the bound password, so that the
        // statement's text (the server's shared pool, its traces) never holds it.
        return {QStringLiteral(
            "BEGIN DBMS_SESSION.SET_ROLE('VORNA_USER IDENTIFIED BY \"' || :senha || '\"'); END;")};
    case Fragment::MensagemErro:
        return {QStringLiteral("select vorna.pkg_erro.mensagem_erro(:1) mensagem from dual")};
    case Fragment::GravaInconsistencia:
        return {QStringLiteral("BEGIN") +
                QStringLiteral("  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                QStringLiteral("END;")};
    case Fragment::ZeraInconsistencia:
        return {QStringLiteral("BEGIN") +
                QStringLiteral("  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                QStringLiteral("  DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;")};
    case Fragment::DeleteSessionRows:
        return {QStringLiteral("delete vorna.vorna_session where name like '*BDE*%'")};
    case Fragment::PropriedadeRuralLoteCidade:
        return {QStringLiteral("vorna_pec.pkg_lote_abate.propriedade_rural_lote_cidade")};
    case Fragment::DerivedTableEnd:
        return {QStringLiteral(")")};
    case Fragment::AsText:
        // Converted implicitly, in the session's number and date formats.
        return {QString()};
    }
    return {};
}

} // namespace vorna::db
