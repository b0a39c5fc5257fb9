// The traceability detail window and the storage-address history window, driven the way the
// label query screen drives them: through its four handlers, on real widgets, with every modal
// window answered by the test.

#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "label/label_windows.h"
#include "plantdb/plantdb.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/sound/recording_output.h"
#include "session/grid_localizer.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace vorna;

namespace {

// Every table the two statements read.
const QStringList kTables = {
    "vorna_pcp.lote_entrada",
    "vorna_pcp.tabela_pcp",
    "vorna_pcp.ordem_producao",
    "vorna_pcp.quarteio",
    "vorna_pcp.recepcao_item_rastreado",
    "vorna_pcp.enderecamento_caixa",
    "vorna_pec.pesagem_desossa",
    "vorna_pec.registro_abate",
    "vorna_pec.lote_abate",
    "vorna_pec.ordem_compra_gado",
    "vorna_pec.carcaca_pesagem",
    "vorna_pec.propriedade_rural",
    "vorna_pec.cidade",
    "vorna_ven.produto",
    "vorna_ven.entidade",
    "vorna_ven.recepcao_produto",
    "vorna_ven.item_recepcao_produto",
    "vorna_mat.camara",
    "vorna_mat.endereco_almoxarifado",
};

// Products 1 boneless (CSO), 2 bone-in quarter (CCO), 3 offal (MIU), 4 bought-in quarter.
// Lots: 10 04/03 #1 and 11 04/03 #2 of company 1; 12 05/03 #1 (two carcass weighings), 13
// 05/03 #2 of company 2, 14 05/03 #3 without carcass weighings, 15 05/03 #4. Suppliers 3001
// and 3002; receipt 1 from 3001 (items 1 and 3 tracked with SIF 4567), receipt 2 from 3002
// (item 2 not tracked). Cold rooms 1-3; addresses 11 "RUA A" (room 2), 12 "RUA B" (room 2),
// 22 without description (room 3), 31 "RUA C - POS 1" (room 3).
const char* const kBase = R"(
INSERT INTO vorna_pec.cidade (id_cidade, nome, uf) VALUES (1, 'CHAPECÓ', 'SC');
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (1, 'FAZENDA BOA VISTA', 1);
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (2, 'SITIO NOVO', 1);
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao) VALUES (1, 'P1', 'CONTRAFILE', 'CSO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao) VALUES (2, 'P2', 'QUARTO TRASEIRO', 'CCO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao) VALUES (3, 'P3', 'FIGADO', 'MIU');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, tipo_classificacao) VALUES (4, 'P4', 'QUARTO COMPRADO', 'CCO');
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (1, 1);
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (2, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (10, '2026-03-04', 1, 1, 1);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (11, '2026-03-04', 2, 1, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (12, '2026-03-05', 1, 1, 1);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (13, '2026-03-05', 2, 2, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (14, '2026-03-05', 3, 1, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (15, '2026-03-05', 4, 1, 2);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (100, 10);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (101, 11);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (102, 12);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (1, 12, 250);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (2, 12, 251);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (3, 13, 252);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (4, 15, 253);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (5, 10, 254);
INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (1, 3001, 'FRIGO A');
INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (2, 3002, 'FRIGO B');
INSERT INTO vorna_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, sif) VALUES (1, '4567');
INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, id_entidade) VALUES (1, 1);
INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, id_entidade) VALUES (2, 2);
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, id_recepcao_item_rastreado) VALUES (1, 1, 1);
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, id_recepcao_item_rastreado) VALUES (2, 2, NULL);
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, id_recepcao_item_rastreado) VALUES (3, 1, 1);
INSERT INTO vorna_mat.camara (id_camara, descricao) VALUES (1, 'CAMARA 1');
INSERT INTO vorna_mat.camara (id_camara, descricao) VALUES (2, 'CAMARA 2');
INSERT INTO vorna_mat.camara (id_camara, descricao) VALUES (3, 'CAMARA 3');
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (11, 'RUA A', 2);
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (12, 'RUA B', 2);
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (22, NULL, 3);
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (31, 'RUA C - POS 1', 3);
)";

// Boneless label 5001 of table 200 (two production orders), printed 05/03, which deboned bought-in
// quarters: 6001 and 6004 (receipt 1, tracked, slaughtered 02/03) in different orders, 6002
// (receipt 2, untracked, 04/03), 6003 (receipt 1, 01/03).
const char* const kBoughtIn = R"(
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, data_programacao, codigo_empresa) VALUES (200, '2026-03-05', 1);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (2000, 200);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (2001, 200);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_producao, data_impressa, peso) VALUES (5001, 1, 200, '2026-03-05 10:30:00', '2026-03-05', 20);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_item_recepcao_produto, data_abate) VALUES (6001, 4, 1, '2026-03-02');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_item_recepcao_produto, data_abate) VALUES (6002, 4, 2, '2026-03-04');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_item_recepcao_produto, data_abate) VALUES (6003, 4, 3, '2026-03-01');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_item_recepcao_produto, data_abate) VALUES (6004, 4, 1, '2026-03-02');
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (1, 6001, 2000, 1184.25);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (2, 6004, 2001, 50.25);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (3, 6002, 2000, 80);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (4, 6003, 2000, 70);
)";

// Table 201 (order 2010) deboned own quarters 7001 (lot 10, 90 kg), 7002 (lot 12, no deboning
// weight: the quarter's 91.5) and 7003 (lot 11, 60 kg); two boneless labels of table 201 were
// printed on 05/03, so each weighing could be counted twice.
const char* const kOwnByDate = R"(
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, data_programacao, codigo_empresa) VALUES (201, '2026-03-05', 1);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (2010, 201);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_impressa) VALUES (5101, 1, 201, '2026-03-05');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_impressa) VALUES (5102, 1, 201, '2026-03-05');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, data_impressa) VALUES (7001, 2, '2026-03-04');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, data_impressa) VALUES (7002, 2, '2026-03-05');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, data_impressa) VALUES (7003, 2, '2026-03-04');
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, peso) VALUES (1, 7001, 100, 95);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, peso) VALUES (2, 7002, 102, 91.5);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, peso) VALUES (3, 7003, 101, 61);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (11, 7001, 2010, 90);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (12, 7002, 2010, NULL);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (13, 7003, 2010, 60);
)";

