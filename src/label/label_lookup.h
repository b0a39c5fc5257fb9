#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vorna::db {
class Query;
}

namespace vorna::label {

// The two statements of the label query, as Qt resources.
inline constexpr const char* kLoteEntradaSql = ":/label/Q_LoteEntrada.sql";
inline constexpr const char* kOperacoesSql = ":/label/Q_Operacoes.sql";
// The traceability detail window's statement, widget-free so that the recall trace runs the
// very text the window lists a box's origins with.
inline constexpr const char* kLoteEntradaDetalheSql = ":/label/Q_LoteEntradaDetalhe.sql";
// The database alias both statements run on.
inline constexpr const char* kDatabaseAlias = "Data_Base";

// Gives a caller-owned query the label lookup (or history) statement on "Data_Base". The
// screen does this once for its components; the open functions do it when the query has no
// text yet.
void prepareLoteEntrada(vorna::db::Query& q);
void prepareOperacoes(vorna::db::Query& q);

// Close, bind the box number, open. The box number is used as given: callers trim it.
// Database failures propagate as vorna::db::DbError; the query then stays closed.
void openLoteEntrada(vorna::db::Query& q, const QString& numeroCaixa);
void openOperacoes(vorna::db::Query& q, const QString& numeroCaixa);

// Leading and trailing characters with codes up to 32 removed (blanks and control codes).
// Defined with the barcode decoding (barcode_decoding.cpp), which needs no database.
QString trimBoxNumber(const QString& text);

// A weight as "##,###,##0.000": three decimals, thousands always grouped, with the decimal
// mark and group separator of the given locale (the workstation's by default); the module's
// one number formatter (vorna::session::formatNumber) with the weight format.
QString formatWeight(double value, const QLocale& locale = QLocale());

// The history's date as the cards show it: "dd/MM/yyyy", plus " HH:mm:ss" unless it is
// exactly midnight; empty for no date.
QString formatOperationDate(const QDateTime& when);

} // namespace vorna::label
