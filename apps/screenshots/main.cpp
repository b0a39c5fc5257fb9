/*
 * Puts the module's windows into chosen states, saves them as PNG files and turns the first page
 * of two PDF reports into pictures. main settles the platform, the language and the output folder,
 * then runs the functions of kShots in turn with one shared Camera. A shot that needs data makes
 * its own demo plant in a temporary folder that lasts as long as the function. Modal windows block
 * their caller, so a zero-delay timer armed beforehand pictures and closes them from inside the
 * wait. g_folder and the language number must be set before the first shot.
 */
#include "framework/U_Erro.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "plantdb/plantdb.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/sound/recording_output.h"
#include "screenshots/camera.h"
#include "session/module_format.h"
#include "session/module_translations.h"
#include "sqlite/routines.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

using namespace vorna::screenshots;

namespace {

// Where the pictures go; the report's PDF goes there too.
QDir g_folder;

// The error window with a message as the plant's catalogue gives it.
void shootErrorWindow(Camera& camera)
{
    // The window is filled directly through its members, so this shot needs no database.
    TF_Erro window;
    window.sMensagemTecnica = QStringLiteral("ORA-02292: integrity constraint (VORNA_PCP.FK_LOTE) violated");
    window.Memo1->setPlainText(
        QStringLiteral("O registro não pode ser excluído: há outros registros que dependem dele."));
    camera.take(&window, QStringLiteral("TF_Erro"));
}

// The inconsistency report window over demo rows on a demo plant made by vorna-plantdb, and the
// first page of its printed report.
void shootInconsistencyReport(Camera& camera)
{
    QTextStream err(stderr);
    // Declared before the database object: locals are destroyed in reverse order, so the
    // connection object goes first and the folder is removed after it.
    QTemporaryDir plant;
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/vorna-plantdb");
    // execute blocks until the tool ends and returns its exit code, or a negative number when the
    // tool cannot start or crashes. One test against 0 therefore covers a missing tool as well as
    // a failed one.
    if (QProcess::execute(tool, {QStringLiteral("demo"), QStringLiteral("--engine"), QStringLiteral("sqlite"),
                                 QStringLiteral("--path"), plant.path()}) != 0) {
        err << "FAILED the demo plant for the inconsistency report (" << tool << ")" << Qt::endl;
        return;
    }
    vorna::session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    vorna::db::Database db(QStringLiteral("Data_Base"));
    db.setDriverName(QStringLiteral("SQLITE"));
    db.setParams({QStringLiteral("SERVER NAME=") + plant.path()});
    db.open();

    // The rows differ in what the window and report must lay out: a short text, one with a blank
    // line inside it, one long paragraph, and a row of a second company.
    const struct
    {
        int empresa;
        QDate data;
        int chave;
        const char* especie;
        const char* documento;
        const char* descricao;
    } rows[] = {
        {1, QDate(2026, 3, 5), 48211, "NF SAIDA", "NF 10452", "Conta contábil do cliente não informada."},
        {1, QDate(2026, 3, 5), 48212, "NF ENTRADA", "NF 7781",
         "Centro de custo inexistente para o produto 4410 - CORTE TRASEIRO.\n\nVerifique o cadastro do "
         "produto."},
        {1, QDate(2026, 3, 6), 48230, "DEVOLUCAO", "NF 10460",
         "Histórico padrão não cadastrado para a operação fiscal 1.202 na empresa 1; a contabilização online "
         "foi interrompida e o lançamento ficou pendente até a correção do cadastro."},
        {2, QDate(2026, 3, 6), 48231, "NF SAIDA", "NF 88120", "Período contábil fechado."},
    };
    for (const auto& r : rows) {
        vorna::db::Query q;
        q.setSql(QStringLiteral("insert into vorna_fis.inconsistencia_contabilizacao "
                                "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                "values (:empresa, :data, :chave, :especie, :documento, :descricao)"));
        q.paramByName(QStringLiteral("empresa")).setAsInteger(r.empresa);
        q.paramByName(QStringLiteral("data")).setAsDate(r.data);
        q.paramByName(QStringLiteral("chave")).setAsInteger(r.chave);
        // The literals are narrow strings with accented letters, so they are decoded as UTF-8
        // before binding.
        q.paramByName(QStringLiteral("especie")).setAsString(QString::fromUtf8(r.especie));
        q.paramByName(QStringLiteral("documento")).setAsString(QString::fromUtf8(r.documento));
        q.paramByName(QStringLiteral("descricao")).setAsString(QString::fromUtf8(r.descricao));
        q.execSql();
    }

    // Created only after the rows are inserted and the date format is set, so both are in place
    // whenever the window reads them.
    FormPtr<TF_ProcessarContabilizacaoInconsistencia> window(
        TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
    camera.take(window.get(), QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));

    const QDir& folder = g_folder;
    const QString pdf =
        folder.filePath(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia_relatorio.pdf"));
    // The report is written by the window just pictured, so the window must still exist here even
    // though the camera has hidden it again.
    window->writeReportPdf(pdf);
    // Given without an extension because pdftoppm appends .png itself; the message below adds it
    // by hand for the same reason.
    const QString png = folder.filePath(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia_relatorio"));
    // With -singlefile pdftoppm converts the first page only and puts no page number in the file
    // name; -r 90 sets 90 dots per inch.
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                           QStringLiteral("-singlefile"), pdf, png}) != 0)
        err << "FAILED the report's first page as a picture (pdftoppm)" << Qt::endl;
    else
        QTextStream(stdout) << "saved " << png << ".png" << Qt::endl;
}

// The label query screen on a demo plant: a label found, the not-found message over the
// screen, and consult mode.
void shootLabelScreen(Camera& camera)
{
    QTextStream err(stderr);
    QTemporaryDir plant;
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/vorna-plantdb");
    if (QProcess::execute(tool, {QStringLiteral("demo"), QStringLiteral("--engine"), QStringLiteral("sqlite"),
                                 QStringLiteral("--path"), plant.path()}) != 0) {
        err << "FAILED the demo plant for the label query screen (" << tool << ")" << Qt::endl;
        return;
    }
    vorna::db::Database db(QStringLiteral("Data_Base"));
    db.setDriverName(QStringLiteral("SQLITE"));
    db.setParams({QStringLiteral("SERVER NAME=") + plant.path()});
    db.open();
    // A keyboard station of company 1.
    const QByteArray station = qgetenv("ClientName");
    // Replaced only after the old value has been kept, and before either screen is created.
    qputenv("ClientName", "TERM02");

    FormPtr<TF_ConsultaEtiqueta> screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    // Shown here rather than by the camera, which therefore leaves it visible after its picture;
    // the message is later pictured over this same screen.
    screen->show();
    screen->edtCodBar->setText(QStringLiteral("01078912345678901000010000100131020012500260"));
    // The reading is handed over in DadosEntrada and processed by a direct call, so no key press
    // or scanner event has to be simulated.
    screen->DadosEntrada = screen->edtCodBar->text();
    screen->ProcessarLeitura();
    camera.take(screen.get(), QStringLiteral("TF_ConsultaEtiqueta"));

    // The message window is modal: picture it over the screen, then answer it.
    QTimer::singleShot(0, screen.get(), [&] {
        // Runs inside the message window's own event loop, while the ProcessarLeitura call below
        // is still waiting. That is why the timer is armed before that call, and why capturing the
        // locals by reference works: none of them has gone out of scope yet. The click at the end
        // lets the call return.
        TF_ImpressaoEtiquetasMensagem* mensagem = screen->mensagem();
        QPixmap picture = screen->grab();
        const QPixmap message = mensagem->grab();
        QPainter painter(&picture);
        // Centres the message on the screen: a message 400 wide on a screen 1000 wide starts at
        // (1000 - 400) / 2 = 300.
        painter.drawPixmap((picture.width() - message.width()) / 2, (picture.height() - message.height()) / 2,
                           message);
        // Painting must be finished before the pixmap is handed to the label.
        painter.end();
        // The camera takes widgets, not pixmaps, so the composed picture is wrapped in a label of
        // exactly its size.
        QLabel composed;
        composed.setPixmap(picture);
        composed.resize(picture.size());
        camera.take(&composed, QStringLiteral("TF_ConsultaEtiqueta_nao_localizada"));
        mensagem->SpeedButton1->click();
    });
    screen->DadosEntrada = QStringLiteral("0000100099");
    screen->ProcessarLeitura();
    screen.reset();

    FormPtr<TF_ConsultaEtiqueta> consulta(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    // Armed before the call that opens the screen, since nothing after that call runs until the
    // screen is closed. With the screen as context object, the timer does nothing if the screen is
    // destroyed first.
    QTimer::singleShot(0, consulta.get(), [&] {
        camera.take(consulta.get(), QStringLiteral("TF_ConsultaEtiqueta_modo_consulta"));
        consulta->B_SairClick(consulta->B_Sair);
    });
    consulta->AbrirFormModoConsulta(QStringLiteral("0000100002"));
    consulta.reset();
    qputenv("ClientName", station);
}

// The traceability detail and storage-address windows over the demo plant: box 0000100001
// (bought-in receipts and an own lot by date; three movements), the bone-in quarter 0000100022,
// the offal box 0000100025, and the warning of 0000100024.
void shootLabelWindows(Camera& camera)
{
    QTextStream err(stderr);
    QTemporaryDir plant;
    try {
        // Builds the plant inside this process instead of starting the tool, so a failure arrives
        // as an exception and not as an exit code.
        vorna::plantdb::buildDemoPlant(vorna::db::Location::sqlite(plant.path()));
    } catch (const std::exception& e) {
        err << "FAILED the demo plant for the label windows: " << e.what() << Qt::endl;
        return;
    }
    vorna::db::Database db(QStringLiteral("Data_Base"));
    db.setDriverName(QStringLiteral("SQLITE"));
    db.setParams({QStringLiteral("SERVER NAME=") + plant.path()});
    db.open();

    // Pictures the modal window up in exibirDetalhes, then closes it.
    auto detail = [&](double id, const QDate& day, const QString& name) {
        FormPtr<TF_ConsultaEtiquetaDetalhe> window(TF_Global_Form5::Create<TF_ConsultaEtiquetaDetalhe>());
        QTimer::singleShot(0, window.get(), [&] {
            // Asks for whichever window is modal at that moment instead of assuming it is the
            // detail window, because an id can lead to a warning instead, as 1024 does.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                camera.take(modal, name);
                // The camera found the dialog visible and left it so, which matters because hiding
                // a dialog ends its exec. done(0) ends it here with the Rejected result, and
                // exibirDetalhes can return.
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->done(0);
            }
        });
        window->exibirDetalhes(id, QDateTime(day, QTime(0, 0)));
    };
    // The ids match the boxes named above the function: 1001 is box 0000100001, 1022 is
    // 0000100022. Each call returns only after its window has closed, so the four windows never
    // overlap.
    detail(1001, QDate(2026, 3, 5), QStringLiteral("TF_ConsultaEtiquetaDetalhe"));
    detail(1022, QDate(2026, 3, 4), QStringLiteral("TF_ConsultaEtiquetaDetalhe_quarto_com_osso"));
    detail(1025, QDate(2026, 3, 5), QStringLiteral("TF_ConsultaEtiquetaDetalhe_miudos"));
    detail(1024, QDate(2026, 3, 5), QStringLiteral("TF_ConsultaEtiquetaDetalhe_sem_detalhes"));

    FormPtr<TF_ConsultaEtiquetaEnderecamento> enderecamento(
        TF_Global_Form5::Create<TF_ConsultaEtiquetaEnderecamento>());
    // The parameter is set before the query opens, for the same box 1001 as the first detail. This
    // window is not run modally, so the camera can take it directly without a timer.
    enderecamento->Q_Enderecamento->paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(1001);
    enderecamento->Q_Enderecamento->open();
    camera.take(enderecamento.get(), QStringLiteral("TF_ConsultaEtiquetaEnderecamento"));
}

// The demo plant's recall story: the slaughter lot whose boxes are partly in cold rooms, partly
// shipped to three customers, one returned, one reversed.
constexpr int kRecallLot = 20;

// The first page of vorna-trace's recall report for that lot, in the pictures' language.
void shootRecallReport(Camera& camera)
{
    // This plant is never opened here; only its path is passed on to the two tools.
    QTemporaryDir plant;
    const QString bin = QCoreApplication::applicationDirPath();
    if (QProcess::execute(bin + QStringLiteral("/vorna-plantdb"),
                          {QStringLiteral("demo"), QStringLiteral("--engine"), QStringLiteral("sqlite"),
                           QStringLiteral("--path"), plant.path()}) != 0) {
        camera.noteFailure(QStringLiteral("the demo plant for the recall report"));
        return;
    }
    const QString pdf = g_folder.filePath(QStringLiteral("vorna-trace_relatorio.pdf"));
    // Indexed by the language number less one: 1 gives pt, 3 gives en. main lets only 1 to 3
    // through, and the order must match the list there.
    const QStringList codes{QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("en")};
    // Status 0: the lot's boxes were found and the report written; its table is not wanted here.
    QProcess trace;
    trace.setStandardOutputFile(QProcess::nullDevice());
    // The tool's error messages go straight to this program's standard error, so the reason for a
    // failure can be read beside the note below.
    trace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    trace.start(bin + QStringLiteral("/vorna-trace"),
                {QStringLiteral("--path"), plant.path(), QStringLiteral("--slaughter-lot"),
                 QString::number(kRecallLot), QStringLiteral("--pdf"), pdf, QStringLiteral("--language"),
                 codes.value(language() - 1)});
    // Waits up to 120000 ms, two minutes; the result is also false when the tool could not start.
    // The exit code means something only after a normal exit, so the exit status is tested first.
    // On a timeout the early return destroys the QProcess, which kills the tool.
    if (!trace.waitForFinished(120000) || trace.exitStatus() != QProcess::NormalExit ||
        trace.exitCode() != 0) {
        camera.noteFailure(
            QStringLiteral("the recall report (vorna-trace --slaughter-lot %1)").arg(kRecallLot));
        return;
    }
    const QString png = g_folder.filePath(QStringLiteral("vorna-trace_relatorio"));
    // Reached only when the report was written. Same conversion as for the inconsistency report:
    // first page, 90 dots per inch, .png appended by pdftoppm.
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                           QStringLiteral("-singlefile"), pdf, png}) != 0)
        camera.noteFailure(QStringLiteral("the recall report's first page as a picture (pdftoppm)"));
    else
        QTextStream(stdout) << "saved " << png << ".png" << Qt::endl;
}
} // namespace