// Boneless label 5201 of table 202, printed 05/03, whose own order 2020 deboned own quarter 7001
// and no bought-in quarter.
const char* const kOwnTableDebonedOwn = R"(
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, data_programacao, codigo_empresa) VALUES (202, '2026-03-05', 1);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (2020, 202);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_producao, data_impressa) VALUES (5201, 1, 202, '2026-03-05 11:00:00', '2026-03-05');
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (21, 7001, 2020, 90);
)";

// Bone-in quarter labels of table 203 (quartering): 7101 (lot 10) deboned at 88 kg, 7102 (lot 12)
// not deboned, 93.25 kg.
const char* const kQuarters = R"(
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, data_programacao, codigo_empresa) VALUES (203, '2026-03-04', 1);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_abate, data_impressa) VALUES (7101, 2, 203, '2026-03-04', '2026-03-04');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_abate, data_impressa) VALUES (7102, 2, 203, '2026-03-05', '2026-03-05');
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, peso) VALUES (11, 7101, 100, 203, 95);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, peso) VALUES (12, 7102, 102, 203, 93.25);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso) VALUES (31, 7101, 9999, 88);
)";

// Offal label 8001 (15 kg) of table 204, scheduled 05/03 for company 1.
const char* const kOffal = R"(
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, data_programacao, codigo_empresa) VALUES (204, '2026-03-05', 1);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, data_producao, peso) VALUES (8001, 3, 204, '2026-03-05', 15);
)";

// Label 5001 sits at address 31; its movements, given out of order: into room 1 at RUA A; into
// RUA B without a room (room 2 of the address); into room 1 at an address without description;
// without room or address. Label 5002 sits at address 11 and never moved; 5003 moved once.
const char* const kMovements = R"(
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, id_endereco_almoxarifado) VALUES (5001, 31);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, id_endereco_almoxarifado) VALUES (5002, 11);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, id_endereco_almoxarifado) VALUES (5003, 12);
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, data_saida, id_camara, id_endereco_almoxarifado, usuario) VALUES (3, 5001, '2026-03-06 12:00:00', '2026-03-07 00:00:00', 1, 22, 'carlos');
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, data_saida, id_camara, id_endereco_almoxarifado, usuario) VALUES (1, 5001, '2026-03-05 09:30:00', '2026-03-06 08:00:00', 1, 11, 'ana');
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, data_saida, id_camara, id_endereco_almoxarifado, usuario) VALUES (4, 5001, '2026-03-07 10:00:00', NULL, NULL, NULL, 'dora');
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, data_saida, id_camara, id_endereco_almoxarifado, usuario) VALUES (2, 5001, '2026-03-06 08:00:00', '2026-03-06 12:00:00', NULL, 12, 'bia');
INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, data, usuario) VALUES (9, 5003, '2026-03-08 07:00:00', 'eva');
)";

// Joins the parts in the order given, and loadCase puts kBase in front. The order counts where one
// part uses another's rows: kOwnTableDebonedOwn weighs quarter 7001, which kOwnByDate creates. The
// parts use separate keys so that they can be combined, except that kBoughtIn and kMovements both
// insert label 5001.
QString fixture(std::initializer_list<const char*> parts)
{
    QString sql;
    for (const char* part : parts)
        sql += QString::fromUtf8(part);
    return sql;
}

// The children an object gets while it lives, and how many of them are still there.
class ChildWatch : public QObject
{
public:
    // Children that the parent already has are not counted, so the watch must be set up after the
    // test's own child windows and just before the call it observes.
    explicit ChildWatch(QObject& parent) { parent.installEventFilter(this); }
    // The event can arrive while the child is still being constructed, so nothing is called on the
    // child here and just its pointer is kept.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A widget that changes its window flags is added again.
        if (event->type() == QEvent::ChildAdded &&
            !m_children.contains(static_cast<QChildEvent*>(event)->child()))
            m_children << static_cast<QChildEvent*>(event)->child();
        // Returning false lets the parent handle the event as usual; the watch changes nothing.
        return false;
    }
    // Entries stay in the list after their object is destroyed, so this number does not go down.
    int added() const { return int(m_children.size()); }
    // A QPointer turns null when its object is destroyed. Comparing added() with alive() thus
    // tells a window that was never created from one that was created and then freed.
    int alive() const
    {
        return int(
            std::count_if(m_children.begin(), m_children.end(), [](const auto& c) { return !c.isNull(); }));
    }

private:
    // Since a dead entry is null, a new object that happens to get the same address is still
    // counted as a new child.
    QList<QPointer<QObject>> m_children;
};

// The display texts of a grid's rows, cells joined by " | ".
QStringList gridRows(const QAbstractItemModel& model)
{
    // Reads the display role, so the tests compare the formatted text a user sees and not the raw
    // values. An empty cell leaves nothing between its separators, as in "07/03/2026 10:00:00 |  |
    // | RUA C - POS 1 | dora", where the exit date and the room are missing.
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QStringList headers(const QAbstractItemModel& model)
{
    QStringList captions;
    for (int c = 0; c < model.columnCount(); ++c)
        captions << model.headerData(c, Qt::Horizontal).toString();
    return captions;
}

using vorna::testsupport::ModalAnswerer;

} // namespace

