// The module's windows in the host's language, once per engine: DBSync with LANGUAGE 2, 3 and
// 1 switches the label screen (open all along), its windows and messages, the search dialogs
// and the framework windows to Spanish, English and back to Portuguese, while what the plant
// database says stays as it says it; in every language every caption fits its control and the
// access keys of a window stay apart.

#include "framework/U_Erro.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "host/host_session.h"
#include "host/label_module.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "label/entry_point.h"
#include "label/label_windows.h"
#include "platform/app/application.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/sound/recording_output.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "session/U_Datamodule_Library.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace vorna;
using vorna::session::DataModule_Library;

namespace {

const QString kHost = QStringLiteral("HOST");

// Box numbers of the demo plant: found with three storage movements and traceability origins;
// found without traceability details; not there at all.
const QString kBoxWithHistory = QStringLiteral("0000100001");
const QString kBoxWithoutDetails = QStringLiteral("0000100024");
const QString kMissingBox = QStringLiteral("0000100099");
// A box number longer than the plant's layouts allow: the barcode is refused.
const QString kBadBarcode = QStringLiteral("12345678901234567890");

// What the operator reads in one language.
struct Language
{
    int number;
    const char* name;
    // The frame's exit button, then the label query screen.
    QString frameExit, screenTitle, exitButton, findButton, detailsButton, readingTitle, manual, netWeight,
        coldRoom, historyTitle;
    // Its messages and windows.
    QString notFound, badBarcode, ok, noDetails, detailTitle, slaughterDate, addressTitle, userColumn;
    // The search dialogs.
    QString searchTitle, cancel, startsWithMode, startsWithOperator, inactive, situationMessage;
    // The framework windows.
    QString lostLink, reportTitle, companyColumn, period, printButton, noPrinter;
};

const QList<Language>& languages()
{
    static const QList<Language> list{
        {2, "Spanish", QStringLiteral("&Salir"),
         // label screen
         QStringLiteral("Consulta de etiqueta"), QStringLiteral("<F10> &Salir"),
         QStringLiteral("<F9> &Buscar"), QStringLiteral("Detalles"), QStringLiteral("Lectura"),
         QStringLiteral("Ingresar manualmente"), QStringLiteral("Peso neto"), QStringLiteral("Cámara"),
         QStringLiteral("Historial"),
         // messages and windows
         QStringLiteral("¡Caja no encontrada!"), QStringLiteral("¡Código de barras inválido!"),
         QStringLiteral("&Aceptar"), QStringLiteral("¡La etiqueta indicada no tiene detalles!"),
         QStringLiteral("Detalles de trazabilidad"), QStringLiteral("Fecha de faena"),
         QStringLiteral("Movimientos de ubicación"), QStringLiteral("Usuario"),
         // search dialogs
         QStringLiteral("Búsqueda "), QStringLiteral("&Cancelar"), QStringLiteral("Empieza con"),
         QStringLiteral("Empieza"), QStringLiteral("Inactivos"),
         QStringLiteral("¡Indique una de las situaciones, \"Activo\" o \"Inactivo\"!"),
         // framework windows
         QStringLiteral("Sin comunicación con la base de datos. Verifique la red e intente nuevamente."),
         QStringLiteral("Inconsistencias contables"), QStringLiteral("Empresa"), QStringLiteral("%1 a %1"),
         QStringLiteral("&Imprimir"),
         QStringLiteral("No hay ninguna impresora instalada en este equipo.\n"
                        "¿Desea guardar el informe en un archivo PDF?")},
        {3,
         "English",
         QStringLiteral("E&xit"),
         QStringLiteral("Label query"),
         QStringLiteral("<F10> E&xit"),
         QStringLiteral("<F9> &Find"),
         QStringLiteral("Details"),
         QStringLiteral("Scan"),
         QStringLiteral("Enter manually"),
         QStringLiteral("Net weight"),
         QStringLiteral("Cold room"),
         QStringLiteral("History"),
         QStringLiteral("Box not found!"),
         QStringLiteral("Invalid barcode!"),
         QStringLiteral("&OK"),
         QStringLiteral("The label given has no details!"),
         QStringLiteral("Traceability details"),
         QStringLiteral("Slaughter date"),
         QStringLiteral("Storage location movements"),
         QStringLiteral("User"),
         QStringLiteral("Search "),
         QStringLiteral("&Cancel"),
         QStringLiteral("Starts with"),
         QStringLiteral("Starts with"),
         QStringLiteral("Inactive"),
         QStringLiteral("Tick one of the statuses, \"Active\" or \"Inactive\"!"),
         QStringLiteral("No connection to the database. Check the network and try again."),
         QStringLiteral("Accounting inconsistencies"),
         QStringLiteral("Company"),
         QStringLiteral("%1 to %1"),
         QStringLiteral("&Print"),
         QStringLiteral("No printer is installed on this computer.\n"
                        "Do you want to save the report as a PDF file?")},
        {1,
         "Portuguese",
         QStringLiteral("&Sair"),
         QStringLiteral("Consulta Etiqueta"),
         QStringLiteral("<F10> &Sair"),
         QStringLiteral("<F9> &Localizar"),
         QStringLiteral("Detalhes"),
         QStringLiteral("Leitura"),
         QStringLiteral("Informar Manualmente"),
         QStringLiteral("Peso Líquido"),
         QStringLiteral("Câmara"),
         QStringLiteral("Histórico"),
         QStringLiteral("Caixa não localizada !"),
         QStringLiteral("Código de barra inválido !"),
         QStringLiteral("&OK"),
         QStringLiteral("Etiqueta informada não possui detalhes!"),
         QStringLiteral("Detalhes Rastreabilidade"),
         QStringLiteral("Data Abate"),
         QStringLiteral("Movimentação de Endereçamento"),
         QStringLiteral("Usuário"),
         QStringLiteral("Pesquisa "),
         QStringLiteral("&Cancela"),
         QStringLiteral("Iniciado por"),
         QStringLiteral("Iniciado"),
         QStringLiteral("Inativos"),
         QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
         QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente."),
         QStringLiteral("Inconsistências Contábeis"),
         QStringLiteral("Empresa"),
         QStringLiteral("%1 a %1"),
         QStringLiteral("&Imprime"),
         QStringLiteral("Nenhuma impressora está instalada neste computador.\n"
                        "Deseja salvar o relatório em um arquivo PDF?")},
    };
    return list;
}

// Products with the tick column first and an active flag last, as the multi-selection lookup
// takes them.
const QString kTickProducts = QStringLiteral(
    "select 0 as SEL, p.CODIGO_PRODUTO, p.DESCRICAO, case when m.CODIGO_MATERIAL is null then 0 else 1 end "
    "as ATIVO from VORNA_VEN.PRODUTO p left join VORNA_MAT.MATERIAL m on m.CODIGO_MATERIAL = "
    "p.CODIGO_MATERIAL order by p.CODIGO_PRODUTO");
const QString kProducts =
    QStringLiteral("select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO from VORNA_VEN.PRODUTO");

QString columnTitle(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QStringList items(const QComboBox& box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

QString buttonText(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
    return button ? button->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The captions of the window, by control, with the width each needs: the buttons and labels the
// operator can see, and the operator lists. Values the window fills from the database (labels
// that give up their width, word-wrapped texts) and lists of the statement's columns are not
// captions.
struct Caption
{
    QWidget* control;
    QString text;
    int need;
};

QList<Caption> captions(QWidget& window)
{
    QList<Caption> list;
    const auto add = [&](QWidget* w, const QString& text) {
        if (w->isVisibleTo(&window) && !text.isEmpty())
            list << Caption{w, text, w->sizeHint().width()};
    };
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        add(b, b->text());
    for (QLabel* l : window.findChildren<QLabel*>())
        if (!l->wordWrap() && l->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            add(l, l->text());
    for (QComboBox* box : window.findChildren<QComboBox*>())
        if (box->objectName() == QLatin1String("ComboBox2")) // the operators
            add(box, items(*box).join(u'|'));
    return list;
}

// The access keys of the window's buttons that the operator can reach, each letter once; a
// letter two buttons share is reported.
QStringList sharedAccessKeys(QWidget& window)
{
    QHash<QChar, QString> owner;
    QStringList shared;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window))
            continue;
        const QString text = b->text();
        const qsizetype at = text.indexOf(u'&');
        if (at < 0 || at + 1 >= text.size())
            continue;
        const QChar key = text.at(at + 1).toLower();
        if (owner.contains(key))
            shared << QStringLiteral("%1: %2 and %3").arg(key, owner.value(key), text);
        owner.insert(key, text);
    }
    return shared;
}

} // namespace

class TstLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void badOrMissingLanguageIsPortuguese_data();
    void badOrMissingLanguageIsPortuguese();
    void labelScreenFollowsTheLanguage();
    void searchDialogsFollowTheLanguage();
    void operatorChosenInAnotherLanguageStillFilters();
    void callersTitleStaysAcrossLanguages();
    void frameworkWindowsFollowTheLanguage();
    void everyCaptionFits_data();
    void everyCaptionFits();

private:
    // The host's DBSync with the language in its session rows (none: no LANGUAGE row).
    void dbSync(const std::optional<QString>& language);
    void dbSync(int language) { dbSync(QString::number(language)); }
    // The label screen as the host opens it without waiting, at a keyboard station.
    TF_ConsultaEtiqueta* openScreen();
    void read(TF_ConsultaEtiqueta& screen, const QString& text);

