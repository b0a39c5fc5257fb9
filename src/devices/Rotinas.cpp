/*
 * Fills one flat record with a workstation's device settings from a single database row. The short
 * overload forwards to the long one with item 0; that one completes a stored statement with one of
 * two item conditions, binds three parameters and opens the query. Without a row the record goes
 * back with its reset values; otherwise it is filled column by column through small lambdas. Those
 * pass words through paridade and controleFluxo, and whole numbers through toInt32 or toInt16, so
 * that odd stored data ends in a defined value instead of an error.
 */
#include "devices/Rotinas.h"

#include "platform/db/query.h"

#include <QLocale>
#include <algorithm>
#include <limits>

namespace vorna::devices {

namespace {

// A Qt resource path, so the statement has to be built into the program. One of the conditions
// below is added to it, and both begin with AND, so its text must end where a WHERE clause can go
// on.
const QString kStatement = QStringLiteral(":/devices/CarregarParametrosBalanca.sql");

// The two forms differ only in how the item is chosen; both carry :ITEM_BALANCA so that the
// same three parameters are always bound. No item at all also counts as the default one.
const QString kDefaultItem = QStringLiteral("   AND NVL(PBI.PADRAO,1) = 1 AND :ITEM_BALANCA = :ITEM_BALANCA");
// Does not look at PADRAO, so an item that is not a default one can be loaded by its key.
const QString kGivenItem = QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");

// Goes by the application's default locale, so results can differ between locales: under Turkish
// rules "i" becomes a dotted capital.
QString upper(const QString& s)
{
    return QLocale().toUpper(s);
}

// Words compared after upper-casing, untrimmed; the accent of ÍMPAR is required.
TParidadePeriferico paridade(const QString& word)
{
    // Letter case is levelled but blanks are not: "par" matches PAR, while "PAR " falls through to
    // ppEspaco.
    const QString w = upper(word);
    if (w == u"NENHUM")
        return TParidadePeriferico::ppNenhum;
    if (w == u"PAR")
        return TParidadePeriferico::ppPar;
    if (w == u"ÍMPAR")
        return TParidadePeriferico::ppImpar;
    if (w == u"MARCA")
        return TParidadePeriferico::ppMarca;
    // Every other word ends here, empty text included. A row with an empty parity text therefore
    // gives ppEspaco, whereas a workstation without a row keeps the reset value ppNenhum.
    return TParidadePeriferico::ppEspaco;
}

// Unknown words, empty text included, keep the reset value cfNenhum.
TControleFluxo controleFluxo(const QString& word)
{
    const QString w = upper(word);
    if (w == u"HARDWARE")
        return TControleFluxo::cfHardware;
    if (w == u"SOFTWARE")
        return TControleFluxo::cfSoftware;
    return TControleFluxo::cfNenhum;
}

// Clamps where a plain cast would wrap: 3000000000 becomes 2147483647, not -1294967296.
std::int32_t toInt32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// 32768..65535 keep their low 16 bits, so that a network port stored as 50000 reads back as
// 50000 by whoever takes the field as unsigned; values no 16-bit field can mean are clamped
// to -32768..65535 first.
std::int16_t toInt16(std::int64_t v)
{
    // Clamping has to come before the narrowing: 70000 becomes 65535 here, while its low 16 bits
    // alone would give 4464.
    const std::int64_t c = std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::uint16_t>::max());
    // 50000 is held as -15536, and casting that to unsigned gives 50000 again. Negative values
    // survive the round trip: -5 passes through 65531 and comes back as -5.
    return std::int16_t(std::uint16_t(c));
}

} // namespace

TParametrizacaoPeriferico CarregarParametrosBalanca(std::int32_t codigoEmpresa, const QString& nomeEstacao)
{
    return CarregarParametrosBalanca(codigoEmpresa, nomeEstacao, 0);
}

