#include "session/U_Datamodule_Library.h"

#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "session/module_settings.h"
#include "session/session_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vorna::session {

using vorna::db::Database;
using vorna::db::Fragment;
using vorna::db::Query;

TDataModule_Library* DataModule_Library = nullptr;

namespace {

const char* const kTranslationFile = "traducaodevexpress.ini";

// Engines that need several statements for the call bind the company where it occurs.
void bindEmpresa(Query& stmt, double empresa)
{
    if (stmt.paramNames().contains(QStringLiteral("empresa"), Qt::CaseInsensitive))
        stmt.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
}

// The text with every piece of the secret it quotes replaced by "******". Engines that quote a
// failing statement may cut the quote short in the middle of the secret, so any run of the
// secret's characters (upper-case letters and digits) found inside it goes, not only the
// whole secret.
QString withoutSecret(const QString& text, const QString& secret)
{
    if (secret.isEmpty())
        return text;
    const QString whole = QString(text).replace(secret, QStringLiteral("******"));
    const QRegularExpression runs(QStringLiteral("[A-Z0-9]{%1,}").arg(std::min<qsizetype>(secret.size(), 4)));
    QString masked;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = runs.globalMatch(whole); it.hasNext();) {
        const QRegularExpressionMatch run = it.next();
        if (!secret.contains(run.capturedView()))
            continue;
        masked += whole.mid(done, run.capturedStart() - done) + QStringLiteral("******");
        done = run.capturedEnd();
    }
    return masked + whole.mid(done);
}

double defaultCompany(const Database& db)
{
    bool found = false;
    const QString text = db.param(QStringLiteral("DEFAULT COMPANY"), &found).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    return found && ok && std::isfinite(value) ? value : 1.0;
}

} // namespace

void checkRolePassword(const QString& password)
{
    if (password.isEmpty())
        throw std::runtime_error("The database role password is not configured");
    for (const QChar c : password)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            throw std::runtime_error(
                "The database role password may hold only upper-case letters and digits");
}

QStringList TDataModule_Library::designTimeParams(const ModuleSettings& s)
{
    QStringList params = {
        QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + s.userName,
        QStringLiteral("PASSWORD=") + s.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
    // A server engine other than Oracle also needs its database and port.
    if (!s.databaseName.isEmpty())
        params << QStringLiteral("DATABASE NAME=") + s.databaseName;
    if (!s.port.isEmpty())
        params << QStringLiteral("PORT=") + s.port;
    return params;
}

TDataModule_Library::TDataModule_Library(QObject* owner, const QString& translationFolder) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));

    siLangDispatcher_Main = new LangDispatcher(
        {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}, this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));

    const ModuleSettings settings = ModuleSettings::load();
    Database1 = new Database(QStringLiteral("Data_Base"), this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDriverName(settings.driverName);
    Database1->setParams(designTimeParams(settings));
    Database1->afterConnect = [this](Database& sender) { Database1AfterConnect(sender); };
    // A connection of its own made again after its link went reads the password where it was
    // read the first time; the list keeps none.
    Database1->passwordSource = [] { return ModuleSettings::load().password; };
    // On the module's own connection and on the host's once attached: no statement keeps the
    // operator waiting without end.
    Database1->setStatementTimeout(settings.statementTimeoutMs);

    cxLocalizer = new GridLocalizer(this);
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));

    // The dispatcher's translators: Qt's texts and the module's windows.
    m_translations = new ModuleTranslations(this);
    connect(siLangDispatcher_Main, &LangDispatcher::activeLanguageChanged, m_translations,
            &ModuleTranslations::setLanguage);
    m_translations->setLanguage(siLangDispatcher_Main->activeLanguage());

    DataModuleCreate(translationFolder);
}

TDataModule_Library::~TDataModule_Library()
{
    // The database goes first: a connection of its own closes, a host's handle is only
    // released, before anything it could still call back into is gone.
    delete Database1;
    Database1 = nullptr;
}

void TDataModule_Library::DataModuleCreate(const QString& translationFolder)
{
    const QString folder =
        translationFolder.isEmpty() ? QCoreApplication::applicationDirPath() : translationFolder;
    if (folder.isEmpty())
        return; // no application object: no executable folder to look in
    const QString path = QDir(folder).filePath(QLatin1String(kTranslationFile));
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->loadFromFile(path);
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect(Database& sender)
{
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));

    const auto step = [this](Fragment f) {
        if (onAfterConnectStep)
            onAfterConnectStep(f);
    };

    // The role password goes as a bound value, never in a statement's text (the server's log,
    // its list of running statements); it is validated all the same, read for this step only,
    // and a failure's text never keeps it.
    QString rolePassword = ModuleSettings::load().rolePassword;
    checkRolePassword(rolePassword);
    step(Fragment::SetRole);
    const QStringList roleStatements = dialectOf(q).fragment(Fragment::SetRole);
    if (roleStatements.isEmpty())
        throw vorna::db::DbError(QStringLiteral("The database engine has no statement for SET_ROLE"));
    for (const QString& statement : roleStatements) {
        q.setSql(statement);
        if (q.paramNames().contains(QStringLiteral("senha"), Qt::CaseInsensitive))
            q.paramByName(QStringLiteral("senha")).setAsString(rolePassword);
        try {
            q.execSql();
        } catch (const vorna::db::DbError& e) {
            throw vorna::db::DbError(withoutSecret(e.message(), rolePassword), e.nativeCode());
        }
    }
    q.clearSql();
    rolePassword.clear();

    step(Fragment::SetNlsParameters);
    execFragment(q, Fragment::SetNlsParameters);

    const double empresa = defaultCompany(sender);
    step(Fragment::SetEmpresa);
    execFragment(q, Fragment::SetEmpresa, [empresa](Query& stmt) { bindEmpresa(stmt, empresa); });
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    execFragment(q, Fragment::SetEmpresa,
                 [codigo_empresa](Query& stmt) { bindEmpresa(stmt, codigo_empresa); });
}

} // namespace vorna::session
