// Loading a workstation's device settings from the plant database.

#include "devices/Rotinas.h"
#include "platform/db/db_error.h"
#include "support/test_plant.h"

#include <QtTest>
#include <memory>
#include <type_traits>

using namespace vorna::devices;
using vorna::db::DbError;
using vorna::testplant::TestPlant;
using Rec = TParametrizacaoPeriferico;

// Stores sample settings in the station, item and scale model tables, loads them with
// CarregarParametrosBalanca and compares the returned record field by field. A table of cases ties
// each field to its column, source and expected value; the scenarios that fill the database and
// the comparisons that read the record both run over it, so a case added there takes part in both.
// Other tests store small settings of their own. One connection is shared, and the three tables
// are cleared before new settings are stored. The type checks at the top fix field widths on which
// expected values depend.
static_assert(std::is_same_v<decltype(Rec::balancaIpPorta), std::int16_t>);
static_assert(std::is_same_v<decltype(Rec::PosicaoInicialToucinho), std::int16_t>);
static_assert(std::is_same_v<decltype(Rec::detectar_porta_serial), std::int16_t>);
// 32 bits wide: the numbers cases expect this field to stop at 2147483647.
static_assert(std::is_same_v<decltype(Rec::TempoEspera), std::int32_t>);
// Floating although its value is loaded whole: 1.75 is expected back as 2.0, not as the integer 2.
static_assert(std::is_same_v<decltype(Rec::VariacaoVerificacaoPeso), double>);
// A variant, because the type tells two states apart: integer 0 in a reset record, a floating
// number once a row has been read.
static_assert(std::is_same_v<decltype(Rec::id_parametro_balanca), QVariant>);
// secondLoadLeavesNoTrace assigns over a used record, and columnToField keeps loaded records in a
// map.
static_assert(std::is_copy_assignable_v<Rec>);

