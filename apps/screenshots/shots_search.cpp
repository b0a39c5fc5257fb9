#include "plantdb/plantdb.h"
#include "platform/app/application.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/widgets/db_grid.h"
#include "screenshots/camera.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <stdexcept>

namespace vorna::screenshots {

namespace {

const QString kProducts =
    QStringLiteral("select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO from VORNA_VEN.PRODUTO "
                   "where Upper(DESCRICAO) like :WordSearch order by CODIGO_PRODUTO");
const QString kProductList =
    QStringLiteral("select CODIGO_PRODUTO, TIPO_CLASSIFICACAO, DESCRICAO from VORNA_VEN.PRODUTO");
const QString kLabels = QStringLiteral(
    "select l.ID_LOTE_ENTRADA as ROWID, l.NUMERO_CAIXA, l.PESO, l.DATA_ETIQUETA, p.DESCRICAO "
    "from VORNA_PCP.LOTE_ENTRADA l join VORNA_VEN.PRODUTO p on p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO");

// Products with SEL first and an active flag last: a product without its material row (10505)
// is inactive.
const QString kTickProducts = QStringLiteral(
    "select 0 as SEL, p.CODIGO_PRODUTO, p.DESCRICAO, case when m.CODIGO_MATERIAL is null then 0 else 1 end "
    "as ATIVO from VORNA_VEN.PRODUTO p left join VORNA_MAT.MATERIAL m on m.CODIGO_MATERIAL = "
    "p.CODIGO_MATERIAL "
    "order by p.CODIGO_PRODUTO");

// A click on a column title as the operator makes it: the header's own signal.
void clickTitle(QTableView& grid, int column)
{
    emit grid.horizontalHeader()->sectionClicked(column);
}

// Runs the steps inside the dialog's modal wait, pictures it and cancels it. A timer of its own,
// gone with the call, so that nothing is left to fire when Open fails before the dialog shows.
void shoot(Camera& camera, QWidget& dialog, QToolButton& cancel, const QString& name,
           const std::function<void()>& steps, const std::function<void()>& open)
{
    QTimer during;
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, &dialog, [&] {
        steps();
        camera.take(&dialog, name);
        cancel.click();
    });
    during.start(0);
    try {
        open();
    } catch (const std::exception& e) {
        camera.noteFailure(name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// Products by description; with the search panel, a search for BOVINO sorted by code
// descending (a second click on the title), and a word that finds nothing; without it, the
// whole list.
void shootPesquisaGlobal(Camera& camera)
{
    FormPtr<TF_PesquisaGlobal> d(TF_Global_Form5::Create<TF_PesquisaGlobal>());
    const auto open = [&] { d->Open(); };
    d->Query->setSql(kProducts);
    d->ResultField = 1;
    d->WordSearch = true;
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal"),
        [&] {
            d->RadioButton1->click();
            d->Word_Search->setText(QStringLiteral("bovino"));
            d->B_Pesquisa->click();
            clickTitle(*d->DBGrid1, 0);
            clickTitle(*d->DBGrid1, 0);
        },
        open);
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal_vazia"),
        [&] {
            d->Word_Search->setText(QStringLiteral("suíno"));
            d->B_Pesquisa->click();
        },
        open);
    // Without the panel the statement needs no word.
    d->Query->setSql(QStringLiteral("select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO from "
                                    "VORNA_VEN.PRODUTO order by CODIGO_PRODUTO"));
    d->WordSearch = false;
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal_sem_pesquisa"), [] {}, open);
}

// Products in the word-search dialog: "Contendo" BOVINO on the description, sorted by the
// classification; a word that finds nothing; the plain list sorted by the classification.
void shootPesquisaGlobal2(Camera& camera)
{
    FormPtr<TF_PesquisaGlobal2> d(TF_Global_Form5::Create<TF_PesquisaGlobal2>());
    const auto open = [&](search::pgStyle style) {
        return [&d, style] { d->Open(kProductList, 1, 3, 1, style); };
    };
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal2"),
        [&] {
            d->Word_Search->setText(QStringLiteral("bovino"));
            d->B_Pesquisa->click();
            clickTitle(*d->DBGrid1, 1);
        },
        open(search::pgWordSearch));
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal2_vazia"),
        [&] {
            d->Word_Search->setText(QStringLiteral("suíno"));
            d->B_Pesquisa->click();
        },
        open(search::pgWordSearch));
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal2_pgSingle"),
        [&] { clickTitle(*d->DBGrid1, 1); }, open(search::pgSingle));
}