    QTemporaryDir m_dir;
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_host;
    std::unique_ptr<sound::RecordingOutput> m_sound;
    std::unique_ptr<testsupport::ModalAnswerer> m_answerer;
};

void TstLanguages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No settings: the module's own connection parameters stay empty.
    qputenv("VORNA_LABEL_CONFIG", m_dir.filePath(QStringLiteral("none.conf")).toUtf8());
    qputenv("VORNA_SOUND_DIR", m_dir.path().toLocal8Bit());
    qputenv("ClientName", "TERM02");
    m_plant = std::make_unique<testplant::TestPlant>(testplant::TestPlant::Content::Demo);
}

void TstLanguages::init()
{
    m_host = m_plant->connect(kHost);
    hostapp::setSessionCompany(kHost, 1);
    m_sound = std::make_unique<sound::RecordingOutput>();
    m_answerer = std::make_unique<testsupport::ModalAnswerer>();
    host::startUp();
}

void TstLanguages::cleanup()
{
    m_answerer.reset();
    host::libExit();
    m_sound.reset();
    m_host.reset();
}

void TstLanguages::cleanupTestCase()
{
    m_plant.reset();
}

void TstLanguages::dbSync(const std::optional<QString>& language)
{
    QStringList rows{QStringLiteral("DEFAULT COMPANY=1")};
    if (language)
        rows << QStringLiteral("LANGUAGE=") + *language;
    hostapp::writeSessionParameters(kHost, rows);
    host::dbSync(m_host->handle());
}

