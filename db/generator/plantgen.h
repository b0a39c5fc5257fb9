#pragma once

#include "plantdb/plantdb.h"

#include <QString>
#include <functional>

namespace vorna::plantgen {

// Box numbers of a generated plant: label k (1 <= k <= labels) carries "VB" followed by k
// zero-padded to 10 digits ("VB0000000042"). No other box number exists in the plant, so
// "VB" + any index above the label count (or index 0) is a box number that is not there.
inline constexpr const char* kBoxPrefix = "VB";
inline constexpr int kBoxDigits = 10;
QString boxNumber(qint64 index);

// Sizes of the reference tables: fixed, whatever the label count.
struct ReferenceSizes
{
    static constexpr int empresas = 3;
    static constexpr int almoxarifados = 20;
    static constexpr int materiais = 2000;
    static constexpr int produtos = 5000;
    static constexpr int camaras = 60;
    static constexpr int enderecos = 6000;
    static constexpr int parametrosLote = 500;
    static constexpr int linhas = 20;
    static constexpr int familias = 100;
    static constexpr int tabelasPcp = 3000;
    static constexpr int fornecedores = 1000;
    static constexpr int clientes = 2000;
    static constexpr int categorias = 20;
    static constexpr int motivosEstorno = 10;
    static constexpr int setores = 15;
    static constexpr int motivosBloqueio = 20;
    static constexpr int motivosDesclassificacao = 12;
    static constexpr int destinos = 10;
    static constexpr int cidades = 200;
    static constexpr int propriedades = 2000;
    static constexpr int inventarios = 200;
    static constexpr int inventarioProdutos = 20000;
};

// Creates a fresh plant at that place (an existing one is replaced) and fills it with a
// coherent plant of that many live labels: reversed copies of about 2% of them, every kind
// of history the label screen shows, two storage movements per label and the reference
// tables. The same label count and seed give the same rows. The lookup indexes are built
// after the rows are loaded; PostgreSQL tables are analysed at the end. progress, when
// given, receives one line per step. Throws vorna::plantdb::PlantError or
// vorna::db::DbError.
void generatePlant(const vorna::db::Location& where, qint64 labels, quint64 seed = 1,
                   const std::function<void(const QString&)>& progress = {});

} // namespace vorna::plantgen