// The database is shared by all tests, while the parent window, the lookup and the sound recording
// are made anew for each one. loadCase empties the tables before filling them, so no test depends
// on rows that an earlier one left.
class TstLabelWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();

    void detalhes_data();
    void detalhes();
    void detalhesWarning_data();
    void detalhesWarning();
    void detalhesButtonDisabled();

    void enderecamento();
    void enderecamentoWithoutMovements();
    void emptyAddressLink();
    void hover_data();
    void hover();
    void gridNumbers_data();
    void gridNumbers();

    void failureReleasesWindow_data();
    void failureReleasesWindow();

    void enterInTheGridLeavesIt_data();
    void enterInTheGridLeavesIt();
    void gridNoticeFromTheTranslationFile();

private:
    // Has to run before openLookup, which reads the label from the rows loaded here.
    void loadCase(const QString& sql);
    // A stand-in for the label screen's lookup: the label's key and production date.
    void openLookup(double idLoteEntrada);

    // Declared from the longest-lived to the shortest-lived: the plant, then its connection, then
    // what init() makes for each test. Destruction runs the other way round.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
    // Parent of the windows the handlers create. The tests search its children to tell whether a
    // window is still alive.
    std::unique_ptr<QWidget> m_screen;
    std::unique_ptr<db::Query> m_lookup;
    std::unique_ptr<QTemporaryDir> m_sounds;
    std::unique_ptr<sound::RecordingOutput> m_heard;
};

void TstLabelWindows::initTestCase()
{
    // Weights as the plant's workstations show them.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // An exception must not leave the slot. QFAIL in initTestCase makes Qt Test skip the remaining
    // tests rather than run them without a database.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstLabelWindows::cleanupTestCase()
{
    // The connection goes first because it was opened by the plant.
    m_db.reset();
    m_plant.reset();
}

void TstLabelWindows::init()
{
    // Each test gets its own empty sound folder, passed on through the environment variable.
    // encodeName writes the path in the encoding that the file system expects.
    m_sounds = std::make_unique<QTemporaryDir>();
    qputenv("VORNA_SOUND_DIR", QFile::encodeName(m_sounds->path()));
    m_heard = std::make_unique<sound::RecordingOutput>();
    m_screen = std::make_unique<QWidget>();
    m_screen->setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    m_lookup = std::make_unique<db::Query>();
}

void TstLabelWindows::cleanup()
{
    // The lookup is closed first, while the database and the screen still exist.
    m_lookup.reset();
    // Released windows go with the messages already waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This has to be checked before the screen is destroyed: a parent deletes its children, so
    // afterwards a forgotten window would be gone and the mistake would not show.
    QVERIFY2(m_screen->findChildren<TF_Global_Form5*>().isEmpty(), "a window outlived its handler");
    m_screen.reset();
    // Override cursors form a stack, and hover() may leave its wait cursor on it. Emptying the
    // stack keeps one test's cursor out of the next, where a check for no cursor would fail.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_heard.reset();
    m_sounds.reset();
    qunsetenv("VORNA_SOUND_DIR");
}

void TstLabelWindows::loadCase(const QString& sql)
{
    // Empties each table in kTables before loading. A table that a fixture fills must therefore be
    // in that list, otherwise its rows would survive into the next test and their keys would be
    // inserted a second time.
    QString script;
    for (const QString& t : kTables)
        script += QStringLiteral("DELETE FROM %1;\n").arg(t);
    // Deletes, base rows and case rows run as one script in this order, so the case rows can refer
    // to the products, lots and addresses of kBase.
    plantdb::loadScript(m_db->connection(), script + QString::fromUtf8(kBase) + sql);
}

void TstLabelWindows::openLookup(double idLoteEntrada)
{
    // The date is the slaughter date if the label has one, and otherwise the production date:
    // quarter 7102 gives 05/03/2026 from its slaughter, while boneless label 5001 has no slaughter
    // date of its own and gives 05/03/2026 10:30.
    m_lookup->setSql(QStringLiteral("SELECT l.id_lote_entrada ID_LOTE_ENTRADA, "
                                    "COALESCE(l.data_abate, l.data_producao) DATA_PRODUCAO "
                                    "FROM vorna_pcp.lote_entrada l WHERE l.id_lote_entrada = :id"));
    m_lookup->paramByName(QStringLiteral("id")).setAsFloat(idLoteEntrada);
    m_lookup->open();
    // The handlers work on the lookup's current record, so exactly one label must be found. A
    // failure here marks the test as failed but returns just from this helper, not from the test
    // that called it.
    QCOMPARE(m_lookup->recordCount(), 1);
}

void TstLabelWindows::layout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<QStringList>("columns");
    // Widths are compared as proportions and not as pixels, because the columns stretch with the
    // window.
    QTest::addColumn<QList<int>>("designWidths");

    // The design widths add up to 105 + 102 + 247 + 82 = 536, two less than the window's 538. For
    // the address window below they are 772 out of 774.
    QTest::newRow("detalhe") << "F_ConsultaEtiquetaDetalhe"
                             << "Detalhes Rastreabilidade" << QSize(538, 276)
                             << QStringList{"Data Abate", "Lote/Recepção", "Procedência", "Peso"}
                             << QList<int>{105, 102, 247, 82};
    QTest::newRow("enderecamento") << "F_ConsultaEtiquetaEnderecamento"
                                   << "Movimentação de Endereçamento" << QSize(774, 383)
                                   << QStringList{"Data Entrada", "Data Saída", "Câmara", "Endereço",
                                                  "Usuário"}
                                   << QList<int>{134, 141, 178, 193, 126};
}