TF_ConsultaEtiqueta* TstLanguages::openScreen()
{
    TF_ConsultaEtiqueta* screen = label::consultaEtiqueta(false);
    QApplication::setActiveWindow(screen);
    return screen;
}

void TstLanguages::read(TF_ConsultaEtiqueta& screen, const QString& text)
{
    screen.edtCodBar->setFocus();
    screen.edtCodBar->selectAll();
    QTest::keyClicks(screen.edtCodBar, text);
    QTest::keyClick(screen.edtCodBar, Qt::Key_Return);
}

void TstLanguages::badOrMissingLanguageIsPortuguese_data()
{
    QTest::addColumn<std::optional<QString>>("language");
    QTest::newRow("1") << std::optional<QString>(QStringLiteral("1"));
    QTest::newRow("no LANGUAGE row") << std::optional<QString>();
    QTest::newRow("not a number") << std::optional<QString>(QStringLiteral("es"));
    QTest::newRow("a language the module does not have") << std::optional<QString>(QStringLiteral("7"));
}

void TstLanguages::badOrMissingLanguageIsPortuguese()
{
    QFETCH(std::optional<QString>, language);
    dbSync(2);
    QCOMPARE(F_PesquisaGlobal->windowTitle(), QStringLiteral("Búsqueda "));
    dbSync(language);
    QCOMPARE(F_PesquisaGlobal->windowTitle(), QStringLiteral("Pesquisa "));
    QCOMPARE(F_PesquisaGlobal->B_Cancela->text(), QStringLiteral("&Cancela"));
}