// Nothing is caught here, so a failure while reading any column leaves by exception and the caller
// never gets a half-filled record.
TParametrizacaoPeriferico CarregarParametrosBalanca(std::int32_t codigoEmpresa, const QString& nomeEstacao,
                                                    std::int32_t itemBalanca)
{
    TParametrizacaoPeriferico r;

    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.loadSql(kStatement);
    // The text must be complete before the parameters are bound, as :ITEM_BALANCA stands in the
    // added condition. For item 0 that condition compares 0 with itself, which is true, so
    // NVL(PBI.PADRAO,1) = 1 alone decides; a null PADRAO counts as 1.
    q.addSql(itemBalanca == 0 ? kDefaultItem : kGivenItem);
    q.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(nomeEstacao);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
    q.paramByName(QStringLiteral("ITEM_BALANCA")).setAsInteger(itemBalanca);
    q.open();
    // Parametrizado is still false here, which is how callers tell this case from a row full of
    // zeros.
    if (q.isEmpty())
        return r;

    // Several rows (duplicate station rows or default items) are not an error: the first wins.
    auto field = [&q](const char* column) { return q.fieldByName(QLatin1String(column)); };
    auto text = [&](const char* column) { return field(column).asString(); };
    // These lambdas read the query's current row through a reference to q, so they are valid only
    // while q lives and stays on that row.
    auto whole = [&](const char* column) { return toInt32(field(column).asInteger()); };
    auto narrow = [&](const char* column) { return toInt16(field(column).asInteger()); };
    auto real = [&](const char* column) { return field(column).asFloat(); };
    // Only exactly 1 is true; 2 or -1 reads as false.
    auto flag = [&](const char* column) { return field(column).asInteger() == 1; };

    r.Parametrizado = true;
    r.ArmazenaBuffer = flag("ARMAZENA_BUFFER");
    r.Balanca = upper(text("NOME_MODELO_BALANCA"));
    r.TipoRotinaBalanca = upper(text("ROTINA"));
    r.PortaComunicacao = upper(text("PORTA"));
    r.TempoEspera = whole("SLEEP");
    // Keeps the first character of a longer text; empty text stays empty.
    r.CaracterEstab = text("CARACTER_ESTAB").left(1);
    r.CaracterOsc = text("CARACTER_ZERADA").left(1);
    r.MascaraStringPeso = text("MASCARA_STRING_PESO");
    r.UtilizaEstabilizacaoBalanca = whole("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = whole("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoBuffer = whole("TAMANHO_BUFFER");
    r.TamanhoString = whole("TAMANHO_STRING");
    r.NumeroDecimais = whole("NUMERO_DECIMAIS");
    r.CaracterInicio = whole("INICIO_STRING");
    r.CaracterFim = whole("FIM_STRING");
    r.PosicoesInicioPeso = whole("POSICOES_PESO");
    r.PosicoesInicioEstab = whole("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = whole("QUANTIDADE_VERIFICACAO_PESO");
    r.VariacaoVerificacaoPeso = double(whole("VARIACAO_VERIFICACAO_PESO"));
    r.BitsSegundos = whole("BITS_SEGUNDOS");
    r.BitsDados = whole("BITS_DADOS");
    // Read as a floating-point number so that 1.5 stop bits keep their fraction.
    r.BitsParada = real("BITS_PARADA");
    r.Paridade = paridade(text("PARIDADE"));
    r.ControleFluxo = controleFluxo(text("CONTROLE_FLUXO"));
    r.IntervaloPeso = whole("INTERVALO_PESO");

    // The port name is upper-cased, but the type and the start and end strings keep their stored
    // case.
    r.PortaComunicacaoLeitor = upper(text("PORTA_LEITOR"));
    r.TipoLeitor = text("TIPO_LEITOR");
    r.StringInicioLeitor = text("STRING_INICIO_LEITOR");
    r.StringFimLeitor = text("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = whole("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = whole("BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = real("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = paridade(text("PARIDADE_LEITOR"));
    r.ControleFluxoLeitor = controleFluxo(text("CONTROLE_FLUXO_LEITOR"));
    r.EnviarFeedBackLeitorSerial = whole("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    r.FormaEnvioPeso = whole("FORMA_ENVIO_PESO");
    r.PosicaoInicioIndicadorPesagem = whole("POSICAO_INICIO_SEQ_PESAGEM");
    r.TamanhoIndicadorPesagem = whole("TAMANHO_SEQ_PESAGEM");

    // Kept as the stored number, not reduced to a bool. The other reader 2 fields are filled
    // whatever it says.
    r.AtivaLeitor2 = whole("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = upper(text("PORTA_LEITOR_2"));
    r.TipoLeitor2 = text("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = text("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = text("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = whole("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = whole("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = real("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = paridade(text("PARIDADE_LEITOR_2"));
    r.ControleFluxoLeitor2 = controleFluxo(text("CONTROLE_FLUXO_LEITOR_2"));
    r.EnviarFeedBackLeitorSerial2 = whole("ENV_FEEDBACK_LEITOR_SERIAL_2");

    r.PortaComunicacaoLeitorPH = upper(text("PORTA_LEITOR_PH"));
    r.TipoLeitorPH = text("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = whole("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = whole("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = real("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = paridade(text("PARIDADE_LEITOR_PH"));
    r.ControleFluxoLeitorPH = controleFluxo(text("CONTROLE_FLUXO_LEITOR_PH"));
    r.TerminalPossuiLeitorPH = whole("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = text("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = text("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = whole("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = whole("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = whole("NUMERO_DECIMAIS_MEDICAO_PH");

    r.UsaSpoolImpressaoEtiqueta = flag("USA_SPOOL_IMPRESSAO_ETIQUETA");
    r.TerminalSemPortaSerial = whole("TERMINAL_SEM_PORTA_SERIAL");
    r.utilizaRFID = whole("UTILIZA_RFID");

    r.EquipClasConfirmacaoAuto = flag("EQUIP_CLAS_CONFIRMACAO_AUTO");
    r.EquipClasCarcIniStr = text("EQUIP_CLAS_CARC_INI_STR");
    r.EquipClasCarcFimStr = text("EQUIP_CLAS_CARC_FIM_STR");
    r.EquipClasPortaComunicacao = upper(text("EQUIP_CLAS_PORTA"));
    r.EquipClasBitsSegundos = whole("EQUIP_CLAS_BITS_SEGUNDOS");
    r.EquipClasBitsDados = whole("EQUIP_CLAS_BITS_DADOS");
    r.EquipClasBitsParada = double(whole("EQUIP_CLAS_BITS_PARADA"));
    r.EquipClasParidade = paridade(text("EQUIP_CLAS_PARIDADE"));
    r.EquipClasControleFluxo = controleFluxo(text("EQUIP_CLAS_CONTROLE_FLUXO"));
    r.PosicaoInicialToucinho = narrow("EQUIP_CLAS_INICIO_TOUCINHO");
    r.TamanhoToucinho = narrow("EQUIP_CLAS_TAMANHO_TOUCINHO");
    r.PosicaoInicialLombo = narrow("EQUIP_CLAS_INICIO_LOMBO");
    r.TamanhoLombo = narrow("EQUIP_CLAS_TAMANHO_LOMBO");
    r.PosicaoCarneMagra = narrow("EQUIP_CLAS_INICIO_PCM");
    r.TamanhoCarneMagra = narrow("EQUIP_CLAS_TAMANHO_PCM");

    r.ComandoLeituraPrix = narrow("COMANDO_LEITURA_BALANCA");
    r.protocoloBalancaPrix = narrow("PROTOCOLO_CAPTURA_PESO");
    r.trocarProdBalancaZerada = narrow("TROCAR_PROD_BALANCA_ZERADA");
    r.protocoloCapturaPeso = narrow("PROTOCOLO_CAPTURA_PESO");

    // Printer names stay as stored, unlike the serial port names above, which are upper-cased.
    r.portaImpressora1 = text("PORTA_IMPRESSORA_1");
    r.portaImpressora2 = text("PORTA_IMPRESSORA_2");
    r.balancaComunicacao = text("COMUNICACAO");
    r.balancaIP = text("IP");
    // Cast to unsigned 16-bit before use: 9100 is held as it is, but 50000 as -15536.
    r.balancaIpPorta = narrow("IP_PORTA");
    r.terminalDIF = narrow("TERMINAL_DIF");
    r.detectar_porta_serial = narrow("detectar_porta_serial");
    // With a row, both keys hold a floating-point number; without one they hold the integer 0.
    // Convert the QVariant instead of testing its type.
    r.id_parametro_balanca_item = real("id_parametro_balanca_item");
    r.id_parametro_balanca = real("ID_PARAMETRO_BALANCA");
    return r;
}

} // namespace vorna::devices
