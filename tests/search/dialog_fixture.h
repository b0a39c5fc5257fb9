#pragma once

#include "platform/db/database.h"
#include "support/test_plant.h"

#include <QString>
#include <QStringList>
#include <memory>

class QTableView;

namespace vorna::searchtest {

// The demo plant (products 501 to 507) with six more products, 601 to 606, whose descriptions
// hold LIKE wildcards, a quote and lower case, and whose codes run in another order than their
// keys:
//   601 20603 CORTE ESPECIAL        602 20601 CORTE_ESPECIAL     603 20605 CORTE 50% GORDURA
//   604 20602 CORTE 50X GORDURA     605 20606 CORTE D'AGUA       606 20604 corte minusculo
// Connected under the alias Data_Base for the test's life.
class DialogPlant
{
public:
    DialogPlant();
    ~DialogPlant();
    bool isPostgres() const { return m_plant->isPostgres(); }

private:
    std::unique_ptr<vorna::testplant::TestPlant> m_plant;
    std::unique_ptr<vorna::db::Database> m_db;
};

// The codes of the six added products, in code order.
QStringList cortes();
// Every product code of the plant, in code order.
QStringList everyCode();

// Everything the product table holds, as one text: a search must never change it.
QString productChecksum();

// The texts a grid shows in one column, row by row.
QStringList shownColumn(const QTableView& grid, int column);
// The grid's titles, left to right.
QStringList titles(const QTableView& grid);
// A click on a column title, as the operator makes it.
void clickTitle(QTableView& grid, int column);
// A double click on a row of the list.
void doubleClickRow(QTableView& grid, int row);

// Installs an exception handler that notes the failures of event handlers (their texts) in
// place of the error window, for the object's life.
class Failures
{
public:
    Failures();
    ~Failures();
    QStringList seen;
};

QStringList sorted(QStringList list);

} // namespace vorna::searchtest