void TstLanguages::labelScreenFollowsTheLanguage()
{
    dbSync(1);
    TF_ConsultaEtiqueta* screen = openScreen();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Consulta Etiqueta"));

    for (const Language& l : languages()) {
        const QByteArray where = l.name;
        dbSync(l.number);
        // The screen was open all along.
        QCOMPARE(label::openScreens(), QList<TF_ConsultaEtiqueta*>{screen});
        QCOMPARE(screen->windowTitle(), l.screenTitle);
        QCOMPARE(screen->B_Sair->text(), l.exitButton);
        QCOMPARE(screen->btnLocalizar->text(), l.findButton);
        QCOMPARE(screen->B_DetalhesEtiqueta->text(), l.detailsButton);
        QCOMPARE(screen->lblTituloLeitura->text(), l.readingTitle);
        QCOMPARE(screen->cbCodBarManual->text(), l.manual);
        QCOMPARE(screen->lblPesoLiquido->text(), l.netWeight);
        QCOMPARE(screen->lblCamara->text(), l.coldRoom);
        QCOMPARE(screen->lblTituloHistorico->text(), l.historyTitle);

        // The operator message window, in the same language as the screen.
        m_answerer->seen.clear();
        QString okCaption;
        m_answerer->inspect = [&](QWidget* modal) { okCaption = buttonText(modal, "SpeedButton1"); };
        read(*screen, kMissingBox);
        read(*screen, kBadBarcode);
        QCOMPARE(m_answerer->seen, (QStringList{QStringLiteral("mensagem: ") + l.notFound,
                                                QStringLiteral("mensagem: ") + l.badBarcode}));
        QCOMPARE(okCaption, l.ok);

        // A label's status and history are the plant's words.
        read(*screen, kBoxWithHistory);
        QVERIFY2(screen->B_DetalhesEtiqueta->isEnabled(), where);
        QCOMPARE(screen->txtStatus->text(), QStringLiteral("Vendida"));

        // Its traceability window and its storage movements.
        QString detailTitle, slaughterColumn, addressTitle, userColumn;
        m_answerer->inspect = [&](QWidget* modal) {
            if (auto* detail = qobject_cast<TF_ConsultaEtiquetaDetalhe*>(modal)) {
                detailTitle = detail->windowTitle();
                slaughterColumn = columnTitle(*detail->cxGridPrincipal->model(), 0);
            } else if (auto* address = qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(modal)) {
                addressTitle = address->windowTitle();
                userColumn = columnTitle(*address->cxGrid1->model(), 4);
            }
        };
        screen->B_DetalhesEtiqueta->click();
        screen->lblEnderecoClick(screen->lblEndereco);
        QCOMPARE(detailTitle, l.detailTitle);
        QCOMPARE(slaughterColumn, l.slaughterDate);
        QCOMPARE(addressTitle, l.addressTitle);
        QCOMPARE(userColumn, l.userColumn);

        m_answerer->inspect = {};
        m_answerer->seen.clear();
        read(*screen, kBoxWithoutDetails);
        screen->B_DetalhesEtiqueta->click();
        QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("aviso: ") + l.noDetails});
    }
}

void TstLanguages::searchDialogsFollowTheLanguage()
{
    dbSync(1);
    for (const Language& l : languages()) {
        dbSync(l.number);
        // Made at start-up and kept hidden: they follow as well.
        QCOMPARE(F_PesquisaGlobal->windowTitle(), l.searchTitle);
        QCOMPARE(F_PesquisaGlobal->B_Cancela->text(), l.cancel);
        QCOMPARE(F_PesquisaGlobal->RadioButton2->text(), l.startsWithMode);
        QCOMPARE(F_PesquisaGlobal2->windowTitle(), l.searchTitle);
        QCOMPARE(F_PesquisaGlobal2->ComboBox2->itemText(1), l.startsWithOperator);
        QCOMPARE(F_PesquisaGlobal5->B_Cancela->text(), l.cancel);
        QCOMPARE(F_PesquisaGlobal5->ComboBox2->itemText(0), l.startsWithOperator);
        QCOMPARE(F_PesquisaGlobal5Report->chkInativos->text(), l.inactive);

        // The multi-selection lookup's own message: neither situation ticked.
        m_answerer->seen.clear();
        m_answerer->inspect = [](QWidget* modal) {
            if (auto* dialog = qobject_cast<TF_PesquisaGlobal5Report*>(modal))
                dialog->chkAtivos->click();
        };
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = kTickProducts;
        F_PesquisaGlobal5Report->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
        QVERIFY(!F_PesquisaGlobal5Report->Open());
        QCOMPARE(F_PesquisaGlobal5Report->lastOpenError(), QString());
        QCOMPARE(m_answerer->seen, (QStringList{QStringLiteral("TF_PesquisaGlobal5Report"),
                                                QStringLiteral("informacao: ") + l.situationMessage}));
        m_answerer->inspect = {};
    }
}