void TstLabelWindows::layout()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QSize, clientSize);
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, designWidths);

    // Held through the base class, so one test body serves both windows. The form must be gone
    // when the test ends, because cleanup() fails on any form that is still a child of the screen.
    FormPtr<TF_Single_Form5> form;
    if (window == "F_ConsultaEtiquetaDetalhe")
        form.reset(TF_Global_Form5::Create<TF_ConsultaEtiquetaDetalhe>(m_screen.get()));
    else
        form.reset(TF_Global_Form5::Create<TF_ConsultaEtiquetaEnderecamento>(m_screen.get()));
    QCOMPARE(form->objectName(), window);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->size(), clientSize);
    QCOMPARE(form->B_Sair->text(), QStringLiteral("&Sair"));

    // Searching by type is enough because the window has a single grid.
    auto* grid = form->findChild<QTableView*>();
    QVERIFY(grid);
    QVERIFY(grid->model());
    QCOMPARE(headers(*grid->model()), columns);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!grid->model()->flags(grid->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    QCOMPARE(grid->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    QVERIFY(grid->verticalHeader()->isHidden()); // no row indicator
    QVERIFY(!grid->wordWrap());

    // The grid fills the window below the tool bar, its columns sharing its whole width in the
    // proportions of their design widths, also after a resize.
    form->show();
    // Both widths are worked out before the first pass, so the second is the original width plus
    // 200: 538 and then 738 for the detail window.
    for (const int width : {form->width(), form->width() + 200}) {
        form->resize(width, form->height());
        // Layout work that the resize put in the queue must be done before the widths are read.
        QApplication::sendPostedEvents();
        const int available = grid->viewport()->width();
        // Less than ten pixels may go to frames, so a vertical scroll bar or a margin beside the
        // grid would be noticed.
        QVERIFY(available > form->width() - 10);
        int total = 0, designTotal = 0;
        for (int c = 0; c < columns.size(); ++c) {
            total += grid->columnWidth(c);
            designTotal += designWidths.at(c);
        }
        // The sum has to match to the pixel although each column is rounded, so the remainder must
        // be given to some column. Otherwise a gap or a horizontal scroll bar would appear.
        QCOMPARE(total, available);
        // Each column may differ from its exact share by the rounding. With 736 pixels available,
        // the first column of the detail window should get 736 * 105 / 536 = 144.18, so 143 to 145
        // pass.
        for (int c = 0; c < columns.size(); ++c)
            QVERIFY2(qAbs(grid->columnWidth(c) - available * designWidths.at(c) / double(designTotal)) <= 1.5,
                     qPrintable(QStringLiteral("column %1: %2").arg(c).arg(grid->columnWidth(c))));
    }
    form->hide();
}

void TstLabelWindows::detalhes_data()
{
    QTest::addColumn<QString>("caseSql");
    QTest::addColumn<double>("idLoteEntrada");
    // Each expected row is date, lot or receipt, provenance and weight, in the order the grid
    // shows them. Weights have three decimals in Brazilian form: weighings 1184.25 and 50.25 of
    // receipt 1 on 02/03 add up to 1234.5, shown as 1.234,500.
    QTest::addColumn<QStringList>("rows");

    // Own cattle show the farm with its city and state, while bought-in quarters show the
    // supplier's code and name. The form of the provenance thus tells which source a row came
    // from.
    const QString fazenda = QStringLiteral("FAZENDA BOA VISTA - CHAPECÓ/SC");
    const QString sitio = QStringLiteral("SITIO NOVO - CHAPECÓ/SC");
    // Items 1 and 3 of receipt 1 both carry this SIF, so labels 6001, 6003 and 6004 share the
    // provenance. They still make two rows, because 6003 was slaughtered a day earlier.
    const QString frigoA = QStringLiteral("3001 - FRIGO A - SIF: 4567");
    const QString frigoB = QStringLiteral("3002 - FRIGO B");

    // Weighings of one receipt, slaughter day and provenance add up, whatever order deboned
    // them; an untracked receipt item has no SIF.
    QTest::newRow("bought-in quarters") << fixture({kBoughtIn}) << 5001.0
                                        << QStringList{"01/03/2026 | 1 | " + frigoA + " | 70,000",
                                                       "02/03/2026 | 1 | " + frigoA + " | 1.234,500",
                                                       "04/03/2026 | 2 | " + frigoB + " | 80,000"};
    // Own quarters deboned on the label's day in another table come in by date, sorted among
    // the bought-in ones by date, lot or receipt, provenance; each weighing once although two
    // labels of that table were printed that day; no deboning weight: the quarter's.
    QTest::newRow("bought-in and own by date")
        << fixture({kBoughtIn, kOwnByDate}) << 5001.0
        << QStringList{
               "01/03/2026 | 1 | " + frigoA + " | 70,000",  "02/03/2026 | 1 | " + frigoA + " | 1.234,500",
               "04/03/2026 | 1 | " + fazenda + " | 90,000", "04/03/2026 | 2 | " + frigoB + " | 80,000",
               "04/03/2026 | 2 | " + sitio + " | 60,000",   "05/03/2026 | 1 | " + fazenda + " | 91,500"};
    // Quarter 7101 weighed 95 kg at quartering and 88 kg at deboning, and the deboning weight must
    // win. Its weighing names production order 9999, which has no row in ordem_producao, so the
    // result must not depend on finding that order.
    QTest::newRow("bone-in deboned") << fixture({kQuarters}) << 7101.0
                                     << QStringList{"04/03/2026 | 1 | " + fazenda + " | 88,000"};
    // Quarter 7102 has no deboning weighing, so the 93.25 kg from quartering is shown instead.
    QTest::newRow("bone-in not deboned")
        << fixture({kQuarters}) << 7102.0 << QStringList{"05/03/2026 | 1 | " + fazenda + " | 93,250"};
    // Lots of company 1 slaughtered on the table's day with carcass weighings: not lot 13 (company
    // 2), not lot 14 (no weighing), lot 12 once although weighed twice, not lot 10 (04/03).
    QTest::newRow("offal") << fixture({kOffal}) << 8001.0
                           << QStringList{"05/03/2026 | 1 | " + fazenda + " | 15,000",
                                          "05/03/2026 | 4 | " + sitio + " | 15,000"};
}

void TstLabelWindows::detalhes()
{
    QFETCH(QString, caseSql);
    QFETCH(double, idLoteEntrada);
    QFETCH(QStringList, rows);
    // The fixture is loaded first, because the lookup is opened on the label that it inserts.
    loadCase(caseSql);
    openLookup(idLoteEntrada);

    QPushButton detalhesButton(QStringLiteral("Detalhes"));
    // What the window shows is copied out while it is open and compared once the handler has
    // returned.
    QStringList shown;
    QString title;
    ModalAnswerer answerer;
    // Runs while the modal window is up and the handler is still waiting for it. The window has to
    // be closed from in here for the handler to go on. A failing check leaves just this lambda,
    // not the test.
    answerer.inspect = [&](QWidget* modal) {
        auto* window = qobject_cast<TF_ConsultaEtiquetaDetalhe*>(modal);
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), m_screen.get());
        title = window->windowTitle();
        shown = gridRows(*window->DS_LoteEntradaDetalhe);
        // Closes through the exit button; the address window's test closes with Escape, so both
        // ways out are covered.
        QTest::mouseClick(window->B_Sair, Qt::LeftButton);
        QVERIFY(!window->isVisible());
    };
    // Does not return until the window has been closed, so everything captured above is filled in
    // by the next line.
    label::B_DetalhesEtiquetaClick(m_screen.get(), detalhesButton, *m_lookup);
    QCOMPARE(answerer.windowsAnswered(), 1);
    QCOMPARE(title, QStringLiteral("Detalhes Rastreabilidade"));
    QCOMPARE(shown, rows);

    // Released, not freed: it goes once the current message has been handled.
    QPointer<TF_ConsultaEtiquetaDetalhe> window = m_screen->findChild<TF_ConsultaEtiquetaDetalhe*>();
    // The window is still found under the screen: closing it and returning from the handler must
    // not have freed it yet.
    QVERIFY(window);
    // Asking for this event type by name carries out the pending deletions without an event loop.
    // The QPointer then turns null, which proves that the window had really been scheduled for
    // deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

