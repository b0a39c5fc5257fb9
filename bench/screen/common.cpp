/*
 * Gets a generated plant ready for the screen benchmarks. The plant is looked up by its marker
 * file and never generated here; a missing one is reported and gives an empty path. The barcode
 * layout is written into the plant itself, so it stays there for later runs, and it is counted
 * first so that it goes in only once.
 */
#include "screen/common.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace benchscreen {

void ensureBoxNumberLayout(vorna::db::Database& db, int length)
{
    vorna::db::Query q;
    q.setDatabaseName(db.databaseName());
    q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM vorna_pcp.parametro_codigo_barras "
                            "WHERE campo_chave = :tamanho"));
    q.paramByName(QStringLiteral("tamanho")).setAsInteger(length);
    q.open();
    const bool present = q.fieldByName(QStringLiteral("n")).asInteger() > 0;
    q.close();
    if (present)
        return;
    // Each length has its own id, such as 900012 for length 12, and both tables use it.
    const qint64 id = 900000 + length;
    q.setSql(QStringLiteral(
        "INSERT INTO vorna_pcp.parametro_codigo_barras "
        "(id_parametro_codigo_barras, campo_chave, descricao) VALUES (:id, :tamanho, :descricao)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.paramByName(QStringLiteral("tamanho")).setAsInteger(length);
    q.paramByName(QStringLiteral("descricao")).setAsString(QStringLiteral("NUMERO DA CAIXA DIGITADO"));
    q.execSql();
    // The one item starts at position 1 and spans the whole length. Its :id is both its own key
    // and the reference to the layout, so the layout's row goes in first.
    q.setSql(
        QStringLiteral("INSERT INTO vorna_pcp.item_parametro_codigo_barras "
                       "(id_item_parametro_codigo_barras, id_parametro_codigo_barras, coluna_relacionada, "
                       "posicao, qtd_digitos) VALUES (:id, :id, 'NUMERO_CAIXA', 1, :tamanho)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.paramByName(QStringLiteral("tamanho")).setAsInteger(length);
    q.execSql();
}

QString generatedPlant(const QString& cache, qint64 labels)
{
    const QString folder = QDir(cache).absoluteFilePath(QStringLiteral("sqlite-%1").arg(labels));
    if (!QFile::exists(folder + QLatin1String("/generated"))) {
        QTextStream(stderr) << "no generated plant in " << folder
                            << " (make it with vorna-plantgen or bench-lookup)" << Qt::endl;
        return {};
    }
    return folder;
}

} // namespace benchscreen
