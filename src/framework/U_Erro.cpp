#include "framework/U_Erro.h"

#include "framework/C_Global_Form5.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/modal_result.h"
#include "platform/app/application.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/widgets/access_keys.h"
#include "platform/widgets/fonts.h"
#include "session/session_sql.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QShowEvent>
#include <stdexcept>

using vorna::app::guarded;

using namespace vorna::framework;
using vorna::db::Fragment;
using vorna::db::Query;

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kBlue(0, 51, 153);
const QColor kDarkBlue(0, 0, 102);

// The window's background: a thin blue frame and a blue band at the left edge carrying the
// product's name.
QPixmap backgroundPicture()
{
    QPixmap picture(479, 209);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 145, 209), kBlue);
    p.setPen(QPen(kBlue, 2));
    p.drawRect(QRectF(1, 1, 477, 207));
    QFont name = vorna::widgets::withInstalledFaces(QFont(QStringLiteral("Arial")));
    name.setPixelSize(38);
    name.setItalic(true);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 145, 209), Qt::AlignCenter, QStringLiteral("Vorna"));
    return picture;
}

// A white exclamation mark in a dark blue disc.
QPixmap exclamationPicture()
{
    QPixmap picture(48, 49);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkBlue);
    p.drawEllipse(QRectF(1, 1, 46, 46));
    p.setBrush(Qt::white);
    QPainterPath bar;
    bar.moveTo(20, 9);
    bar.lineTo(28, 9);
    bar.lineTo(26, 31);
    bar.lineTo(22, 31);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(20.5, 34, 7, 7));
    return picture;
}

// The failure's own text: the engine's message for database errors, what() for the rest.
QString failureText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const vorna::db::DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

void execFragment(Fragment f)
{
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    vorna::session::execFragment(q, f);
}

// The plant's server runs the accounting reset as one block. Where it takes several statements
// they count together or not at all: a reset stopped half-way would list this posting's rows
// again, beside the next one's.
void execFragmentAsOne(Fragment f)
{
    vorna::db::Database* db = vorna::db::Database::find(QStringLiteral("Data_Base"));
    if (!db)
        throw vorna::db::DbError(QStringLiteral("Unknown database 'Data_Base'"));
    vorna::db::Transaction transaction(db->connection());
    execFragment(f);
    transaction.commit();
}

// What the operator reads when the link to the server is gone: the plant catalogue's own
// wording, which cannot be read over that link, in the active language.
QString semComunicacao()
{
    return TF_Erro::tr("Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");
}

bool linkLost(const std::exception& e)
{
    const auto* db = dynamic_cast<const vorna::db::DbError*>(&e);
    return db && db->connectionLost();
}

// The engines' codes for a link that went or cannot be made, as the catalogue knows them (never
// their words, which follow the server's and the station's language): for a failure that
// reached the error window some other way when the catalogue cannot be read either.
bool codesLostLink(const QString& text)
{
    static const QRegularExpression lost(QStringLiteral(
        R"(\b(ORA-0311[34]|ORA-03135|ORA-12541|PG-08001|PG-08003|PG-08004|PG-08006|PG-57P0[123])\b)"));
    return lost.match(text).hasMatch();
}

} // namespace