void TstLabelWindows::detalhesWarning_data()
{
    QTest::addColumn<QString>("caseSql");
    QTest::addColumn<double>("idLoteEntrada");

    // The label's own table deboned own quarters but none bought in: the guard keeps out the
    // own quarters that table 201 deboned on the same day.
    QTest::newRow("own table deboned own quarters") << fixture({kOwnByDate, kOwnTableDebonedOwn}) << 5201.0;
    // Label 5555 is added by the test itself. It has no table, its day is 06/03, and this fixture
    // holds no deboning weighings at all, so neither the table nor the date can lead to a row.
    QTest::newRow("nothing deboned") << fixture({kOffal}) << 5555.0;
}

void TstLabelWindows::detalhesWarning()
{
    QFETCH(QString, caseSql);
    QFETCH(double, idLoteEntrada);
    // The extra label goes into both cases, but just the second one looks it up. In the first it
    // has no print date and no table, so it does not touch the result for label 5201.
    loadCase(caseSql +
             QStringLiteral("INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, sequencial_produto, "
                            "data_producao) VALUES (5555, 1, '2026-03-06');\n"));
    openLookup(idLoteEntrada);

    QPushButton detalhesButton(QStringLiteral("Detalhes"));
    ModalAnswerer answerer;
    label::B_DetalhesEtiquetaClick(m_screen.get(), detalhesButton, *m_lookup);
    // The warning is recorded in the answerer's list of messages and is not counted among the
    // windows answered, hence one entry here and a count of zero below.
    QCOMPARE(answerer.seen, QStringList{QStringLiteral("aviso: Etiqueta informada não possui detalhes!")});
    // The detail window never came up.
    QCOMPARE(answerer.windowsAnswered(), 0);
}

void TstLabelWindows::detalhesButtonDisabled()
{
    // Label 5001 does have details in this fixture, so the disabled button is the one reason left
    // for nothing to happen.
    loadCase(fixture({kBoughtIn}));
    openLookup(5001);
    QPushButton detalhesButton(QStringLiteral("Detalhes"));
    detalhesButton.setEnabled(false);
    ModalAnswerer answerer;
    label::B_DetalhesEtiquetaClick(m_screen.get(), detalhesButton, *m_lookup);
    QCOMPARE(answerer.windowsAnswered(), 0);
    // No child at all means that the window was not even created, not merely kept hidden. This
    // works because the button of this test has no parent.
    QVERIFY(m_screen->findChildren<QWidget*>().isEmpty());
}

void TstLabelWindows::enderecamento()
{
    loadCase(QString::fromUtf8(kMovements));
    openLookup(5001);
    // This is the description of address 31, where label 5001 sits. The same text is expected for
    // the movements that have no address description of their own.
    QLabel lblEndereco(QStringLiteral("RUA C - POS 1"));
    // A local object, so it is destroyed at the end of the test, before cleanup() deletes its
    // parent.
    TF_ImpressaoEtiquetasMensagem mensagem(m_screen.get());

    QStringList shown;
    QString title;
    QString alias;
    ModalAnswerer answerer;
    answerer.inspect = [&](QWidget* modal) {
        auto* window = qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(modal);
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), m_screen.get());
        title = window->windowTitle();
        // Read while the window exists, because the handler destroys it before returning.
        alias = window->Q_Enderecamento->databaseName();
        shown = gridRows(*window->dsEnderecamento);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    };
    // Here the message window is passed in as well: the handler shows either the history or, when
    // there is none, that message.
    label::lblEnderecoClick(m_screen.get(), lblEndereco, *m_lookup, mensagem);
    QCOMPARE(answerer.windowsAnswered(), 1);
    // Destroyed at once, not released.
    QVERIFY(m_screen->findChildren<TF_ConsultaEtiquetaEnderecamento*>().isEmpty());
    QCOMPARE(title, QStringLiteral("Movimentação de Endereçamento"));
    QCOMPARE(alias, QStringLiteral("data_base"));
    // The fixture inserts the movements as 3, 1, 4, 2, so this order proves that they are sorted
    // by entry date. The second has no room of its own and takes CAMARA 2 from address 12. The
    // third left at midnight, which is shown as a date without a time. The fourth has neither exit
    // date nor room, so those cells are empty, and it falls back on the address RUA C - POS 1.
    QCOMPARE(shown, (QStringList{
                        "05/03/2026 09:30:00 | 06/03/2026 08:00:00 | CAMARA 1 | RUA A | ana",
                        "06/03/2026 08:00:00 | 06/03/2026 12:00:00 | CAMARA 2 | RUA B | bia",
                        "06/03/2026 12:00:00 | 07/03/2026 | CAMARA 1 | RUA C - POS 1 | carlos",
                        "07/03/2026 10:00:00 |  |  | RUA C - POS 1 | dora",
                    }));
    QVERIFY(m_heard->heard().isEmpty()); // the message window stayed shut
}