void TstLanguages::operatorChosenInAnotherLanguageStillFilters()
{
    // The list shows the operators in the operator's language; the search still knows them.
    for (const int language : {2, 3}) {
        dbSync(language);
        int rows = -1;
        QStringList descriptions;
        m_answerer->inspect = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TF_PesquisaGlobal2*>(modal);
            if (!dialog)
                return;
            dialog->Word_Search->setText(QStringLiteral("PICANHA"));
            dialog->B_Pesquisa->click();
            rows = dialog->Query->recordCount();
            for (int row = 0; row < rows; ++row)
                descriptions << dialog->Query->value(row, 1).toString();
        };
        m_answerer->seen.clear();
        // DefaultField 2 (DESCRICAO), DefaultOperator 2 ("Iniciado").
        F_PesquisaGlobal2->Open(kProducts, 1, 2, 2, search::pgWordSearch);
        QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("TF_PesquisaGlobal2")}); // no failure shown
        QVERIFY(rows > 0);
        for (const QString& description : std::as_const(descriptions))
            QVERIFY2(description.startsWith(QStringLiteral("PICANHA")), qPrintable(description));
        m_answerer->inspect = {};
    }
}

void TstLanguages::callersTitleStaysAcrossLanguages()
{
    dbSync(1);
    // A calling screen may name the lookup; the name is the caller's, in the caller's words.
    F_PesquisaGlobal->setWindowTitle(QStringLiteral("Produtos"));
    dbSync(3);
    QCOMPARE(F_PesquisaGlobal->windowTitle(), QStringLiteral("Produtos"));
    QCOMPARE(F_PesquisaGlobal->B_Cancela->text(), QStringLiteral("&Cancel"));
    QCOMPARE(F_PesquisaGlobal2->windowTitle(), QStringLiteral("Search "));
}

