#pragma once

#include "platform/db/connection.h"
#include "platform/db/vornadb_export.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace vorna::db {

class Query;

// A named database (an alias) that every query reaches by name. It either attaches to a
// connection that somebody else opened (a host's handle) and never closes it, or opens a
// connection of its own from its parameter list.
class VORNADB_EXPORT Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(const QString& alias = {}, QObject* parent = nullptr);
    ~Database() override;

    QString databaseName() const { return m_alias; }
    void setDatabaseName(const QString& alias);
    // The database registered under an alias (case ignored), or nullptr.
    static Database* find(const QString& alias);

    QString driverName() const { return m_driverName; }
    void setDriverName(const QString& driver);

    QStringList params() const { return m_params; }
    // Replacing the list is refused while a connection is held.
    void setParams(const QStringList& lines);
    QString param(const QString& name, bool* found = nullptr) const;

    bool connected() const { return m_conn != nullptr; }
    bool ownsConnection() const { return m_owned != nullptr; }
    // Opens a connection of its own from the parameter list, drops the list's PASSWORD once
    // it is made (opening again after a close needs the list set again), applies the
    // statement timeout, then runs afterConnect.
    //
    // When the link of that connection goes, its next statement makes it again with the
    // parameter list, the password read again from passwordSource, and runs afterConnect
    // again before anything else: the owner keeps its session as it set it up.
    void open();
    // Closes every dataset; closes an own connection, or only detaches an attached one.
    void close();
    void attach(ConnectionHandle handle);
    void detach() { close(); }
    ConnectionHandle handle() const;
    void closeDataSets();

    // The connection, opening one of its own when none is held.
    Connection& connection();

    // Runs right after an own connection has opened, and after its link has been made again;
    // never for an attached handle. A failure propagates to whatever made the connection,
    // which stays open (a link made again is dropped again instead: no session is used half
    // set up).
    std::function<void(Database&)> afterConnect;

    // Where the password of an own connection is read again when its link must be made again
    // (settings, the environment); none: the list's parameters only.
    std::function<QString()> passwordSource;

    // The longest wait of one statement, in milliseconds (Connection::setStatementTimeout); 0
    // leaves the engine's default. Given to an own connection when it opens and to an attached
    // one when it is attached: the owner's connection keeps it after detaching.
    void setStatementTimeout(int ms);
    int statementTimeout() const { return m_statementTimeoutMs; }

private:
    friend class Query;
    void registerDataSet(Query* q);
    void unregisterDataSet(Query* q);

    QString m_alias;
    QString m_driverName = QStringLiteral("SQLITE");
    QStringList m_params;
    std::unique_ptr<Connection> m_owned;
    Connection* m_conn = nullptr;
    QList<QPointer<Query>> m_dataSets;
    int m_statementTimeoutMs = 0;
};

} // namespace vorna::db