void TstLabelWindows::enderecamentoWithoutMovements()
{
    loadCase(QString::fromUtf8(kMovements));
    // Label 5002 has an address but no movement, which is the case that leads to the message
    // instead of the history.
    openLookup(5002);
    QLabel lblEndereco(QStringLiteral("RUA A"));
    TF_ImpressaoEtiquetasMensagem mensagem(m_screen.get());
    // What an earlier message left behind.
    mensagem.Label1->setText(QStringLiteral("Título anterior"));
    // The buttons start in the opposite state to the one expected, so the checks below can pass
    // only if the handler sets all three.
    mensagem.SpeedButton1->setVisible(false);
    mensagem.SpeedButton2->setVisible(true);
    mensagem.SpeedButton3->setVisible(true);

    // Starts as true so that the test fails if the lambda never gets to set it.
    bool windowShown = true;
    ModalAnswerer answerer;
    answerer.inspect = [&](QWidget* modal) {
        // The modal window must be the one that the test passed in, not a new one made by the
        // handler.
        QCOMPARE(modal, &mensagem);
        QVERIFY(mensagem.Label1->text().isEmpty());
        QCOMPARE(mensagem.Panel1->text(), QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
        QVERIFY(mensagem.SpeedButton1->isVisible());
        QVERIFY(!mensagem.SpeedButton2->isVisible());
        QVERIFY(!mensagem.SpeedButton3->isVisible());
        // The handler may or may not have created the history window by now; what matters is that
        // the user does not see one behind the message.
        auto* window = m_screen->findChild<TF_ConsultaEtiquetaEnderecamento*>();
        windowShown = !window || window->isVisible();
        QTest::mouseClick(mensagem.SpeedButton1, Qt::LeftButton);
    };
    label::lblEnderecoClick(m_screen.get(), lblEndereco, *m_lookup, mensagem);
    QCOMPARE(answerer.windowsAnswered(), 1);
    QVERIFY(!windowShown);
    // The answer stays readable after the message has closed, because the window belongs to the
    // test.
    QCOMPARE(mensagem.resultado, int(TF_ImpressaoEtiquetasMensagem::AnswerOk));
    QCOMPARE(m_heard->beeps(), 1); // the message's error sound
    // With nothing to show, the history window must be gone just as it is after normal use.
    QVERIFY(m_screen->findChildren<TF_ConsultaEtiquetaEnderecamento*>().isEmpty());
}

void TstLabelWindows::emptyAddressLink()
{
    // Label 5001 has movements, so it is the empty link text and not a missing history that must
    // stop the click.
    loadCase(QString::fromUtf8(kMovements));
    openLookup(5001);
    QLabel lblEndereco;
    // The font starts bold because leaving a link with text takes the bold off. A leave that
    // wrongly acted on the empty link would therefore change the font and be noticed.
    QFont linkFont = lblEndereco.font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    lblEndereco.setFont(linkFont);
    TF_ImpressaoEtiquetasMensagem mensagem(m_screen.get());

    ModalAnswerer answerer;
    // Click, enter and leave are tried in turn on the same empty link: no window, no cursor, no
    // font change and no sound may result.
    label::lblEnderecoClick(m_screen.get(), lblEndereco, *m_lookup, mensagem);
    label::lblEnderecoMouseEnter(lblEndereco);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(lblEndereco.font(), linkFont);
    label::lblEnderecoMouseLeave(lblEndereco);
    QCOMPARE(lblEndereco.font(), linkFont);
    QCOMPARE(answerer.windowsAnswered(), 0);
    QVERIFY(m_screen->findChildren<TF_Global_Form5*>().isEmpty());
    QVERIFY(m_heard->heard().isEmpty());
}

void TstLabelWindows::hover_data()
{
    QTest::addColumn<bool>("cursorBefore"); // someone else's wait cursor is up
    QTest::addColumn<bool>("emptied");      // the screen empties the link before the pointer leaves
    // The rows cover the four combinations of the two flags, because restoring the cursor and
    // restoring the font follow different rules when the link is emptied.
    QTest::newRow("default cursor") << false << false;
    QTest::newRow("over a wait cursor") << true << false;
    QTest::newRow("link emptied under the pointer") << false << true;
    QTest::newRow("link emptied under the pointer, over a wait cursor") << true << true;
}

void TstLabelWindows::hover()
{
    QFETCH(bool, cursorBefore);
    QFETCH(bool, emptied);
    // Puts a cursor on the stack before the link adds its own. Leaving must take off just the
    // link's cursor and bring this one back.
    if (cursorBefore)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QLabel lblEndereco(QStringLiteral("RUA A"));
    QFont font = lblEndereco.font();
    font.setBold(true);
    font.setUnderline(true);
    lblEndereco.setFont(font);

    // The second round proves that leaving resets whatever entering remembers. In the rows where
    // the link keeps its text, that round also starts without bold, so the bold check then shows
    // that entering sets it.
    for (int round = 0; round < 2; ++round) {
        label::lblEnderecoMouseEnter(lblEndereco);
        // A second cursor pushed here would outlast the single leave below, and the hand would
        // still be up when the cursor is checked.
        label::lblEnderecoMouseEnter(lblEndereco); // entering twice is entering once
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        QVERIFY(lblEndereco.font().bold());
        QVERIFY(lblEndereco.font().underline());

        // The pointer is still over the link when its text goes. The leave that follows must take
        // the hand cursor away although the link is empty now, or it would stay up for the whole
        // application.
        if (emptied)
            lblEndereco.clear();
        label::lblEnderecoMouseLeave(lblEndereco);
        if (cursorBefore) {
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        } else {
            QVERIFY(!QGuiApplication::overrideCursor());
        }
        if (emptied) {
            // Without a text the next round's enter would be ignored, and its check for the hand
            // cursor would fail.
            lblEndereco.setText(QStringLiteral("RUA A"));
            continue; // an empty link's font is left alone
        }
        // A link at rest is underlined but not bold; bold marks the pointer being over it.
        QVERIFY(!lblEndereco.font().bold());
        QVERIFY(lblEndereco.font().underline());
    }
}

void TstLabelWindows::gridNumbers_data()
{
    QTest::addColumn<QString>("expression"); // a value as the database returns it
    QTest::addColumn<QString>("shown");
    // The workstation is set to Brazilian Portuguese (initTestCase): decimal comma, no grouping
    // without a display format.
    QTest::newRow("fraction") << "2.5"
                              << "2,5";
    // The zero before the decimal comma and all the decimals must be kept, with no rounding to a
    // fixed number of places.
    QTest::newRow("negative fraction") << "-0.125"
                                       << "-0,125";
    // A value of a fractional type without a fraction is shown without comma or zeros, and its
    // seven digits get no thousands points.
    QTest::newRow("whole number of a fractional type") << "1234567.0"
                                                       << "1234567";
    QTest::newRow("integer") << "1234567"
                             << "1234567";
    // A null must give an empty cell and not a zero, which would read as a real value.
    QTest::newRow("no value") << "NULL"
                              << "";
}

void TstLabelWindows::gridNumbers()
{
    QFETCH(QString, expression);
    QFETCH(QString, shown);
    db::Query query;
    // A SELECT without a table returns one row holding just the expression, so the value arrives
    // with the type the database itself gives it.
    query.setSql(QStringLiteral("SELECT %1 VALOR").arg(expression));
    query.open();
    // The model is built directly on the query, without a window, so the text rules are tested on
    // their own.
    widgets::QueryModel model(query, {{QStringLiteral("VALOR"), QStringLiteral("Valor")}},
                              label::listValueTexts());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), shown);
}

