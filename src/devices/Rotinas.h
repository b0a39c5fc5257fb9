#pragma once

// Device settings of one workstation (scale, barcode readers, pH reader, carcass classifier,
// label printers), as stored in the plant database, and their loader.

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vorna::devices {

// Stored as one byte each, in this order: other parts of the suite keep them as ordinals.
enum class TParidadePeriferico : std::uint8_t
{
    ppNenhum,
    ppPar,
    ppImpar,
    ppMarca,
    ppEspaco,
};
static_assert(sizeof(TParidadePeriferico) == 1);

enum class TControleFluxo : std::uint8_t
{
    cfNenhum,
    cfHardware,
    cfSoftware,
};
static_assert(sizeof(TControleFluxo) == 1);

// A plain value: copying it copies every field. The member initialisers are the state every
// load starts from and what a workstation without settings gets.
struct TParametrizacaoPeriferico
{
    bool Parametrizado = false;
    // Scale.
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    QString PortaComunicacao;
    std::int32_t TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    std::int32_t UtilizaEstabilizacaoBalanca = 1;
    std::int32_t UtilizaEstabilizacaoBalancao = 1;
    std::int32_t TamanhoBuffer = 0;
    std::int32_t TamanhoString = 0;
    std::int32_t NumeroDecimais = 0;
    std::int32_t CaracterInicio = 0;
    std::int32_t CaracterFim = 0;
    std::int32_t PosicoesInicioPeso = 0;
    std::int32_t PosicoesInicioEstab = 0;
    std::int32_t QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    std::int32_t BitsSegundos = 0;
    std::int32_t BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxo = TControleFluxo::cfNenhum;
    std::int32_t IntervaloPeso = 0;
    // Barcode reader 1.
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    std::int32_t BitsSegundosLeitor = 0;
    std::int32_t BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitor = TControleFluxo::cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial = 0;
    // How the scale sends the weight and its weighing sequence number.
    std::int32_t FormaEnvioPeso = 0;
    std::int32_t PosicaoInicioIndicadorPesagem = 0;
    std::int32_t TamanhoIndicadorPesagem = 0;
    // Barcode reader 2.
    std::int32_t AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    std::int32_t BitsSegundosLeitor2 = 0;
    std::int32_t BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = TControleFluxo::cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial2 = 0;
    // pH reader.
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    std::int32_t BitsSegundosLeitorPH = 0;
    std::int32_t BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = TControleFluxo::cfNenhum;
    std::int32_t TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    std::int32_t TamanhoMedicaoPH = 0;
    std::int32_t PosicaoInicioMedicaoPH = 0;
    std::int32_t NumeroDecimaisMedicaoPH = 0;
    // Workstation.
    bool UsaSpoolImpressaoEtiqueta = false;
    std::int32_t TerminalSemPortaSerial = 0;
    std::int32_t utilizaRFID = 0;
    // Carcass classification instrument.
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    std::int32_t EquipClasBitsSegundos = 0;
    std::int32_t EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = TParidadePeriferico::ppNenhum;
    TControleFluxo EquipClasControleFluxo = TControleFluxo::cfNenhum;
    std::int16_t PosicaoInicialToucinho = 0;
    std::int16_t TamanhoToucinho = 0;
    std::int16_t PosicaoInicialLombo = 0;
    std::int16_t TamanhoLombo = 0;
    std::int16_t PosicaoCarneMagra = 0;
    std::int16_t TamanhoCarneMagra = 0;
    // Scale protocol.
    std::int16_t ComandoLeituraPrix = 0;
    std::int16_t protocoloBalancaPrix = 0;
    std::int16_t trocarProdBalancaZerada = 0;
    std::int16_t protocoloCapturaPeso = 0;
    // Label printers and how the scale is reached.
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao;
    QString balancaIP;
    std::int16_t balancaIpPorta = 0; // ports above 32767 read back as unsigned 16-bit
    std::int16_t terminalDIF = 0;
    std::int16_t detectar_porta_serial = 0;
    // Keys of the item row and the station row that were used.
    QVariant id_parametro_balanca_item = 0;
    QVariant id_parametro_balanca = 0;

    void reset() { *this = TParametrizacaoPeriferico{}; }
};

// Settings of the workstation's default scale item.
TParametrizacaoPeriferico CarregarParametrosBalanca(std::int32_t codigoEmpresa, const QString& nomeEstacao);
// Settings with one scale item: 0 for the default item, else exactly that item row.
// No settings row is not a failure (the reset record, Parametrizado false); database
// failures propagate as vorna::db::DbError.
TParametrizacaoPeriferico CarregarParametrosBalanca(std::int32_t codigoEmpresa, const QString& nomeEstacao,
                                                    std::int32_t itemBalanca);

} // namespace vorna::devices