// Ui::TF_Erro() value-initialises the widget pointers: null until the contents are made.
TF_Erro::TF_Erro(QWidget* parent, Contents contents) : QDialog(parent), Ui::TF_Erro()
{
    setObjectName(QStringLiteral("TF_Erro"));
    setWindowTitle(tr("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    if (contents == Contents::Now)
        makeContents();
}

void TF_Erro::makeContents()
{
    if (m_hasContents)
        return;
    m_hasContents = true;
    vorna::widgets::installFontSubstitutes();
    Ui::TF_Erro::setupUi(this);
    vorna::widgets::useInstalledFaces(this);
    setFixedSize(479, 208);

    Image1->lower();
    vorna::widgets::clickOnAccessKey(SpeedButton1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    // Enter on the keypad closes it as well.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(Fechar1);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { guarded(SpeedButton1, [this] { SpeedButton1Click(SpeedButton1); }); });
    connect(Fechar1, &QAction::triggered, this,
            [this] { guarded(Fechar1, [this] { SpeedButton1Click(Fechar1); }); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] {
        guarded(Copiarinformaestcnicas1, [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    });
}

void TF_Erro::setVisible(bool visible)
{
    // Every way of showing (show, exec, open) comes here before the window is on screen,
    // while new children still show with it.
    if (visible)
        makeContents();
    QDialog::setVisible(visible);
}

void TF_Erro::showEvent(QShowEvent* event)
{
    // Drawn when a failure first shows: the module makes this window at start-up, and the
    // pictures (their bold italic face above all) would hold up every screen's opening.
    if (Image1->pixmap().isNull()) {
        Image1->setPixmap(backgroundPicture());
        Image2->setPixmap(exclamationPicture());
    }
    QDialog::showEvent(event);
}

void TF_Erro::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (m_hasContents)
            Ui::TF_Erro::retranslateUi(this);
        setWindowTitle(tr("Mensagem"));
    }
    QDialog::changeEvent(event);
}

TF_Erro::~TF_Erro()
{
    if (F_Erro == this)
        F_Erro = nullptr;
}

QString TF_Erro::maskSecrets(const QString& text)
{
    static const QRegularExpression secrets[] = {
        QRegularExpression(QStringLiteral(R"((IDENTIFIED\s+BY\s+)("[^"]*"|'[^']*'|[^\s;,)]+))"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(((?:PASSWORD|PWD)\s*=\s*)("[^"]*"|'[^']*'|[^\s;,)]*))"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"((vorna_set_role\s*\(\s*')([^']*))"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    QString masked = text;
    for (const QRegularExpression& secret : secrets)
        masked.replace(secret, QStringLiteral("\\1******"));
    return masked;
}

void TF_Erro::Translate(QObject*, const std::exception& e)
{
    const QString text = maskSecrets(failureText(e));
    if (text.contains(QLatin1String("CTB_ONLINE")))
        translateAccounting();
    else
        translateOrdinary(text, linkLost(e));
}

void TF_Erro::translateOrdinary(const QString& text, bool lostLink)
{
    makeContents();
    sMensagemTecnica = text;
    // For a lost link, asking the catalogue would only try the link once more and keep the
    // operator waiting for it.
    QString shown = lostLink ? semComunicacao() : operatorMessage(text);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    Memo1->setPlainText(shown.replace(lineBreak, QStringLiteral("\n")));
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setFocus(Qt::OtherFocusReason);
    exec();
}

QString TF_Erro::operatorMessage(const QString& text)
{
    try {
        Query q(this);
        q.setDatabaseName(QStringLiteral("Data_Base"));
        const QStringList statements = vorna::session::dialectOf(q).fragment(Fragment::MensagemErro);
        if (statements.isEmpty())
            throw vorna::db::DbError(
                QStringLiteral("The database engine has no statement for MENSAGEM_ERRO"));
        for (qsizetype i = 0; i < statements.size(); ++i) {
            q.close();
            q.setSql(statements.at(i));
            if (q.paramNames().contains(QStringLiteral("1")))
                q.paramByName(QStringLiteral("1")).setAsString(text);
            if (i + 1 < statements.size())
                q.execSql();
            else
                q.open();
        }
        return maskSecrets(q.fieldByName(QStringLiteral("mensagem")).asString());
    } catch (const std::exception& e) {
        // The catalogue is out of reach: a link that went is said as the catalogue says it;
        // anything else shows its own text, so that the operator still learns what failed.
        return linkLost(e) || codesLostLink(text) ? semComunicacao() : text;
    } catch (...) {
        return text;
    }
}

void TF_Erro::translateAccounting()
{
    try {
        execFragment(Fragment::GravaInconsistencia);
        // Another accounting failure may come here while this report is on show: each call
        // frees only the window it made, and gives the reference back to the one still open.
        const QPointer<TF_ProcessarContabilizacaoInconsistencia> outer =
            F_ProcessarContabilizacaoInconsistencia;
        QPointer<TF_ProcessarContabilizacaoInconsistencia> report;
        std::exception_ptr failure;
        try {
            // A failure while the window is made leaves its making: there is no window then.
            report = TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>();
            F_ProcessarContabilizacaoInconsistencia = report;
            report->Q_Inconsistencia->close();
            report->Q_Inconsistencia->open();
            if (!report->Q_Inconsistencia->isEmpty())
                report->exec();
        } catch (...) {
            failure = std::current_exception();
        }
        if (report)
            report->deleteLater();
        F_ProcessarContabilizacaoInconsistencia = outer;
        execFragmentAsOne(Fragment::ZeraInconsistencia);
        if (failure)
            std::rethrow_exception(failure);
    } catch (const vorna::app::Abort&) {
        throw;
    } catch (const std::exception& e) {
        // It leaves the handler; whoever shows it plainly never sees a password.
        throw std::runtime_error(maskSecrets(failureText(e)).toStdString());
    }
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    done(mrOk);
}

QString TF_Erro::technicalInformation() const
{
    // The memo's lines, each followed by a line break; a final break starts no extra line.
    // A window that has shown nothing yet has no memo, and no lines.
    QStringList lines = Memo1 ? Memo1->toPlainText().split(u'\n') : QStringList{QString()};
    if (lines.last().isEmpty())
        lines.removeLast();
    QString shown;
    for (const QString& line : lines)
        shown += line + QStringLiteral("\r\n");
    const QStringList entries = {tr("****** Mensagem Exibida ******"), shown, QString(),
                                 tr("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& entry : entries)
        text += entry + QStringLiteral("\r\n");
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    QGuiApplication::clipboard()->setText(technicalInformation());
}

void installErrorTranslator(TF_Erro* window)
{
    vorna::app::Application::instance().setExceptionHandler(
        [window](QObject* sender, const std::exception& e) { window->Translate(sender, e); });
}