void TstLabelWindows::failureReleasesWindow_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("brokenTable"); // renamed away while the handler runs
    QTest::addColumn<bool>("lookupWithoutId");

    // Each handler is made to fail in two ways: its own statement fails because a table is gone,
    // or the lookup lacks the column with the label's key. In both the window already exists and
    // has to be cleaned up.
    QTest::newRow("detail statement") << true << "vorna_pec.pesagem_desossa" << false;
    QTest::newRow("detail lookup column") << true << QString() << true;
    QTest::newRow("address statement") << false << "vorna_pcp.enderecamento_caixa" << false;
    QTest::newRow("address lookup column") << false << QString() << true;
}

void TstLabelWindows::failureReleasesWindow()
{
    QFETCH(bool, detail);
    QFETCH(QString, brokenTable);
    QFETCH(bool, lookupWithoutId);
    // Both fixtures insert label 5001, so the row from kMovements is taken out before loading. The
    // removed text has to match that row character for character, including the line end.
    loadCase(fixture({kBoughtIn, kMovements})
                 .remove(QStringLiteral(
                     "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, id_endereco_almoxarifado) VALUES "
                     "(5001, 31);\n")));
    if (lookupWithoutId) {
        // A lookup that finds the label but does not select ID_LOTE_ENTRADA, so reading the key
        // from it fails.
        m_lookup->setSql(QStringLiteral("SELECT l.data_producao DATA_PRODUCAO FROM vorna_pcp.lote_entrada l "
                                        "WHERE l.id_lote_entrada = 5001"));
        m_lookup->open();
    } else {
        openLookup(5001);
    }
    // Keeps the part after the schema: "vorna_pec.pesagem_desossa" gives "pesagem_desossa_away".
    // The new name in RENAME TO takes no schema, while the table being renamed is named with it.
    const QString renamed = brokenTable.section(u'.', 1) + QStringLiteral("_away");
    // The lookup is already open at this point, so the missing table hits the handler's statement
    // and not the test's preparation.
    if (!brokenTable.isEmpty())
        m_db->connection().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(brokenTable, renamed),
                                   {}, false);

    QPushButton detalhesButton(QStringLiteral("Detalhes"));
    QLabel lblEndereco(QStringLiteral("RUA C - POS 1"));
    TF_ImpressaoEtiquetasMensagem mensagem(m_screen.get());
    ModalAnswerer answerer;
    // Set up after the message window, which is a child of the screen too and would otherwise be
    // counted.
    ChildWatch created(*m_screen);
    bool failed = false;
    // The error must come through the handler to its caller. The handler has to clean up its
    // window on the way and not swallow the failure.
    try {
        if (detail)
            label::B_DetalhesEtiquetaClick(m_screen.get(), detalhesButton, *m_lookup);
        else
            label::lblEnderecoClick(m_screen.get(), lblEndereco, *m_lookup, mensagem);
    } catch (const db::DbError& e) {
        failed = true;
        QVERIFY(!e.message().isEmpty());
    }
    // The table gets its old name back before the checks below, since a failing check leaves the
    // function and later tests need the table.
    if (!brokenTable.isEmpty())
        m_db->connection().execute(
            QStringLiteral("ALTER TABLE %1.%2 RENAME TO %3")
                .arg(brokenTable.section(u'.', 0, 0), renamed, brokenTable.section(u'.', 1)),
            {}, false);
    QVERIFY(failed);
    QCOMPARE(answerer.windowsAnswered(), 0);
    // Exactly one child proves that the window had been created before the failure; without this,
    // finding none alive would prove nothing.
    QCOMPARE(created.added(), 1);
    if (detail) {
        // Released on the way out: still there until the current message has been handled.
        QCOMPARE(created.alive(), 1);
        // The detail window is freed through a deferred deletion and needs this step. The address
        // window is destroyed directly and must already be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(created.alive(), 0);
}