namespace {

// Every field read as a QVariant of its own kind, so that a case can check type and value.
QVariant asVariant(bool v)
{
    return v;
}
QVariant asVariant(const QString& v)
{
    return v;
}
QVariant asVariant(std::int32_t v)
{
    return int(v);
}
QVariant asVariant(std::int16_t v)
{
    // Widened to int, so that 16-bit fields can be compared with the plain int samples of the case
    // table.
    return int(v);
}
QVariant asVariant(double v)
{
    return v;
}
QVariant asVariant(TParidadePeriferico v)
{
    return int(v);
}
QVariant asVariant(TControleFluxo v)
{
    return int(v);
}
QVariant asVariant(const QVariant& v)
{
    // Handed on as it is, so that a key's own type, int or double, stays visible to the
    // comparison.
    return v;
}

using Getter = QVariant (*)(const Rec&);
// Each member pointer makes its own function, so getters for fields of different types share one
// plain pointer type and fit in a table.
template <auto Member> QVariant get(const Rec& r)
{
    return asVariant(r.*Member);
}

QVariant ord(TParidadePeriferico p)
{
    return int(p);
}
QVariant ord(TControleFluxo c)
{
    return int(c);
}
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Where a column's sample is stored: station row, item row, scale model, or a column that the
// item overrides (over the station) or that the item takes before the model.
enum class Source
{
    Station,
    Item,
    Model,
    ItemOverStation,
    ItemOverModel,
};

constexpr int kStationId = 10;
constexpr int kItemId = 20;
constexpr int kModelId = 30;
const QString kStation = QStringLiteral("BALANCA 1");
const QString kStationScale = text("estação balança"); // P.BALANCA, used when no model is joined

struct Case
{
    // Also the name of the data row and the key under which compareAll looks up exceptions.
    const char* field;
    Getter get;
    Source source;
    // Two cases may share a column; PROTOCOLO_CAPTURA_PESO feeds two fields. Their samples must
    // then be equal, because the later insert into the map replaces the earlier.
    const char* column;
    QVariant stored;
    // Its type counts as much as its value: 3.0 demands a double field where 3 would demand an
    // integer one. The reset and null values are derived from that type as well.
    QVariant expected;
};

// Expands to the first two members of a Case, the quoted name and the getter, so that name and
// field cannot drift apart.
#define F(name) #name, &get < &Rec::name>

// One row per loaded field (all but Parametrizado). Samples differ from field to field so that
// two swapped columns cannot pass.
const QList<Case>& cases()
{
    using S = Source;
    using P = TParidadePeriferico;
    using C = TControleFluxo;
    // Several samples show a conversion as well as a column. Communication port names come back in
    // upper case (com1 as COM1) while reader types and printer names keep theirs, ST is cut to its
    // first character S, and 2.6 is rounded to 3.0.
    static const QList<Case> all = {
        {F(ArmazenaBuffer), S::ItemOverStation, "ARMAZENA_BUFFER", 1, true},
        {F(Balanca), S::Model, "NOME_MODELO_BALANCA", text("toledo ç"), text("TOLEDO Ç")},
        {F(TipoRotinaBalanca), S::Model, "ROTINA", "p", "P"},
        {F(PortaComunicacao), S::ItemOverStation, "PORTA", "com1", "COM1"},
        {F(TempoEspera), S::ItemOverStation, "SLEEP", 150, 150},
        {F(CaracterEstab), S::ItemOverStation, "CARACTER_ESTAB", "ST", "S"},
        {F(CaracterOsc), S::ItemOverStation, "CARACTER_ZERADA", "zo", "z"},
        {F(MascaraStringPeso), S::ItemOverStation, "MASCARA_STRING_PESO", "xx,xxx kg", "xx,xxx kg"},
        {F(UtilizaEstabilizacaoBalanca), S::ItemOverStation, "UTILIZA_ESTABILIZACAO_BALANCA", 0, 0},
        {F(UtilizaEstabilizacaoBalancao), S::Station, "UTILIZA_ESTABILIZACAO_BALANCAO", 3, 3},
        {F(TamanhoBuffer), S::Item, "TAMANHO_BUFFER", 64, 64},
        {F(TamanhoString), S::ItemOverStation, "TAMANHO_STRING", 17, 17},
        {F(NumeroDecimais), S::ItemOverStation, "NUMERO_DECIMAIS", 3, 3},
        {F(CaracterInicio), S::ItemOverStation, "INICIO_STRING", 2, 2},
        {F(CaracterFim), S::ItemOverStation, "FIM_STRING", 13, 13},
        {F(PosicoesInicioPeso), S::ItemOverStation, "POSICOES_PESO", 5, 5},
        {F(PosicoesInicioEstab), S::ItemOverStation, "POSICOES_ESTAB", 11, 11},
        {F(QuantidadeVerificacaoPeso), S::ItemOverStation, "QUANTIDADE_VERIFICACAO_PESO", 4, 4},
        {F(VariacaoVerificacaoPeso), S::ItemOverStation, "VARIACAO_VERIFICACAO_PESO", 2.6, 3.0},
        {F(BitsSegundos), S::ItemOverStation, "BITS_SEGUNDOS", 9600, 9600},
        {F(BitsDados), S::ItemOverStation, "BITS_DADOS", 8, 8},
        {F(BitsParada), S::ItemOverStation, "BITS_PARADA", 1.5, 1.5},
        {F(Paridade), S::ItemOverStation, "PARIDADE", text("ímpar"), ord(P::ppImpar)},
        {F(ControleFluxo), S::ItemOverStation, "CONTROLE_FLUXO", "hardware", ord(C::cfHardware)},
        {F(IntervaloPeso), S::ItemOverStation, "INTERVALO_PESO", 250, 250},
        {F(PortaComunicacaoLeitor), S::Station, "PORTA_LEITOR", "com3", "COM3"},
        {F(TipoLeitor), S::Station, "TIPO_LEITOR", "s", "s"},
        {F(StringInicioLeitor), S::Station, "STRING_INICIO_LEITOR", "Ab", "Ab"},
        {F(StringFimLeitor), S::Station, "STRING_FIM_LEITOR", "#fim", "#fim"},
        {F(BitsSegundosLeitor), S::Station, "BITS_SEGUNDOS_LEITOR", 19200, 19200},
        {F(BitsDadosLeitor), S::Station, "BITS_DADOS_LEITOR", 7, 7},
        {F(BitsParadaLeitor), S::Station, "BITS_PARADA_LEITOR", 2, 2.0},
        {F(ParidadeLeitor), S::Station, "PARIDADE_LEITOR", "par", ord(P::ppPar)},
        {F(ControleFluxoLeitor), S::Station, "CONTROLE_FLUXO_LEITOR", "software", ord(C::cfSoftware)},
        {F(EnviarFeedBackLeitorSerial), S::Station, "ENVIAR_FEEDBACK_LEITOR_SERIAL", 21, 21},
        {F(FormaEnvioPeso), S::ItemOverModel, "FORMA_ENVIO_PESO", 22, 22},
        {F(PosicaoInicioIndicadorPesagem), S::ItemOverModel, "POSICAO_INICIO_SEQ_PESAGEM", 23, 23},
        {F(TamanhoIndicadorPesagem), S::ItemOverModel, "TAMANHO_SEQ_PESAGEM", 24, 24},
        {F(AtivaLeitor2), S::Station, "ATIVA_LEITOR_2", 25, 25},
        {F(PortaComunicacaoLeitor2), S::Station, "PORTA_LEITOR_2", "com4", "COM4"},
        {F(TipoLeitor2), S::Station, "TIPO_LEITOR_2", "t", "t"},
        {F(StringInicioLeitor2), S::Station, "STRING_INICIO_LEITOR_2", "ini2", "ini2"},
        {F(StringFimLeitor2), S::Station, "STRING_FIM_LEITOR_2", "fim2", "fim2"},
        {F(BitsSegundosLeitor2), S::Station, "BITS_SEGUNDOS_LEITOR_2", 4800, 4800},
        {F(BitsDadosLeitor2), S::Station, "BITS_DADOS_LEITOR_2", 6, 6},
        {F(BitsParadaLeitor2), S::Station, "BITS_PARADA_LEITOR_2", 1.5, 1.5},
        {F(ParidadeLeitor2), S::Station, "PARIDADE_LEITOR_2", "marca", ord(P::ppMarca)},
        {F(ControleFluxoLeitor2), S::Station, "CONTROLE_FLUXO_LEITOR_2", "SOFTWARE", ord(C::cfSoftware)},
        {F(EnviarFeedBackLeitorSerial2), S::Station, "ENV_FEEDBACK_LEITOR_SERIAL_2", 26, 26},
        {F(PortaComunicacaoLeitorPH), S::Station, "PORTA_LEITOR_PH", "com5", "COM5"},
        {F(TipoLeitorPH), S::Station, "TIPO_LEITOR_PH", "p", "p"},
        {F(BitsSegundosLeitorPH), S::Station, "BITS_SEGUNDOS_LEITOR_PH", 2400, 2400},
        {F(BitsDadosLeitorPH), S::Station, "BITS_DADOS_LEITOR_PH", 5, 5},
        {F(BitsParadaLeitorPH), S::Station, "BITS_PARADA_LEITOR_PH", 1, 1.0},
        {F(ParidadeLeitorPH), S::Station, "PARIDADE_LEITOR_PH", "nenhum", ord(P::ppNenhum)},
        {F(ControleFluxoLeitorPH), S::Station, "CONTROLE_FLUXO_LEITOR_PH", "Hardware", ord(C::cfHardware)},
        {F(TerminalPossuiLeitorPH), S::Station, "UTILIZA_LEITOR_PH", 27, 27},
        {F(StringInicioLeitorPH), S::Station, "STRING_INICIO_LEITOR_PH", "iph", "iph"},
        {F(StringFimLeitorPH), S::Station, "STRING_FIM_LEITOR_PH", "fph", "fph"},
        {F(TamanhoMedicaoPH), S::Station, "TAMANHO_MEDICAO_PH", 28, 28},
        {F(PosicaoInicioMedicaoPH), S::Station, "POSICAO_INICIO_MEDICAO_PH", 29, 29},
        {F(NumeroDecimaisMedicaoPH), S::Station, "NUMERO_DECIMAIS_MEDICAO_PH", 30, 30},
        {F(UsaSpoolImpressaoEtiqueta), S::Station, "USA_SPOOL_IMPRESSAO_ETIQUETA", 1, true},
        {F(TerminalSemPortaSerial), S::Station, "TERMINAL_SEM_PORTA_SERIAL", 31, 31},
        {F(utilizaRFID), S::Station, "UTILIZA_RFID", 32, 32},
        {F(EquipClasConfirmacaoAuto), S::Station, "EQUIP_CLAS_CONFIRMACAO_AUTO", 1, true},
        {F(EquipClasCarcIniStr), S::Station, "EQUIP_CLAS_CARC_INI_STR", "cIni", "cIni"},
        {F(EquipClasCarcFimStr), S::Station, "EQUIP_CLAS_CARC_FIM_STR", "cFim", "cFim"},
        {F(EquipClasPortaComunicacao), S::Station, "EQUIP_CLAS_PORTA", "com6", "COM6"},
        {F(EquipClasBitsSegundos), S::Station, "EQUIP_CLAS_BITS_SEGUNDOS", 1200, 1200},
        {F(EquipClasBitsDados), S::Station, "EQUIP_CLAS_BITS_DADOS", 33, 33},
        {F(EquipClasBitsParada), S::Station, "EQUIP_CLAS_BITS_PARADA", 1.75, 2.0},
        {F(EquipClasParidade), S::Station, "EQUIP_CLAS_PARIDADE", text("ÍMPAR"), ord(P::ppImpar)},
        {F(EquipClasControleFluxo), S::Station, "EQUIP_CLAS_CONTROLE_FLUXO", "software", ord(C::cfSoftware)},
        {F(PosicaoInicialToucinho), S::Station, "EQUIP_CLAS_INICIO_TOUCINHO", 34, 34},
        {F(TamanhoToucinho), S::Station, "EQUIP_CLAS_TAMANHO_TOUCINHO", 35, 35},
        {F(PosicaoInicialLombo), S::Station, "EQUIP_CLAS_INICIO_LOMBO", 36, 36},
        {F(TamanhoLombo), S::Station, "EQUIP_CLAS_TAMANHO_LOMBO", 37, 37},
        {F(PosicaoCarneMagra), S::Station, "EQUIP_CLAS_INICIO_PCM", 38, 38},
        {F(TamanhoCarneMagra), S::Station, "EQUIP_CLAS_TAMANHO_PCM", 39, 39},
        {F(ComandoLeituraPrix), S::Item, "COMANDO_LEITURA_BALANCA", 40, 40},
        {F(protocoloBalancaPrix), S::Item, "PROTOCOLO_CAPTURA_PESO", 41, 41},
        {F(trocarProdBalancaZerada), S::Station, "TROCAR_PROD_BALANCA_ZERADA", 42, 42},
        {F(protocoloCapturaPeso), S::Item, "PROTOCOLO_CAPTURA_PESO", 41, 41},
        {F(portaImpressora1), S::Station, "PORTA_IMPRESSORA_1", "lpt1", "lpt1"},
        {F(portaImpressora2), S::Station, "PORTA_IMPRESSORA_2", "\\\\srv\\zebra", "\\\\srv\\zebra"},
        {F(balancaComunicacao), S::Item, "COMUNICACAO", "tcp", "tcp"},
        {F(balancaIP), S::Item, "IP", "10.0.0.5", "10.0.0.5"},
        {F(balancaIpPorta), S::Item, "IP_PORTA", 50000, -15536}, // 50000 read back unsigned
        {F(terminalDIF), S::Station, "TERMINAL_DIF", 43, 43},
        {F(detectar_porta_serial), S::Item, "detectar_porta_serial", 44, 44},
        {F(id_parametro_balanca_item), S::Item, "ID_PARAMETRO_BALANCA_ITEM", kItemId, double(kItemId)},
        {F(id_parametro_balanca), S::Station, "ID_PARAMETRO_BALANCA", kStationId, double(kStationId)},
    };
    return all;
}

#undef F

// The value a field holds after the reset, of the same kind as the loaded value.
QVariant resetValue(const Case& c)
{
    const QByteArray f = c.field;
    // Both switches are on in a reset record, yet read 0 from a found row with null columns;
    // stationWithNullColumns names that difference.
    if (f == "UtilizaEstabilizacaoBalanca" || f == "UtilizaEstabilizacaoBalancao")
        return 1;
    if (f == "id_parametro_balanca_item" || f == "id_parametro_balanca")
        return 0; // the integer 0, before any row was read
    // A variant made from a type alone holds the default of that type: false, 0, 0.0 or an empty
    // text.
    return QVariant(c.expected.metaType());
}

// A found row whose column was null: zero, empty or false of the loaded kind.
QVariant nullValue(const Case& c)
{
    // No exceptions here, unlike in the reset record: the item key becomes 0.0 as a double.
    return QVariant(c.expected.metaType());
}

void compareField(const Case& c, const Rec& r, const QVariant& expected)
{
    const QVariant actual = c.get(r);
    if (actual.metaType() != expected.metaType() || actual != expected)
        QFAIL(qPrintable(QStringLiteral("%1: got %2 (%3), expected %4 (%5)")
                             .arg(QLatin1String(c.field), actual.toString(),
                                  QLatin1String(actual.metaType().name()), expected.toString(),
                                  QLatin1String(expected.metaType().name()))));
}

// Every field against the reset record, except the ones named in `other`.
void compareAll(const Rec& r, bool parametrizado, const QVariantMap& other = {})
{
    QCOMPARE(r.Parametrizado, parametrizado);
    for (const Case& c : cases()) {
        const QString name = QLatin1String(c.field);
        compareField(c, r, other.contains(name) ? other.value(name) : resetValue(c));
        // Stops at the first wrong field; otherwise one missed load would be reported once per
        // field.
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

// Lets a getter travel as a data column in words and numbers.
Q_DECLARE_METATYPE(Getter)

class TstRotinas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fieldTableCoversTheRecord();
    void statementCarriesItsTag();
    void resetValues();
    void columnToField_data();
    void columnToField();
    void stationWithNullColumns();
    void words_data();
    void words();
    void numbers_data();
    void numbers();
    void chosenItem_data();
    void chosenItem();
    void noSettings_data();
    void noSettings();
    void severalRowsTakeTheFirst_data();
    void severalRowsTakeTheFirst();
    void secondLoadLeavesNoTrace();
    void databaseFailurePropagates_data();
    void databaseFailurePropagates();

private:
    void clearSettings();
    void insert(const char* table, const QVariantMap& values);
    void station(int id, const QString& estacao, int empresa, QVariantMap values = {});
    void item(int id, int stationId, const QVariant& padrao, QVariantMap values = {});
    void buildScenario(const QString& scenario);

    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<vorna::db::Database> m_db;
    QMap<QString, Rec> m_loaded; // per scenario of columnToField, loaded once
};

void TstRotinas::initTestCase()
{
    try {
        m_plant = std::make_unique<TestPlant>();
        m_db = m_plant->connect();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstRotinas::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

// Tests start from empty settings tables; the column table reloads only when its scenario changes.
void TstRotinas::clearSettings()
{
    // Items carry the keys of a station and a model, so they are deleted before both.
    for (const char* t : {"PARAMETRO_BALANCA_ITEM", "PARAMETRO_BALANCA", "BALANCA"})
        vorna::testplant::execSql(QStringLiteral("Data_Base"),
                                  QStringLiteral("DELETE FROM VORNA_PCP.%1").arg(t));
}

// Names and marks are collected in one pass over the map, so they stay in step; the map is sorted
// by column name. A station 10 with PORTA com10 becomes
// CODIGO_EMPRESA,ESTACAO,ID_PARAMETRO_BALANCA,PORTA with the values :V1,:V2,:V3,:V4, where V1 is
// the company and V4 the port. Column names go into the statement text, the values are bound.
void TstRotinas::insert(const char* table, const QVariantMap& values)
{
    QStringList names, marks;
    QVariantMap params;
    int n = 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString p = QStringLiteral("V%1").arg(++n);
        names << it.key();
        marks << QLatin1Char(':') + p;
        params.insert(p, it.value());
    }
    vorna::testplant::execSql(QStringLiteral("Data_Base"),
                              QStringLiteral("INSERT INTO VORNA_PCP.%1 (%2) VALUES (%3)")
                                  .arg(QLatin1String(table), names.join(u','), marks.join(u',')),
                              params);
}

// The map is taken by value, so the caller's samples stay untouched. The three columns that
// identify a station are set last and replace entries of the same name.
void TstRotinas::station(int id, const QString& estacao, int empresa, QVariantMap values)
{
    values.insert(QStringLiteral("ID_PARAMETRO_BALANCA"), id);
    values.insert(QStringLiteral("ESTACAO"), estacao);
    values.insert(QStringLiteral("CODIGO_EMPRESA"), empresa);
    insert("PARAMETRO_BALANCA", values);
}

// padrao is a variant so that a test can leave it null. The tests expect 1 and null to count as
// the default item, 0 and 2 not to.
void TstRotinas::item(int id, int stationId, const QVariant& padrao, QVariantMap values)
{
    values.insert(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"), id);
    values.insert(QStringLiteral("ID_PARAMETRO_BALANCA"), stationId);
    values.insert(QStringLiteral("PADRAO"), padrao);
    insert("PARAMETRO_BALANCA_ITEM", values);
}

// "itemOverStation": the default item and the model carry their samples, the station decoys
// under every column the item overrides. "itemWithNulls": the item's scale columns are null,
// so the station's and the model's samples must show through, column by column.
// "stationWithoutItems": the station alone.
void TstRotinas::buildScenario(const QString& scenario)
{
    // In itemOverStation the overriding tables win and the overridden ones hold decoys; in the
    // other two scenarios the samples sit lower down and nothing overrides them.
    const bool full = scenario == QLatin1String("itemOverStation");
    const bool hasItem = scenario != QLatin1String("stationWithoutItems");
    clearSettings();
    // Filled in all scenarios, although it is expected in the record just when no model is joined;
    // with a model, the model's name must win.
    QVariantMap p{{QStringLiteral("BALANCA"), kStationScale}};
    // This key joins the item to the model row. Without an item nothing leads to that row, so its
    // columns stay out of the record even though it is inserted.
    QVariantMap pbi{{QStringLiteral("ID_BALANCA"), kModelId}};
    QVariantMap b{{QStringLiteral("ID_BALANCA"), kModelId}};
    for (const Case& c : cases()) {
        const QString col = QLatin1String(c.column);
        // Of the same kind as the sample, text or number, so that it can be stored in the same
        // column. No overridden column has 7 or decoy as its own sample, so a loader that picks
        // the wrong table is caught.
        const QVariant decoy =
            c.stored.typeId() == QMetaType::QString ? QVariant(QStringLiteral("decoy")) : 7;
        switch (c.source) {
        case Source::Station:
            p.insert(col, c.stored);
            break;
        case Source::Item:
            pbi.insert(col, c.stored);
            break;
        case Source::Model:
            b.insert(col, c.stored);
            break;
        // For PORTA the item gets com1 and the station decoy when full is set; otherwise the
        // station gets com1 and the item has no such entry.
        case Source::ItemOverStation:
            (full ? pbi : p).insert(col, c.stored);
            if (full)
                p.insert(col, decoy);
            break;
        case Source::ItemOverModel:
            (full ? pbi : b).insert(col, c.stored);
            if (full)
                b.insert(col, decoy);
            break;
        }
    }
    // Both keys are rows of the case table and have landed in the maps by now. They are taken out
    // because station and item set the key columns themselves.
    const int itemId = pbi.take(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt();
    const int stationId = p.take(QStringLiteral("ID_PARAMETRO_BALANCA")).toInt();
    // Referred rows come before the ones that refer to them: model, station, item.
    insert("BALANCA", b);
    station(stationId, kStation, 1, p);
    if (hasItem)
        item(itemId, stationId, 1, pbi);
}

void TstRotinas::fieldTableCoversTheRecord()
{
    // 94 fields: Parametrizado plus one row per loaded field, each field once.
    QSet<QByteArray> names;
    for (const Case& c : cases())
        names.insert(c.field);
    // Equal sizes mean that no field name appears twice, since the set swallows repeats.
    QCOMPARE(names.size(), cases().size());
    // The total is written by hand: a new field in the record needs a case in the table and a
    // higher number here.
    QCOMPARE(int(names.size()) + 1, 94);
}

// Only the first line is read, so the tag has to follow the first word of the statement there,
// without a line break or comment before it.
void TstRotinas::statementCarriesItsTag()
{
    QFile f(QStringLiteral(":/devices/CarregarParametrosBalanca.sql"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readLine().startsWith("SELECT /*ROTINASBALANCA*/"));
}

// A record that was never loaded and one that was loaded and then reset must look the same. The
// load in between fills the fields first, otherwise reset would have nothing to clear.
void TstRotinas::resetValues()
{
    compareAll(Rec{}, false);
    QCOMPARE(Rec{}.id_parametro_balanca.typeId(), QMetaType::Int);

    buildScenario(QStringLiteral("itemOverStation"));
    Rec r = CarregarParametrosBalanca(1, kStation);
    QVERIFY(r.Parametrizado);
    r.reset();
    compareAll(r, false);
}

// One row per scenario and field. The scenario is the outer loop, so rows of one scenario follow
// each other and the database is filled once for each. A Case is passed by its index, which saves
// declaring it as a data type.
void TstRotinas::columnToField_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("index");
    for (const char* scenario : {"itemOverStation", "itemWithNulls", "stationWithoutItems"})
        for (int i = 0; i < cases().size(); ++i)
            QTest::addRow("%s/%s", scenario, cases().at(i).field) << QString::fromLatin1(scenario) << i;
}

void TstRotinas::columnToField()
{
    QFETCH(QString, scenario);
    QFETCH(int, index);
    // The record is loaded for the first row of a scenario and reused for the rest. Later changes
    // to the tables do not reach the stored copy.
    if (!m_loaded.contains(scenario)) {
        buildScenario(scenario);
        m_loaded.insert(scenario, CarregarParametrosBalanca(1, kStation));
    }
    const Rec& r = m_loaded[scenario];
    QVERIFY(r.Parametrizado);

    const Case& c = cases().at(index);
    QVariant expected = c.expected;
    // itemOverStation and itemWithNulls share the expected value from the table, because the same
    // sample is stored either way, just in another place. Without an item the joined columns are
    // missing.
    if (scenario == QLatin1String("stationWithoutItems")) {
        // No item: no model either; the station's scale name, the general routine, zeros.
        if (c.source == Source::Item || c.source == Source::ItemOverModel)
            expected = nullValue(c);
        else if (QByteArray(c.field) == "Balanca")
            expected = text("ESTAÇÃO BALANÇA");
        else if (QByteArray(c.field) == "TipoRotinaBalanca")
            expected = QStringLiteral("G");
    }
    compareField(c, r, expected);
}

void TstRotinas::stationWithNullColumns()
{
    clearSettings();
    // A found row differs from the reset record: the stabilisation switches read 0, a missing
    // parity word means space parity, the routine defaults to G and the keys are numbers.
    station(kStationId, kStation, 1);
    // A null PADRAO still makes this the default item: its key is expected in the record.
    item(kItemId, kStationId, QVariant());
    compareAll(CarregarParametrosBalanca(1, kStation), true,
               {{"UtilizaEstabilizacaoBalanca", 0},
                {"UtilizaEstabilizacaoBalancao", 0},
                {"Paridade", ord(TParidadePeriferico::ppEspaco)},
                {"ParidadeLeitor", ord(TParidadePeriferico::ppEspaco)},
                {"ParidadeLeitor2", ord(TParidadePeriferico::ppEspaco)},
                {"ParidadeLeitorPH", ord(TParidadePeriferico::ppEspaco)},
                {"EquipClasParidade", ord(TParidadePeriferico::ppEspaco)},
                {"TipoRotinaBalanca", QStringLiteral("G")},
                {"id_parametro_balanca_item", double(kItemId)},
                {"id_parametro_balanca", double(kStationId)}});
}

void TstRotinas::words_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Getter>("get");
    QTest::addColumn<QVariant>("expected");

    using P = TParidadePeriferico;
    using C = TControleFluxo;
    const Getter paridade = &get<&Rec::Paridade>;
    const Getter fluxo = &get<&Rec::ControleFluxo>;
    QTest::newRow("nenhum") << "PARIDADE"
                            << "Nenhum" << paridade << ord(P::ppNenhum);
    QTest::newRow("par") << "PARIDADE"
                         << "PAR" << paridade << ord(P::ppPar);
    QTest::newRow("ímpar lower case") << "PARIDADE" << text("ímpar") << paridade << ord(P::ppImpar);
    // Case is ignored but the accent is not, so this word is unknown and falls to space parity,
    // like a missing one.
    QTest::newRow("IMPAR without accent") << "PARIDADE"
                                          << "IMPAR" << paridade << ord(P::ppEspaco);
    QTest::newRow("marca") << "PARIDADE"
                           << "marca" << paridade << ord(P::ppMarca);
    // Blanks are not trimmed: with one in front, PAR is no longer recognised.
    QTest::newRow("leading blank") << "PARIDADE"
                                   << " PAR" << paridade << ord(P::ppEspaco);
    QTest::newRow("trailing blank") << "PARIDADE"
                                    << "PAR " << paridade << ord(P::ppEspaco);
    QTest::newRow("empty parity") << "PARIDADE"
                                  << "" << paridade << ord(P::ppEspaco);
    QTest::newRow("reader 2 parity") << "PARIDADE_LEITOR_2"
                                     << "par" << &get<&Rec::ParidadeLeitor2> << ord(P::ppPar);
    QTest::newRow("hardware") << "CONTROLE_FLUXO"
                              << "Hardware" << fluxo << ord(C::cfHardware);
    QTest::newRow("software") << "CONTROLE_FLUXO"
                              << "software" << fluxo << ord(C::cfSoftware);
    // Unknown words end differently here than for parity: they give cfNenhum, the same as an empty
    // text.
    QTest::newRow("XON/XOFF") << "CONTROLE_FLUXO"
                              << "XON/XOFF" << fluxo << ord(C::cfNenhum);
    QTest::newRow("empty flow control") << "CONTROLE_FLUXO"
                                        << "" << fluxo << ord(C::cfNenhum);
    QTest::newRow("pH flow control") << "CONTROLE_FLUXO_LEITOR_PH"
                                     << "SOFTWARE" << &get<&Rec::ControleFluxoLeitorPH> << ord(C::cfSoftware);
}

void TstRotinas::words()
{
    clearSettings();
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(Getter, get);
    QFETCH(QVariant, expected);
    // There is no item, so even a column that an item would override is read from the station.
    station(kStationId, kStation, 1, {{column, stored}});
    const Rec r = CarregarParametrosBalanca(1, kStation);
    QVERIFY(r.Parametrizado);
    QCOMPARE(get(r), expected);
}

void TstRotinas::numbers_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<Getter>("get");
    QTest::addColumn<QVariant>("expected");

    const Getter tempo = &get<&Rec::TempoEspera>;
    const Getter dif = &get<&Rec::terminalDIF>;
    // Undoes the sign of the 16-bit field: 50000 is held as 50000 - 65536 = -15536, and the cast
    // to an unsigned type brings 50000 back.
    const Getter difUnsigned = [](const Rec& r) { return QVariant(int(std::uint16_t(r.terminalDIF))); };
    const Getter buffer = &get<&Rec::ArmazenaBuffer>;

    // Whole numbers: nearest, halves away from zero; 32-bit fields clamp.
    QTest::newRow("2.4 rounds down") << "SLEEP" << QVariant(2.4) << tempo << QVariant(2);
    QTest::newRow("2.5 rounds up") << "SLEEP" << QVariant(2.5) << tempo << QVariant(3);
    QTest::newRow("-2.5 rounds down") << "SLEEP" << QVariant(-2.5) << tempo << QVariant(-3);
    QTest::newRow("beyond 32 bits") << "SLEEP" << QVariant(3e9) << tempo << QVariant(2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int; this way the expected
    // value keeps the type int.
    QTest::newRow("below 32 bits") << "SLEEP" << QVariant(-3e9) << tempo << QVariant(-2147483647 - 1);
    // 16-bit fields: signed range as is, 32768..65535 read back unsigned, the rest clamped.
    QTest::newRow("int16 top") << "TERMINAL_DIF" << QVariant(32767) << dif << QVariant(32767);
    QTest::newRow("int16 bottom") << "TERMINAL_DIF" << QVariant(-32768) << dif << QVariant(-32768);
    QTest::newRow("-1") << "TERMINAL_DIF" << QVariant(-1) << dif << QVariant(-1);
    QTest::newRow("32768 unsigned") << "TERMINAL_DIF" << QVariant(32768) << difUnsigned << QVariant(32768);
    QTest::newRow("50000 unsigned") << "TERMINAL_DIF" << QVariant(50000) << difUnsigned << QVariant(50000);
    QTest::newRow("65535 unsigned") << "TERMINAL_DIF" << QVariant(65535) << difUnsigned << QVariant(65535);
    // Clamping goes to 65535, not to 32767, so the field itself then holds -1.
    QTest::newRow("70000 clamps") << "TERMINAL_DIF" << QVariant(70000) << difUnsigned << QVariant(65535);
    QTest::newRow("-40000 clamps") << "TERMINAL_DIF" << QVariant(-40000) << dif << QVariant(-32768);
    QTest::newRow("int16 rounds") << "TERMINAL_DIF" << QVariant(6.5) << dif << QVariant(7);
    // Floating values: kept where read as floating, whole where read as integer.
    QTest::newRow("stop bits 1.5") << "BITS_PARADA" << QVariant(1.5)
                                   << &get<&Rec::BitsParada> << QVariant(1.5);
    QTest::newRow("classifier stop bits 1.75")
        << "EQUIP_CLAS_BITS_PARADA" << QVariant(1.75) << &get<&Rec::EquipClasBitsParada> << QVariant(2.0);
    QTest::newRow("weight variation 1.75") << "VARIACAO_VERIFICACAO_PESO" << QVariant(1.75)
                                           << &get<&Rec::VariacaoVerificacaoPeso> << QVariant(2.0);
    // Switches: exactly 1 is true.
    QTest::newRow("switch 1") << "ARMAZENA_BUFFER" << QVariant(1) << buffer << QVariant(true);
    QTest::newRow("switch 2") << "ARMAZENA_BUFFER" << QVariant(2) << buffer << QVariant(false);
    QTest::newRow("switch -1") << "ARMAZENA_BUFFER" << QVariant(-1) << buffer << QVariant(false);
    QTest::newRow("switch 0") << "ARMAZENA_BUFFER" << QVariant(0) << buffer << QVariant(false);
}

void TstRotinas::numbers()
{
    clearSettings();
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(Getter, get);
    QFETCH(QVariant, expected);
    station(kStationId, kStation, 1, {{column, stored}});
    const QVariant actual = get(CarregarParametrosBalanca(1, kStation));
    // Checked apart from the value, because 2 and 2.0 compare as equal variants.
    QCOMPARE(actual.metaType(), expected.metaType());
    QCOMPARE(actual, expected);
}

void TstRotinas::chosenItem_data()
{
    QTest::addColumn<QString>("estacao");
    QTest::addColumn<int>("itemBalanca");
    QTest::addColumn<double>("itemId");
    QTest::addColumn<QString>("porta");

    QTest::newRow("default item") << "BALANCA 1" << 0 << 21.0 << "COM21";
    // With 0 as the item the default one is asked for; the other numbers here name an item by its
    // key, default or not.
    QTest::newRow("non-default item by key") << "BALANCA 1" << 22 << 22.0 << "COM22";
    QTest::newRow("default item by key") << "BALANCA 1" << 21 << 21.0 << "COM21";
    QTest::newRow("item of a station with no default") << "BALANCA 2" << 23 << 23.0 << "COM23";
}

// Two stations with three items, each row with a port of its own, so the port in the record tells
// which row supplied it. Station 11 has no default item and loads just when its item is named.
void TstRotinas::chosenItem()
{
    clearSettings();
    QFETCH(QString, estacao);
    QFETCH(int, itemBalanca);
    QFETCH(double, itemId);
    QFETCH(QString, porta);

    station(10, QStringLiteral("BALANCA 1"), 1, {{"PORTA", "com10"}});
    item(21, 10, 1, {{"PORTA", "com21"}});
    item(22, 10, 0, {{"PORTA", "com22"}});
    station(11, QStringLiteral("BALANCA 2"), 1, {{"PORTA", "com11"}});
    item(23, 11, 0, {{"PORTA", "com23"}});

    const Rec r = CarregarParametrosBalanca(1, estacao, itemBalanca);
    QVERIFY(r.Parametrizado);
    QCOMPARE(r.id_parametro_balanca_item, QVariant(itemId));
    QCOMPARE(r.PortaComunicacao, porta);
    if (itemBalanca == 0) {
        const Rec shortForm = CarregarParametrosBalanca(1, estacao);
        QCOMPARE(shortForm.id_parametro_balanca_item, r.id_parametro_balanca_item);
        QCOMPARE(shortForm.PortaComunicacao, r.PortaComunicacao);
    }
}

void TstRotinas::noSettings_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("estacao");
    QTest::addColumn<int>("itemBalanca");

    QTest::newRow("unknown station") << 1 << "BALANCA 9" << 0;
    QTest::newRow("station name in another case") << 1 << "balanca 1" << 0;
    QTest::newRow("empty station name") << 1 << "" << 0;
    QTest::newRow("other company") << 2 << "BALANCA 1" << 0;
    QTest::newRow("only non-default items") << 1 << "BALANCA 2" << 0;
    // Item 23 exists but belongs to station 11: the item must match the station as well as the
    // key.
    QTest::newRow("item of another station") << 1 << "BALANCA 1" << 23;
    QTest::newRow("unknown item") << 1 << "BALANCA 1" << 99;
    // A station without items loads by itself when no item is asked for, but asking for one makes
    // the whole load come back empty.
    QTest::newRow("station without items, item asked") << 1 << "BALANCA 3" << 21;
}

// All rows are stored each time, and the query has to miss them. The filled ports, parity and
// SLEEP value would show up in the comparison with a reset record if a partly matching row leaked
// in.
void TstRotinas::noSettings()
{
    clearSettings();
    QFETCH(int, empresa);
    QFETCH(QString, estacao);
    QFETCH(int, itemBalanca);

    station(10, QStringLiteral("BALANCA 1"), 1, {{"PORTA", "com10"}, {"PARIDADE", "PAR"}});
    item(21, 10, 1, {{"SLEEP", 5}});
    station(11, QStringLiteral("BALANCA 2"), 1, {{"PORTA", "com11"}});
    item(23, 11, 0);
    item(24, 11, 2);
    station(12, QStringLiteral("BALANCA 3"), 1, {{"PORTA", "com12"}});

    compareAll(CarregarParametrosBalanca(empresa, estacao, itemBalanca), false);
}

void TstRotinas::severalRowsTakeTheFirst_data()
{
    QTest::addColumn<bool>("twoStations");
    QTest::newRow("two station rows") << true;
    QTest::newRow("two default items") << false;
}

// Two rows match, and which one comes first is left open. Whichever it is, port and key must
// belong together: key 10 with COM1 or 11 with COM2 for stations, 21 or 22 likewise for items.
void TstRotinas::severalRowsTakeTheFirst()
{
    clearSettings();
    QFETCH(bool, twoStations);
    if (twoStations) {
        station(10, kStation, 1, {{"PORTA", "com1"}});
        station(11, kStation, 1, {{"PORTA", "com2"}});
    } else {
        station(10, kStation, 1);
        item(21, 10, 1, {{"PORTA", "com1"}});
        // The null PADRAO makes this a second default beside item 21.
        item(22, 10, QVariant(), {{"PORTA", "com2"}});
    }
    const Rec r = CarregarParametrosBalanca(1, kStation);
    QVERIFY(r.Parametrizado);
    // One of the rows, whole: its port and its own key together.
    const int key = (twoStations ? r.id_parametro_balanca : r.id_parametro_balanca_item).toInt();
    const int first = twoStations ? 10 : 21;
    QVERIFY2(key == first || key == first + 1, qPrintable(QString::number(key)));
    QCOMPARE(r.PortaComunicacao, key == first ? QStringLiteral("COM1") : QStringLiteral("COM2"));
}

// The same variable is filled, then assigned from a load that finds nothing, once for an unknown
// station and once for an unknown item. Nothing of the full record may remain, neither values nor
// the type of the keys.
void TstRotinas::secondLoadLeavesNoTrace()
{
    buildScenario(QStringLiteral("itemOverStation"));
    Rec r = CarregarParametrosBalanca(1, kStation);
    QVERIFY(r.Parametrizado);
    QCOMPARE(r.TipoLeitor, QStringLiteral("s"));

    r = CarregarParametrosBalanca(1, QStringLiteral("SEM PARAMETROS"));
    compareAll(r, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(r.id_parametro_balanca.typeId(), QMetaType::Int);

    r = CarregarParametrosBalanca(1, kStation);
    QVERIFY(r.Parametrizado);
    r = CarregarParametrosBalanca(1, kStation, 999);
    compareAll(r, false);
}

void TstRotinas::databaseFailurePropagates_data()
{
    QTest::addColumn<QString>("breakIt");
    QTest::addColumn<QString>("repair");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("missing table") << "ALTER TABLE VORNA_PCP.BALANCA RENAME TO BALANCA_FORA"
                                   << "ALTER TABLE VORNA_PCP.BALANCA_FORA RENAME TO BALANCA"
                                   << "balanca";
    // The message has to name the column with its table alias, pbi.ip, which a message about some
    // other column would not contain.
    QTest::newRow("missing column")
        << "ALTER TABLE VORNA_PCP.PARAMETRO_BALANCA_ITEM RENAME COLUMN IP TO IP_FORA"
        << "ALTER TABLE VORNA_PCP.PARAMETRO_BALANCA_ITEM RENAME COLUMN IP_FORA TO IP"
        << "pbi.ip";
}

// The schema is broken, the load is tried and its error text kept, then the schema is repaired. If
// no DbError comes, message stays empty and the check fails, since it cannot contain the expected
// name.
void TstRotinas::databaseFailurePropagates()
{
    clearSettings();
    QFETCH(QString, breakIt);
    QFETCH(QString, repair);
    QFETCH(QString, mentions);

    const QString alias = QStringLiteral("Data_Base");
    station(kStationId, kStation, 1, {{"PORTA", "com1"}});
    vorna::testplant::execSql(alias, breakIt);
    QString message;
    try {
        CarregarParametrosBalanca(1, kStation);
    } catch (const DbError& e) {
        message = e.message();
    }
    // Repaired before the check, because a failing QVERIFY2 returns at once and would leave the
    // table renamed for what runs next.
    vorna::testplant::execSql(alias, repair);
    QVERIFY2(message.contains(mentions, Qt::CaseInsensitive), qPrintable(message));

    // Repaired, the same connection loads again.
    QCOMPARE(CarregarParametrosBalanca(1, kStation).PortaComunicacao, QStringLiteral("COM1"));
}

QTEST_GUILESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"