void TstLanguages::frameworkWindowsFollowTheLanguage()
{
    dbSync(1);
    FormPtr<TF_ProcessarContabilizacaoInconsistencia> report(
        TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
    report->show();
    const QString day = report->sPeriodoContabil.section(u' ', 0, 0);
    for (const Language& l : languages()) {
        dbSync(l.number);
        // The report window, open all along.
        QCOMPARE(report->windowTitle(), l.reportTitle);
        QCOMPARE(report->B_Imprime->text(), l.printButton);
        QCOMPARE(report->B_Sair->text(), l.frameExit);
        QCOMPARE(columnTitle(*report->cxGrid1DBTableView1->model(), 0), l.companyColumn);
        QCOMPARE(report->sPeriodoContabil, l.period.arg(day));
        QCOMPARE(report->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:0"));
        if (QPrinterInfo::defaultPrinter().isNull()) {
            m_answerer->seen.clear();
            report->B_ImprimeClick(report->B_Imprime);
            QCOMPARE(m_answerer->seen, QStringList{QStringLiteral("pergunta: ") + l.noPrinter});
        }

        // The error window: its caption in the language, a lost link said in it too, and the
        // plant catalogue's message as the catalogue words it.
        QString okCaption;
        m_answerer->inspect = [&](QWidget* modal) { okCaption = buttonText(modal, "SpeedButton1"); };
        m_answerer->seen.clear();
        app::Application::instance().guarded(nullptr, [] {
            throw db::DbError(QStringLiteral("The connection to the database server was lost"), QString(),
                              db::DbError::Cause::ConnectionLost);
        });
        app::Application::instance().guarded(
            nullptr, [] { throw db::DbError(QStringLiteral("ORA-20123: Lote bloqueado")); });
        QCOMPARE(m_answerer->seen, (QStringList{QStringLiteral("erro: ") + l.lostLink,
                                                QStringLiteral("erro: Lote bloqueado")}));
        QCOMPARE(okCaption, l.ok);
        m_answerer->inspect = {};
    }
}

void TstLanguages::everyCaptionFits_data()
{
    QTest::addColumn<int>("language");
    for (const Language& l : languages())
        QTest::newRow(l.name) << l.number;
}

void TstLanguages::everyCaptionFits()
{
    QFETCH(int, language);
    dbSync(1);
    session::LangDispatcher& dispatcher = *DataModule_Library->siLangDispatcher_Main;
    QStringList problems;
    // Each window in Portuguese, then in the language: a caption has the room its control has,
    // or, where the Portuguese one already needs more (the fonts here stand in for narrower
    // ones of the design), no more room than the Portuguese one.
    const auto look = [&](QWidget& window) {
        const QString name = QString::fromLatin1(window.metaObject()->className());
        dispatcher.setActiveLanguage(1);
        QCoreApplication::sendPostedEvents(); // laid out as on screen
        QHash<QWidget*, int> designed;
        for (const Caption& c : captions(window))
            designed.insert(c.control, std::max(c.need, c.control->width()));
        if (designed.isEmpty())
            problems << name + QStringLiteral(": no captions to look at");
        dispatcher.setActiveLanguage(language);
        QCoreApplication::sendPostedEvents();
        for (const Caption& c : captions(window)) {
            const int room = designed.value(c.control, c.control->width());
            if (c.need > room)
                problems << QStringLiteral("%1: %2 \"%3\" needs %4 pixels, has room for %5")
                                .arg(name, c.control->objectName(), c.text)
                                .arg(c.need)
                                .arg(room);
        }
        for (const QString& p : sharedAccessKeys(window))
            problems << name + QStringLiteral(": access key ") + p;
    };

    // The label screen with a label on it, and the windows it opens.
    TF_ConsultaEtiqueta* screen = openScreen();
    read(*screen, kBoxWithHistory);
    look(*screen);
    m_answerer->inspect = [&](QWidget* modal) {
        if (qobject_cast<TF_ConsultaEtiquetaDetalhe*>(modal) ||
            qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(modal))
            look(*modal);
    };
    screen->B_DetalhesEtiqueta->click();
    screen->lblEnderecoClick(screen->lblEndereco);
    m_answerer->inspect = {};

    // The message window with its three answers.
    TF_ImpressaoEtiquetasMensagem* message = screen->mensagem();
    // Its longest message.
    message->Panel1->setText(
        QCoreApplication::translate("TF_ConsultaEtiqueta", "Não foi possível iniciar o leitor na porta: ") +
        QStringLiteral("/dev/ttyUSB0"));
    for (QWidget* answer : {message->SpeedButton1, message->SpeedButton2, message->SpeedButton3})
        answer->setVisible(true);
    message->show();
    look(*message);
    message->hide();

    // The error window and the report.
    F_Erro->show();
    look(*F_Erro);
    F_Erro->hide();
    FormPtr<TF_ProcessarContabilizacaoInconsistencia> report(
        TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
    report->show();
    look(*report);

    // The search dialogs as callers open them, with every part: word search, situations, ticks.
    m_answerer->inspect = [&](QWidget* modal) { look(*modal); };
    F_PesquisaGlobal->Query->setSql(
        QStringLiteral("select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO where Upper(DESCRICAO) like "
                       ":WordSearch"));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    F_PesquisaGlobal->Open();
    F_PesquisaGlobal2->Open(kProducts, 1, 2, 1, search::pgWordSearch);
    F_PesquisaGlobal5->Open(kProducts, 1, 2, 1, search::pgWordSearch, QString());
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = kTickProducts;
    F_PesquisaGlobal5Report->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    F_PesquisaGlobal5Report->Open();
    m_answerer->inspect = {};
    QCOMPARE(m_answerer->seen.filter(QStringLiteral("TF_Pesquisa")).size(), 4); // each one looked at

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(TstLanguages)
#include "tst_languages.moc"