// Later screens add their function here.
// clang-format off
static const Shot kShots[] = {
    shootSingleForm5,
    shootMessageWindow,
    shootErrorWindow,
    shootInconsistencyReport,
    shootLabelScreen,
    shootLabelWindows,
    shootSearchDialogs,
    shootRecallReport,
};
// clang-format on

int main(int argc, char** argv)
{
    // Done before anything else, so the routines are in place before a shot opens its SQLite
    // plant.
    vorna::plantdb::installSqliteRoutines();
    // Pictures are rendered, never shown on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin from QT_QPA_PLATFORM, so the default has to be set
    // before this line. A value the caller has set is kept. applicationDirPath, used below and in
    // the shots, also needs this object to exist.
    QApplication app(argc, argv);
    // Qt paints large areas on threads of the process's pool; they end as soon as they are idle
    // rather than 30 s later, so that none is still ending when the program does (a sanitizer
    // build reports what such a thread still holds).
    QThreadPool::globalInstance()->setExpiryTimeout(0);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Saves pictures of the module's windows."));
    options.addHelpOption();
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    const QCommandLineOption out(
        QStringLiteral("out"),
        QStringLiteral("Folder for the PNG files (default %1, in another language its es or en folder).")
            .arg(QDir(pictures).absolutePath()),
        QStringLiteral("dir"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QStringLiteral(
            "Language of the windows: pt (Portuguese, the default), es (Spanish) or en (English)."),
        QStringLiteral("pt|es|en"), QStringLiteral("pt"));
    options.addOptions({out, languageOption});
    // process ends the program itself for --help and for unknown options, so the code below sees
    // only a command line that parsed.
    options.process(app);

    // The host's numbers are taken too.
    const QString code = options.value(languageOption).toLower();
    const QStringList codes{QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("en")};
    const QStringList numbers{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // indexOf gives -1 for a code it does not find, so adding 1 turns that into 0, meaning not
    // recognised. For example es is at index 1 and becomes 2; the input 3 misses here and is found
    // among the numbers at index 2, which gives 3; fr misses both and stays 0.
    int language = int(codes.indexOf(code)) + 1;
    if (language == 0)
        language = int(numbers.indexOf(code)) + 1;
    if (language == 0) {
        QTextStream(stderr) << "--language takes pt, es or en, not " << options.value(languageOption)
                            << Qt::endl;
        // Status 2 marks a wrong option value, apart from the 1 used for a folder or picture that
        // failed.
        return 2;
    }
    // The module's texts and Qt's, as the language dispatcher installs them.
    vorna::session::ModuleTranslations translations;
    translations.setLanguage(language);
    // The translations serve the module's own texts; this second setting serves sample() and the
    // recall report. Both must hold the same number, or a picture would mix languages.
    setLanguage(language);

    // A folder given with --out is used as it is, with no language folder added. Otherwise
    // Portuguese goes into the screenshots folder itself, and language 2, for example, into its es
    // folder.
    QDir folder(options.isSet(out) ? options.value(out)
                : language == 1    ? QDir(pictures).absolutePath()
                                   : QDir(pictures).absoluteFilePath(codes.at(language - 1)));
    // Creates the folder with any missing parents and also succeeds when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << folder.path() << Qt::endl;
        return 1;
    }
    // Windows that sound on show stay silent here.
    vorna::sound::RecordingOutput silence;

    // The camera keeps a copy of the folder but offers no way to read it back, so the shots that
    // write PDF files take it from here. It must be set before the loop.
    g_folder = folder;
    Camera camera(folder);
    // The shots run one after another, never side by side; several of them open a database under
    // the same name, Data_Base, each released when its function returns.
    for (Shot shot : kShots)
        shot(camera);
    // A single failure counted by the camera is enough for status 1, but the remaining shots still
    // run first.
    return camera.failed() ? 1 : 0;
}