// Labels with a hidden ROWID, first ordered by box number: "Iniciado" 00001000 (several rows,
// so the dialog stays) sorted by weight; a box number that is not there; the plain list.
void shootPesquisaGlobal5(Camera& camera)
{
    FormPtr<TF_PesquisaGlobal5> d(TF_Global_Form5::Create<TF_PesquisaGlobal5>());
    const auto open = [&](search::pgStyle style) {
        return [&d, style] { d->Open(kLabels, 2, 2, 1, style, QStringLiteral("NUMERO_CAIXA")); };
    };
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal5"),
        [&] {
            d->Word_Search->setText(QStringLiteral("00001000"));
            d->B_Localiza->click();
            clickTitle(*d->DBGrid1, 2);
        },
        open(search::pgWordSearch));
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal5_vazia"),
        [&] {
            d->Word_Search->setText(QStringLiteral("0000999"));
            d->B_Localiza->click();
        },
        open(search::pgWordSearch));
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal5_pgSingle"), [] {},
        open(search::pgSingle));
}

// The multi-selection lookup over the products: with multi-selection and both situations, so
// that the inactive product shows in red among the active ones, two rows ticked and a third the
// selected one; then a single choice from a statement without SEL or flag, without the tick
// column, its buttons or the situation boxes.
void shootPesquisaGlobal5Report(Camera& camera)
{
    FormPtr<TF_PesquisaGlobal5Report> d(TF_Global_Form5::Create<TF_PesquisaGlobal5Report>());
    // Open keeps its failures to itself: the reason is read back.
    const auto open = [&d] {
        d->Open();
        if (!d->lastOpenError().isEmpty())
            throw std::runtime_error(d->lastOpenError().toStdString());
    };
    // In the list's order: 10501, 10502, 10503, 10504, 10505 (inactive), 10506, 10507.
    const auto tickRow = [&d](int row) {
        d->gridRows()->setData(d->gridRows()->index(row, TF_PesquisaGlobal5Report::grdColunSelecionado),
                               Qt::Checked, Qt::CheckStateRole);
    };
    d->parametrosPesquisa.Sql = kTickProducts;
    d->parametrosPesquisa.utilizaMultiplasSelecao = true;
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal5Report"),
        [&] {
            d->chkInativos->click();
            tickRow(1);
            tickRow(3);
            d->Query->setRecNo(5);
        },
        open);
    d->parametrosPesquisa.Sql =
        QStringLiteral("select CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO from VORNA_VEN.PRODUTO order by "
                       "CODIGO_PRODUTO");
    shoot(
        camera, *d, *d->B_Cancela, QStringLiteral("TF_PesquisaGlobal5Report_simples"), [] {}, open);
}

} // namespace

void shootSearchDialogs(Camera& camera)
{
    QTemporaryDir plant;
    try {
        vorna::plantdb::buildDemoPlant(vorna::db::Location::sqlite(plant.path()));
    } catch (const std::exception& e) {
        camera.noteFailure(QStringLiteral("the demo plant for the search dialogs: ") +
                           QString::fromUtf8(e.what()));
        return;
    }
    vorna::db::Database db(QStringLiteral("Data_Base"));
    db.setDriverName(QStringLiteral("SQLITE"));
    db.setParams({QStringLiteral("SERVER NAME=") + plant.path()});
    db.open();

    // A failure inside a dialog would show a window no one answers here: it is noted instead.
    vorna::app::Application::instance().setExceptionHandler(
        [&camera](QObject*, const std::exception& e) { camera.noteFailure(QString::fromUtf8(e.what())); });
    shootPesquisaGlobal(camera);
    shootPesquisaGlobal2(camera);
    shootPesquisaGlobal5(camera);
    shootPesquisaGlobal5Report(camera);
    vorna::app::Application::instance().clearExceptionHandler();
}

} // namespace vorna::screenshots