void TstLabelWindows::enterInTheGridLeavesIt_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<int>("column");
    QTest::newRow("detail, first column") << true << 0;
    // Columns count from 0, so 3 is the last of the detail grid's four and 4 the last of the
    // address grid's five. The last column matters because there a grid that handled Enter itself
    // might go on to the next row.
    QTest::newRow("detail, last column") << true << 3;
    QTest::newRow("address, middle column") << false << 2;
    QTest::newRow("address, last column") << false << 4;
}

// Both lists are grids of the grid suite: Enter leaves them as it leaves any other control, so
// the focused cell stays where it was and the grid never gets the key.
void TstLabelWindows::enterInTheGridLeavesIt()
{
    QFETCH(bool, detail);
    QFETCH(int, column);
    // Label 5001 has three origins and four storage movements.
    loadCase(QString::fromUtf8(detail ? kBoughtIn : kMovements));
    openLookup(5001);
    QPushButton detalhesButton(QStringLiteral("Detalhes"));
    QLabel lblEndereco(QStringLiteral("RUA C - POS 1"));
    TF_ImpressaoEtiquetasMensagem mensagem(m_screen.get());

    QModelIndex cellBefore;
    QModelIndex cellAfter;
    // The starting values are all failing ones, so a lambda that did not run cannot pass for a
    // success.
    int activations = -1;
    bool focusStayed = false;
    bool shownAfter = false;
    ModalAnswerer answerer;
    answerer.inspect = [&](QWidget* modal) {
        // Both windows are reached through their common base class, so the same steps serve the
        // two handlers.
        auto* window = qobject_cast<TF_Single_Form5*>(modal);
        QVERIFY(window);
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // before the grid is given the focus.
        QApplication::setActiveWindow(window);
        auto* grid = window->findChild<QTableView*>();
        QVERIFY(grid);
        // The second row has neighbours above and below in both lists, so a move by Enter in
        // either direction would change the current cell.
        cellBefore = grid->model()->index(1, column);
        grid->setCurrentIndex(cellBefore);
        grid->setFocus();
        // An item view that receives Return can report its cell as activated. A count of zero is
        // the sign that the key did not reach the grid.
        QSignalSpy activated(grid, &QAbstractItemView::activated);
        QTest::keyClick(grid, Qt::Key_Return);
        cellAfter = grid->currentIndex();
        activations = int(activated.count());
        // The grid is the window's only control that takes the focus: moving on comes back to it.
        focusStayed = window->focusWidget() == grid;
        // Enter must not close the window either, so this is read before Escape closes it.
        shownAfter = window->isVisible();
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    };
    if (detail)
        label::B_DetalhesEtiquetaClick(m_screen.get(), detalhesButton, *m_lookup);
    else
        label::lblEnderecoClick(m_screen.get(), lblEndereco, *m_lookup, mensagem);

    QCOMPARE(answerer.windowsAnswered(), 1);
    // Without this check two invalid indexes would compare as equal. The windows may be gone by
    // now, so the indexes are just compared and no data is read through them.
    QVERIFY(cellBefore.isValid());
    QCOMPARE(cellAfter, cellBefore);
    QCOMPARE(activations, 0);
    QVERIFY(focusStayed);
    QVERIFY(shownAfter);
}

// The grids' own notice over an empty list comes from the grid translation file while the
// localizer is active, and is the built-in one otherwise.
void TstLabelWindows::gridNoticeFromTheTranslationFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Languages]\n0=es\n[es]\nGridNoDataInfoText=<No hay datos para mostrar>\n");
    // Closing writes the buffered text to disk; the localizer opens the file by its path and would
    // otherwise find it empty or incomplete.
    file.close();
    // Declared before the two forms, so it is destroyed after them and stays alive as long as
    // their grids.
    session::GridLocalizer localizer;
    localizer.loadFromFile(path);
    // The file lists es under key 0, yet the index that brings up its text is 1.
    localizer.setLanguageIndex(1);
    localizer.setActive(true);

    // Created directly and not through the handlers, so no query is opened, both lists stay empty
    // and both notices are due.
    FormPtr<TF_ConsultaEtiquetaDetalhe> detalhe(
        TF_Global_Form5::Create<TF_ConsultaEtiquetaDetalhe>(m_screen.get()));
    FormPtr<TF_ConsultaEtiquetaEnderecamento> enderecamento(
        TF_Global_Form5::Create<TF_ConsultaEtiquetaEnderecamento>(m_screen.get()));
    // The labels belong to the grids, so these pointers are valid as long as the two forms above.
    const QList<const QLabel*> notices = {detalhe->cxGridPrincipal->noDataInfo(),
                                          enderecamento->cxGrid1->noDataInfo()};
    // A child counts as visible only when its window is shown, so both windows are shown before
    // the notices are checked.
    detalhe->show();
    enderecamento->show();
    for (const QLabel* notice : notices) {
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("<No hay datos para mostrar>"));
    }
    // The windows are already open, so the notices must change in place when the localizer is
    // switched off, without the forms being made again.
    localizer.setActive(false);
    for (const QLabel* notice : notices)
        QCOMPARE(notice->text(), QStringLiteral("<No data to display>"));
}

// These tests show real widgets, so a full QApplication is needed.
QTEST_MAIN(TstLabelWindows)
#include "tst_label_windows.moc"
